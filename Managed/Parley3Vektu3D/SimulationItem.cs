using System.Diagnostics;

namespace Brindle.Client.Parley
{
    // One send or receive held back by the network simulation until its delay has passed.
    public class SimulationItem
    {
        readonly Stopwatch sinceCreation = Stopwatch.StartNew();
        internal readonly PeerBase.MyAction Action;
        // The local tick count in milliseconds at which the item is due; orders the queue.
        internal readonly int DueTime;

        public int Delay { get; private set; }

        internal SimulationItem(PeerBase.MyAction action, int delay, int dueTime)
        {
            Action = action;
            Delay = delay;
            DueTime = dueTime;
        }

        internal bool IsDue
        {
            get { return sinceCreation.ElapsedMilliseconds >= Delay; }
        }
    }
}
