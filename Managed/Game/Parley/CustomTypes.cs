using System;
using System.IO;
using Brindle.Client.Parley;
using VektuEngine;

// The engine's value types and the layer's identities as custom types of the serializer, so they
// travel inside operations, events, remote calls and view updates. Payloads are little-endian
// floats and 32-bit integers without header or padding. A payload comes from another player, so
// one shorter than its layout is refused with the serializer's read error; longer ones are read
// and the rest ignored.
internal static class CustomTypes
{
    internal const byte Vector2Code = (byte)'W';
    internal const byte Vector3Code = (byte)'V';
    internal const byte TransformCode = (byte)'T';
    internal const byte QuaternionCode = (byte)'Q';
    internal const byte PlayerCode = (byte)'P';
    internal const byte ViewIDCode = (byte)'I';

    internal static void Register()
    {
        ParleyPeer.RegisterType(typeof(Vector2), Vector2Code, SerializeVector2, DeserializeVector2);
        ParleyPeer.RegisterType(typeof(Vector3), Vector3Code, SerializeVector3, DeserializeVector3);
        ParleyPeer.RegisterType(typeof(Transform), TransformCode, SerializeTransform, DeserializeTransform);
        ParleyPeer.RegisterType(typeof(Quaternion), QuaternionCode, SerializeQuaternion, DeserializeQuaternion);
        ParleyPeer.RegisterType(typeof(ParleyPlayer), PlayerCode, SerializeParleyPlayer, DeserializeParleyPlayer);
        ParleyPeer.RegisterType(typeof(ParleyViewID), ViewIDCode, SerializeParleyViewID, DeserializeParleyViewID);
    }

    internal static byte[] SerializeVector2(object customObject)
    {
        var vector = (Vector2)customObject;
        return Floats(vector.x, vector.y);
    }

    internal static object DeserializeVector2(byte[] bytes)
    {
        Require(bytes, 8, "Vector2");
        return new Vector2(ReadFloat(bytes, 0), ReadFloat(bytes, 4));
    }

    internal static byte[] SerializeVector3(object customObject)
    {
        var vector = (Vector3)customObject;
        return Floats(vector.x, vector.y, vector.z);
    }

    internal static object DeserializeVector3(byte[] bytes)
    {
        Require(bytes, 12, "Vector3");
        return new Vector3(ReadFloat(bytes, 0), ReadFloat(bytes, 4), ReadFloat(bytes, 8));
    }

    // A transform travels as its position and Euler angles and arrives as that two-element array.
    internal static byte[] SerializeTransform(object customObject)
    {
        var transform = (Transform)customObject;
        return Protocol.Serialize(new Vector3[] {transform.position, transform.eulerAngles});
    }

    internal static object DeserializeTransform(byte[] bytes)
    {
        return Protocol.Deserialize(bytes);
    }

    internal static byte[] SerializeQuaternion(object customObject)
    {
        var rotation = (Quaternion)customObject;
        return Floats(rotation.w, rotation.x, rotation.y, rotation.z);
    }

    internal static object DeserializeQuaternion(byte[] bytes)
    {
        Require(bytes, 16, "Quaternion");
        return new Quaternion(ReadFloat(bytes, 4), ReadFloat(bytes, 8), ReadFloat(bytes, 12), ReadFloat(bytes, 0));
    }

    internal static byte[] SerializeParleyPlayer(object customObject)
    {
        return Integer(((ParleyPlayer)customObject).ID);
    }

    // A player who is not in the room reads as null.
    internal static object DeserializeParleyPlayer(byte[] bytes)
    {
        Require(bytes, 4, "ParleyPlayer");
        return ParleyPlayer.Find(ReadInteger(bytes));
    }

    internal static byte[] SerializeParleyViewID(object customObject)
    {
        return Integer(((ParleyViewID)customObject).ID);
    }

    internal static object DeserializeParleyViewID(byte[] bytes)
    {
        Require(bytes, 4, "ParleyViewID");
        return ParleyViewID.FromWholeID(ReadInteger(bytes));
    }

    static void Require(byte[] bytes, int length, string typeName)
    {
        int found = bytes == null ? 0 : bytes.Length;
        if (found < length)
            throw new ProtocolReadException("A " + typeName + " needs " + length + " bytes, got " + found, -1);
    }

    static byte[] Floats(params float[] values)
    {
        var stream = new MemoryStream(values.Length * 4);
        foreach (float value in values)
            Append(stream, BitConverter.GetBytes(value));
        return stream.ToArray();
    }

    static byte[] Integer(int value)
    {
        return LittleEndian(BitConverter.GetBytes(value));
    }

    static void Append(MemoryStream stream, byte[] bytes)
    {
        LittleEndian(bytes);
        stream.Write(bytes, 0, bytes.Length);
    }

    static byte[] LittleEndian(byte[] bytes)
    {
        if (!BitConverter.IsLittleEndian)
            Array.Reverse(bytes);
        return bytes;
    }

    static float ReadFloat(byte[] bytes, int offset)
    {
        return BitConverter.ToSingle(Field(bytes, offset), 0);
    }

    static int ReadInteger(byte[] bytes)
    {
        return BitConverter.ToInt32(Field(bytes, 0), 0);
    }

    static byte[] Field(byte[] bytes, int offset)
    {
        var field = new byte[4];
        Array.Copy(bytes, offset, field, 0, 4);
        return LittleEndian(field);
    }
}
