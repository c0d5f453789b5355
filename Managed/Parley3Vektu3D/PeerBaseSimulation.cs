using System;
using System.Collections.Generic;
using System.Threading;

namespace Brindle.Client.Parley
{
    // The network simulation's queues: sends and receives wait there, in due order (TCP in the
    // order given), until the simulation thread runs them. Each queue is its own lock, held while
    // its due actions run; the thread never holds both.
    public abstract partial class PeerBase
    {
        const int SimulationRoundMilliseconds = 2;

        internal readonly LinkedList<SimulationItem> simulatedOutgoing = new LinkedList<SimulationItem>();
        internal readonly LinkedList<SimulationItem> simulatedIncoming = new LinkedList<SimulationItem>();
        readonly Random simulationRandom = new Random();

        internal void SendNetworkSimulated(MyAction sendAction)
        {
            NetworkSimulationSet settings = NetworkSimulationSettings;
            if (!settings.IsSimulationEnabled)
            {
                sendAction();
                return;
            }
            if (IsLost(settings.OutgoingLossPercentage))
            {
                ++settings.LostPackagesOut;
                return;
            }
            QueueSimulated(simulatedOutgoing, sendAction, settings.OutgoingLag, settings.OutgoingJitter);
        }

        internal void ReceiveNetworkSimulated(MyAction receiveAction)
        {
            NetworkSimulationSet settings = NetworkSimulationSettings;
            if (!settings.IsSimulationEnabled)
            {
                receiveAction();
                return;
            }
            if (IsLost(settings.IncomingLossPercentage))
            {
                ++settings.LostPackagesIn;
                return;
            }
            QueueSimulated(simulatedIncoming, receiveAction, settings.IncomingLag, settings.IncomingJitter);
        }

        // Only datagrams are lost. A draw from 0 to 99 below the percentage: 0 loses nothing, 100
        // everything.
        bool IsLost(int lossPercentage)
        {
            if (UsedProtocol != ConnectionProtocol.Udp || lossPercentage < 1)
                return false;
            lock (simulationRandom)
                return simulationRandom.Next(100) < lossPercentage;
        }

        // A delay from lag - jitter to lag + jitter - 1.
        int SimulatedDelay(int lag, int jitter)
        {
            if (jitter < 1)
                return lag;
            lock (simulationRandom)
                return lag + simulationRandom.Next(2 * jitter) - jitter;
        }

        void QueueSimulated(LinkedList<SimulationItem> queue, MyAction action, int lag, int jitter)
        {
            int delay = SimulatedDelay(lag, jitter);
            var item = new SimulationItem(action, delay, Environment.TickCount + delay);
            lock (queue)
            {
                LinkedListNode<SimulationItem> later = null;
                // Equal due times keep the order given, so that a lag without jitter reorders
                // nothing.
                if (UsedProtocol != ConnectionProtocol.Tcp)
                {
                    later = queue.First;
                    while (later != null && later.Value.DueTime - item.DueTime <= 0)
                        later = later.Next;
                }
                if (later == null)
                    queue.AddLast(item);
                else
                    queue.AddBefore(later, item);
            }
        }

        // The simulation thread's body: it ends when the simulation is switched off.
        internal void NetworkSimRun()
        {
            while (NetworkSimulationSettings.ContinueSimulationThread())
            {
                RunDueItems(simulatedIncoming);
                RunDueItems(simulatedOutgoing);
                Thread.Sleep(SimulationRoundMilliseconds);
            }
        }

        // A failing step is reported and the thread goes on: it carries every delayed step of the
        // peer.
        void RunDueItems(LinkedList<SimulationItem> queue)
        {
            lock (queue)
            {
                while (queue.First != null && queue.First.Value.IsDue)
                {
                    SimulationItem item = queue.First.Value;
                    queue.RemoveFirst();
                    try
                    {
                        item.Action();
                    }
                    catch (Exception exception)
                    {
                        ReportDebug(DebugLevel.Error, "A delayed network step failed: " + exception);
                    }
                }
            }
        }

        void ClearSimulationQueues()
        {
            lock (simulatedIncoming)
                simulatedIncoming.Clear();
            lock (simulatedOutgoing)
                simulatedOutgoing.Clear();
        }
    }
}
