// The in-match chat and the kill list, which the chat step fills.
public partial class Game
{
    public void Chat(string line)
    {
    }

    public void RpcKillText(string line)
    {
    }
}
