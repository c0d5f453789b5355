using System;
using System.Threading;

namespace Brindle.Client.Parley
{
    // The lag, jitter and loss a peer adds to its own traffic, and the switch that runs the one
    // simulation thread. The thread lives while the simulation is on: switching on again while it
    // runs starts no second one, switching off makes it end after its current round.
    public class NetworkSimulationSet
    {
        const string ThreadNamePrefix = "Parley network simulation ";

        readonly object threadLock = new object();
        bool isSimulationEnabled;
        Thread simulationThread;
        int outgoingLag = 100;
        int outgoingJitter;
        int outgoingLossPercentage = 1;
        int incomingLag = 100;
        int incomingJitter;
        int incomingLossPercentage = 1;

        // The thread body; the peer core sets it to its NetworkSimRun.
        internal ThreadStart SimulationMethod;

        public int LostPackagesOut { get; internal set; }
        public int LostPackagesIn { get; internal set; }

        public bool IsSimulationEnabled
        {
            get { lock (threadLock) return isSimulationEnabled; }
            set
            {
                lock (threadLock)
                {
                    isSimulationEnabled = value;
                    if (!value || LiveThread() != null || SimulationMethod == null)
                        return;
                    simulationThread = new Thread(SimulationMethod)
                    {
                        IsBackground = true,
                        Name = ThreadNamePrefix + Environment.TickCount,
                    };
                    simulationThread.Start();
                }
            }
        }

        public int OutgoingLag
        {
            get { return outgoingLag; }
            set { outgoingLag = value; SwitchOffWhenIdle(); }
        }

        public int OutgoingJitter
        {
            get { return outgoingJitter; }
            set { outgoingJitter = value; SwitchOffWhenIdle(); }
        }

        public int OutgoingLossPercentage
        {
            get { return outgoingLossPercentage; }
            set { outgoingLossPercentage = value; SwitchOffWhenIdle(); }
        }

        public int IncomingLag
        {
            get { return incomingLag; }
            set { incomingLag = value; SwitchOffWhenIdle(); }
        }

        public int IncomingJitter
        {
            get { return incomingJitter; }
            set { incomingJitter = value; SwitchOffWhenIdle(); }
        }

        public int IncomingLossPercentage
        {
            get { return incomingLossPercentage; }
            set { incomingLossPercentage = value; SwitchOffWhenIdle(); }
        }

        // The simulation thread while it runs, else null.
        internal Thread SimulationThread
        {
            get { lock (threadLock) return LiveThread(); }
        }

        // A thread that ended without asking to go on (its body failed) is gone as well.
        Thread LiveThread()
        {
            return simulationThread != null && simulationThread.IsAlive ? simulationThread : null;
        }

        // Asked by the simulation thread before each round: false, with the thread forgotten under
        // the switch's lock, once the simulation is off, so that a switch to on never finds a
        // thread that is about to end.
        internal bool ContinueSimulationThread()
        {
            lock (threadLock)
            {
                if (isSimulationEnabled)
                    return true;
                simulationThread = null;
                return false;
            }
        }

        void SwitchOffWhenIdle()
        {
            long sum = (long)outgoingLag + outgoingJitter + outgoingLossPercentage + incomingLag + incomingJitter +
                       incomingLossPercentage;
            if (sum <= 0)
                IsSimulationEnabled = false;
        }

        public override string ToString()
        {
            return string.Format("NetworkSimulationSet: IncomingLag: {0} OutgoingLag: {1} IncomingJitter: {2} " +
                                     "OutgoingJitter: {3} IncomingLoss: {4}% OutgoingLoss: {5}% IsSimulationEnabled: {6}",
                                 incomingLag, outgoingLag, incomingJitter, outgoingJitter, incomingLossPercentage,
                                 outgoingLossPercentage, IsSimulationEnabled);
        }
    }
}
