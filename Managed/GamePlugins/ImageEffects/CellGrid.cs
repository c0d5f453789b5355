using VektuEngine;

// A cached grid of one degenerate primitive per cell of a screen-sized grid, split into meshes
// under the 16-bit index limit. Every corner of a cell lies on the cell's position; the first
// texture coordinates tell the corners apart, the second give the cell. The cache is keyed by
// both sides of the grid, so a grid of the same count but another shape is made anew, and the
// older grid's meshes are destroyed.
internal class CellGrid
{
    private readonly Vector2[] m_Corners;
    private readonly int[] m_Indices;
    private readonly int m_CellsPerMesh;
    private int m_Width = -1;
    private int m_Height = -1;

    internal Mesh[] meshes;
    internal int currentCells;

    internal CellGrid(Vector2[] corners, int[] indices, int cellsPerMesh)
    {
        m_Corners = corners;
        m_Indices = indices;
        m_CellsPerMesh = cellsPerMesh;
    }

    internal bool HasMeshes()
    {
        if (meshes == null)
            return false;
        foreach (Mesh mesh in meshes)
            if (mesh == null)
                return false;
        return true;
    }

    internal void Cleanup()
    {
        if (meshes == null)
            return;
        for (int i = 0; i < meshes.Length; i++)
        {
            if (meshes[i] != null)
                Object.DestroyImmediate(meshes[i]);
            meshes[i] = null;
        }
        meshes = null;
    }

    internal Mesh[] GetMeshes(int totalWidth, int totalHeight)
    {
        if (HasMeshes() && m_Width == totalWidth && m_Height == totalHeight)
            return meshes;
        Cleanup();
        int total = Mathf.Max(totalWidth, 0) * Mathf.Max(totalHeight, 0);
        m_Width = totalWidth;
        m_Height = totalHeight;
        currentCells = total;
        meshes = new Mesh[Mathf.CeilToInt(total / (float)m_CellsPerMesh)];
        for (int k = 0, offset = 0; offset < total; k++, offset += m_CellsPerMesh)
            meshes[k] = GetMesh(Mathf.Min(total - offset, m_CellsPerMesh), offset, totalWidth, totalHeight);
        return meshes;
    }

    internal Mesh GetMesh(int cellCount, int cellOffset, int totalWidth, int totalHeight)
    {
        Mesh mesh = new Mesh();
        mesh.hideFlags = HideFlags.NotSaved;
        int corners = m_Corners.Length;
        Vector3[] vertices = new Vector3[cellCount * corners];
        Vector2[] uvs = new Vector2[cellCount * corners];
        Vector2[] cells = new Vector2[cellCount * corners];
        int[] triangles = new int[cellCount * m_Indices.Length];
        for (int i = 0; i < cellCount; i++)
        {
            int n = cellOffset + i;
            float x = (float)(n % totalWidth) / totalWidth;
            float y = (float)(n / totalWidth) / totalHeight;
            Vector3 position = new Vector3(2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f);
            for (int c = 0; c < corners; c++)
            {
                vertices[i * corners + c] = position;
                uvs[i * corners + c] = m_Corners[c];
                cells[i * corners + c] = new Vector2(x, y);
            }
            for (int j = 0; j < m_Indices.Length; j++)
                triangles[i * m_Indices.Length + j] = i * corners + m_Indices[j];
        }
        mesh.vertices = vertices;
        mesh.triangles = triangles;
        mesh.uv = uvs;
        mesh.uv2 = cells;
        return mesh;
    }
}
