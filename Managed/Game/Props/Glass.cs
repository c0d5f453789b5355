using VektuEngine;

// A breakable window made from a placeholder of the glass tag; breaking and mending it come with
// the props issue.
public class Glass : Bs, IReset
{
    public Object piecesPrefab;
    public int life;
    public int startLife;

    public void Reset()
    {
    }

    // A shot's damage to the window; breaking it comes with the props issue.
    [RPC]
    public void SetLife(int value, Vector3 point)
    {
    }
}
