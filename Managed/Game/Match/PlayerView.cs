// The record of one player, human or bot; it comes with its own issue.
public class PlayerView : Bs
{
}
