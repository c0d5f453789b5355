using System;
using System.Collections.Generic;
using System.IO;
using VektuEngine;

// Angle wrapping, compact packing of rotations and positions, line of sight from the main
// camera, and small object helpers.
public partial class Bs
{
    const float PackedRange = 100;
    const float PackedScale = 16383;
    const int PackedRotationBytes = 2;
    const int PackedPositionBytes = 6;
    const float SightAngle = 70;
    const float NearDistance = 15;

    // One step, not a full modulo.
    public float clampAngle(float a)
    {
        if (a > 180)
            return a - 360;
        if (a < -180)
            return a + 360;
        return a;
    }

    public float clampAngle2(float a)
    {
        if (a < 0)
            return a + 360;
        if (a > 360)
            return a - 360;
        return a;
    }

    public Vector3 clampAngles(Vector3 e)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (e[i] > 180)
                e[i] -= 360;
        }
        return e;
    }

    public static Vector3 ZeroY(Vector3 v)
    {
        return new Vector3(v.x, 0, v.z);
    }

    public static Vector3 ZeroYNorm(Vector3 v)
    {
        return new Vector3(v.x, 0, v.z).normalized;
    }

    // Pitch and yaw, a byte each; roll is not kept.
    public byte[] ConvertQuartareon(Quaternion q)
    {
        Vector3 euler = q.eulerAngles;
        return new[] {AngleByte(euler.x), AngleByte(euler.y)};
    }

    static byte AngleByte(float angle)
    {
        return float.IsNaN(angle) ? (byte)0 : (byte)((int)(angle / 360 * 255) % 256);
    }

    // A short packet decodes as no rotation, with an error.
    public Quaternion ConvertQuartareon(byte[] data)
    {
        if (!HasBytes(data, PackedRotationBytes, "rotation"))
            return Quaternion.identity;
        return Quaternion.Euler(data[0] / 255f * 360, data[1] / 255f * 360, 0);
    }

    // Each coordinate clamped to -100..100 as a signed 16-bit fraction; NaN packs as 0.
    public byte[] ConvertVector(Vector3 v)
    {
        var stream = new MemoryStream(PackedPositionBytes);
        var writer = new BinaryWriter(stream);
        for (int i = 0; i < 3; ++i)
            writer.Write(PackCoordinate(v[i]));
        writer.Flush();
        return stream.ToArray();
    }

    internal static short PackCoordinate(float value)
    {
        if (float.IsNaN(value))
            return 0;
        return (short)(Mathf.Clamp(value, -PackedRange, PackedRange) / PackedRange * PackedScale);
    }

    // A short packet decodes as the origin, with an error.
    public Vector3 ConvertVector(byte[] data)
    {
        if (!HasBytes(data, PackedPositionBytes, "position"))
            return Vector3.zero;
        var reader = new BinaryReader(new MemoryStream(data));
        var v = new Vector3();
        for (int i = 0; i < 3; ++i)
            v[i] = reader.ReadInt16() / PackedScale * PackedRange;
        return v;
    }

    static bool HasBytes(byte[] data, int count, string what)
    {
        if (data != null && data.Length >= count)
            return true;
        Debug.LogError("A packed " + what + " needs " + count + " bytes, got " + (data == null ? 0 : data.Length) + ".");
        return false;
    }

    public bool CheckRay(Vector3 point)
    {
        return CheckRay(Camera.main.transform, point);
    }

    // A point outside the camera's view cone is never in sight, without a ray.
    public bool CheckRay(Transform from, Vector3 point)
    {
        Transform view = Camera.main.transform;
        if (!(Vector3.Angle(view.forward, point - view.position) < SightAngle))
            return false;
        Vector3 start = from.position;
        Debug.DrawLine(start, point);
        Vector3 end = Vector3.MoveTowards(point, start, 0.1f);
        Vector3 toEnd = end - start;
        return !Physics.Raycast(start, toEnd, toEnd.magnitude, GameNames.Layers.Sight.Mask);
    }

    public bool CheckRayOrNear(Vector3 point)
    {
        if (!Android && Vector3.Distance(point, Camera.main.transform.position) < NearDistance)
            return true;
        return CheckRay(point);
    }

    // The children first, then the object itself.
    public void Active(bool value)
    {
        foreach (Transform child in GetComponentsInChildren<Transform>())
            child.gameObject.active = value;
        gameObject.active = value;
    }

    public void InvokeRepeating(Action method, float rate)
    {
        InvokeRepeating(method.Method.Name, 0, rate);
    }

    public IEnumerable<Renderer> FindRendereds(Transform root)
    {
        foreach (Transform t in root.GetTransforms())
        {
            if (t.GetComponent<SkinnedMeshRenderer>() != null)
                yield return t.renderer;
        }
    }
}
