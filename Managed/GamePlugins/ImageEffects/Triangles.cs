using VektuEngine;

// Grids of degenerate triangles as meshes, at most 21666 triangles a mesh; a shader spreads the corners.
public class Triangles : MonoBehaviour
{
    private static readonly CellGrid s_Grid = new CellGrid(
        new Vector2[] { new Vector2(0.0f, 0.0f), new Vector2(1.0f, 0.0f), new Vector2(0.0f, 1.0f) },
        new int[] { 0, 1, 2 }, 21666);

    public static Mesh[] meshes
    {
        get { return s_Grid.meshes; }
    }

    public static int currentTris
    {
        get { return s_Grid.currentCells; }
    }

    public static bool HasMeshes()
    {
        return s_Grid.HasMeshes();
    }

    public static void Cleanup()
    {
        s_Grid.Cleanup();
    }

    public static Mesh[] GetMeshes(int totalWidth, int totalHeight)
    {
        return s_Grid.GetMeshes(totalWidth, totalHeight);
    }

    public static Mesh GetMesh(int triCount, int triOffset, int totalWidth, int totalHeight)
    {
        return s_Grid.GetMesh(triCount, triOffset, totalWidth, totalHeight);
    }

    public static void Main()
    {
    }
}
