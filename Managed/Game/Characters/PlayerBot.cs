// The soldier bot's brain; it comes with the bots issue.
public partial class Player
{
    void UpdateBot()
    {
    }

    void UpdateBot2()
    {
    }
}
