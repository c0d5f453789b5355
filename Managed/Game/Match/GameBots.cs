using VektuEngine;

// Bots and medkits on the map; they come with the spawning issue.
public partial class Game
{
    [RPC]
    public void AddBot(int type, int team)
    {
    }

    public void CreateMedKit(Vector3 position)
    {
    }
}
