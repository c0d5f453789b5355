// Who sent a call or an update, when by the server's clock, and for which view; a called method
// may take it as its last parameter.
public class ParleyMessageInfo
{
    public readonly ParleyPlayer sender;
    public readonly ParleyView parleyView;
    public readonly int timeMs;

    public ParleyMessageInfo()
    {
        sender = ParleyNetwork.player;
        timeMs = (int)(ParleyNetwork.time * 1000);
        parleyView = null;
    }

    public ParleyMessageInfo(ParleyPlayer player, int timestamp, ParleyView view)
    {
        sender = player;
        timeMs = timestamp;
        parleyView = view;
    }

    // In seconds, in double precision: single precision would lose milliseconds after 4.6 hours
    // of server time.
    public double timestamp
    {
        get { return timeMs / 1000.0; }
    }

    public override string ToString()
    {
        return string.Format("[ParleyMessageInfo: sender {1}, time {0}]", timeMs, sender);
    }
}
