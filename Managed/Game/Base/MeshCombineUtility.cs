using System.Collections.Generic;
using VektuEngine;

// Merges sub-meshes, each moved by its own matrix, into one mesh: every vertex channel in turn
// and then the indices, as one strip joined by degenerate triangles when every part has a strip,
// else as triangles.
public static class MeshCombineUtility
{
    // Meshes index their vertices with 16 bits.
    public const int MaxVertices = 65535;
    const string CombinedName = "Combined Mesh";

    public struct MeshInstance
    {
        public Mesh mesh;
        public int subMeshIndex;
        public Matrix4x4 transform;
    }

    public static int VertexCount(IEnumerable<MeshInstance> combines)
    {
        int count = 0;
        foreach (MeshInstance instance in combines)
        {
            if (instance.mesh != null)
                count += instance.mesh.vertexCount;
        }
        return count;
    }

    // Null, with an error, when the parts hold more vertices than one mesh can index.
    public static Mesh Combine(MeshInstance[] combines, bool generateStrips)
    {
        int vertexCount = VertexCount(combines);
        if (vertexCount > MaxVertices)
        {
            Debug.LogError("MeshCombineUtility: " + vertexCount + " vertices are more than one mesh holds (" +
                           MaxVertices + ").");
            return null;
        }
        var positions = new Vector3[vertexCount];
        var normals = new Vector3[vertexCount];
        var tangents = new Vector4[vertexCount];
        var uv = new Vector2[vertexCount];
        var uv1 = new Vector2[vertexCount];
        var colors = new Color[vertexCount];
        int offset = 0;
        foreach (MeshInstance instance in combines)
        {
            if (instance.mesh == null)
                continue;
            Mesh mesh = instance.mesh;
            Matrix4x4 directions = instance.transform.inverse.transpose;
            CopyPoints(mesh.vertices, instance.transform, positions, offset);
            CopyDirections(mesh.normals, directions, normals, offset);
            CopyTangents(mesh.tangents, directions, tangents, offset);
            mesh.uv.CopyTo(uv, offset);
            mesh.uv1.CopyTo(uv1, offset);
            mesh.colors.CopyTo(colors, offset);
            offset += mesh.vertexCount;
        }
        var combined = new Mesh();
        combined.name = CombinedName;
        combined.vertices = positions;
        combined.normals = normals;
        combined.colors = colors;
        combined.uv = uv;
        combined.uv1 = uv1;
        combined.tangents = tangents;
        List<int> strip = generateStrips ? Strip(combines) : null;
        if (strip != null)
            combined.SetTriangleStrip(strip.ToArray(), 0);
        else
            combined.triangles = Triangles(combines).ToArray();
        return combined;
    }

    static void CopyPoints(Vector3[] source, Matrix4x4 transform, Vector3[] target, int offset)
    {
        for (int i = 0; i < source.Length; ++i)
            target[offset + i] = transform.MultiplyPoint(source[i]);
    }

    static void CopyDirections(Vector3[] source, Matrix4x4 directions, Vector3[] target, int offset)
    {
        for (int i = 0; i < source.Length; ++i)
            target[offset + i] = directions.MultiplyVector(source[i]).normalized;
    }

    static void CopyTangents(Vector4[] source, Matrix4x4 directions, Vector4[] target, int offset)
    {
        for (int i = 0; i < source.Length; ++i)
        {
            Vector4 t = source[i];
            Vector3 d = directions.MultiplyVector(new Vector3(t.x, t.y, t.z)).normalized;
            target[offset + i] = new Vector4(d.x, d.y, d.z, t.w);
        }
    }

    // One strip of all the parts, each joined to the last by degenerate triangles that keep
    // the winding; null when a part has no strip.
    static List<int> Strip(MeshInstance[] combines)
    {
        var strip = new List<int>();
        int offset = 0;
        foreach (MeshInstance instance in combines)
        {
            if (instance.mesh == null)
                continue;
            int[] part = instance.mesh.GetTriangleStrip(instance.subMeshIndex);
            if (part.Length == 0)
                return null;
            if (strip.Count > 0)
            {
                int last = strip[strip.Count - 1];
                if (strip.Count % 2 == 1)
                {
                    strip.Add(last);
                    strip.Add(part[0] + offset);
                    strip.Add(part[0] + offset);
                }
                else
                {
                    strip.Add(last);
                    strip.Add(part[0] + offset);
                }
            }
            foreach (int index in part)
                strip.Add(index + offset);
            offset += instance.mesh.vertexCount;
        }
        return strip;
    }

    static List<int> Triangles(MeshInstance[] combines)
    {
        var triangles = new List<int>();
        int offset = 0;
        foreach (MeshInstance instance in combines)
        {
            if (instance.mesh == null)
                continue;
            foreach (int index in instance.mesh.GetTriangles(instance.subMeshIndex))
                triangles.Add(index + offset);
            offset += instance.mesh.vertexCount;
        }
        return triangles;
    }
}
