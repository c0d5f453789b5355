using VektuEngine;

// Rounds, win rules and the score board; they come with the rounds issue.
public partial class Game
{
    [RPC]
    public void NextRound(int next)
    {
    }

    public void CheckWinGame()
    {
    }

    public string DrawScoreBoard()
    {
        return "";
    }
}
