using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class NetworkSimulationSetTests
    {
        static readonly int ThreadLimitMilliseconds = 10000;

        readonly RecordingListener listener = new RecordingListener();

        // A transport whose simulation queues fill but are never run: its thread ends at once.
        static TestTransport HeldTransport(ConnectionProtocol protocol)
        {
            var transport = new TestTransport(new RecordingListener(), protocol);
            NetworkSimulationSet settings = transport.NetworkSimulationSettings;
            settings.SimulationMethod = () => { };
            settings.OutgoingLossPercentage = 0;
            settings.IncomingLossPercentage = 0;
            settings.IsSimulationEnabled = true;
            return transport;
        }

        static void SwitchOff(NetworkSimulationSet settings)
        {
            Thread thread = settings.SimulationThread;
            settings.IsSimulationEnabled = false;
            if (thread != null)
                Assert.IsTrue(thread.Join(ThreadLimitMilliseconds), "the simulation thread ends when switched off");
            Assert.IsNull(settings.SimulationThread);
        }

        [Test]
        public void TheDefaultsDelayAndLoseALittle()
        {
            var settings = new NetworkSimulationSet();
            Assert.IsFalse(settings.IsSimulationEnabled);
            Assert.AreEqual("NetworkSimulationSet: IncomingLag: 100 OutgoingLag: 100 IncomingJitter: 0 OutgoingJitter: 0 " +
                                "IncomingLoss: 1% OutgoingLoss: 1% IsSimulationEnabled: False",
                            settings.ToString());
            Assert.AreEqual(0, settings.LostPackagesIn + settings.LostPackagesOut);
        }

        [Test]
        public void SettingAllSixValuesToZeroSwitchesTheSimulationOff()
        {
            NetworkSimulationSet settings = new TestTransport(listener).NetworkSimulationSettings;
            settings.IsSimulationEnabled = true;
            settings.OutgoingLag = 0;
            settings.IncomingLag = 0;
            settings.OutgoingJitter = 0;
            settings.IncomingJitter = 0;
            settings.OutgoingLossPercentage = 0;
            Assert.IsTrue(settings.IsSimulationEnabled, "one value left");
            Thread thread = settings.SimulationThread;
            settings.IncomingLossPercentage = 0;
            Assert.IsFalse(settings.IsSimulationEnabled);
            Assert.IsTrue(thread.Join(ThreadLimitMilliseconds), "the thread ends");
        }

        [Test]
        public void OneThreadRunsWhileTheSimulationIsOn()
        {
            NetworkSimulationSet settings = new TestTransport(listener).NetworkSimulationSettings;
            settings.IsSimulationEnabled = true;
            Thread first = settings.SimulationThread;
            Assert.IsNotNull(first);
            settings.IsSimulationEnabled = true;
            Assert.IsTrue(ReferenceEquals(first, settings.SimulationThread), "no second thread");
            SwitchOff(settings);
            settings.IsSimulationEnabled = true;
            Assert.IsFalse(ReferenceEquals(first, settings.SimulationThread), "a new thread after the last one ended");
            SwitchOff(settings);
        }

        [Test]
        public void DelaysRangeFromLagMinusJitterToLagPlusJitterMinusOne()
        {
            TestTransport transport = HeldTransport(ConnectionProtocol.Udp);
            NetworkSimulationSet settings = transport.NetworkSimulationSettings;
            settings.OutgoingLag = 50;
            settings.OutgoingJitter = 20;
            settings.IncomingLag = 10;
            settings.IncomingJitter = 1;
            for (int i = 0; i < 2000; ++i)
            {
                transport.SendNetworkSimulated(() => { });
                transport.ReceiveNetworkSimulated(() => { });
            }
            List<int> outgoing = transport.simulatedOutgoing.Select(item => item.Delay).ToList();
            List<int> incoming = transport.simulatedIncoming.Select(item => item.Delay).ToList();
            Assert.AreEqual(2000, outgoing.Count);
            Assert.AreEqual(30, outgoing.Min());
            Assert.AreEqual(69, outgoing.Max());
            Assert.AreSequenceEqual(new[] {9, 10}, incoming.Distinct().OrderBy(delay => delay).ToList());
            SwitchOff(settings);
        }

        [Test]
        public void DatagramsRunByDueTimeAndFramesInTheirOrder()
        {
            foreach (ConnectionProtocol protocol in new[] {ConnectionProtocol.Udp, ConnectionProtocol.Tcp})
            {
                TestTransport transport = HeldTransport(protocol);
                transport.NetworkSimulationSettings.OutgoingJitter = 50;
                var ran = new List<int>();
                for (int i = 0; i < 200; ++i)
                {
                    int index = i;
                    transport.SendNetworkSimulated(() => ran.Add(index));
                }
                List<SimulationItem> queued = transport.simulatedOutgoing.ToList();
                foreach (SimulationItem item in queued)
                    item.Action();
                bool inOrder = ran.SequenceEqual(Enumerable.Range(0, 200));
                bool byDueTime = queued.Zip(queued.Skip(1), (earlier, later) => later.DueTime - earlier.DueTime >= 0).All(x => x);
                if (protocol == ConnectionProtocol.Tcp)
                {
                    Assert.IsTrue(inOrder, "frames keep their order");
                }
                else
                {
                    Assert.IsTrue(byDueTime, "datagrams by due time");
                    Assert.IsFalse(inOrder, "a later datagram with a shorter delay goes first");
                }
                SwitchOff(transport.NetworkSimulationSettings);
            }
        }

        [Test]
        public void DatagramsOfOneDueTimeKeepTheirOrder()
        {
            TestTransport transport = HeldTransport(ConnectionProtocol.Udp);
            transport.NetworkSimulationSettings.OutgoingJitter = 0;
            var ran = new List<int>();
            for (int i = 0; i < 200; ++i)
            {
                int index = i;
                transport.SendNetworkSimulated(() => ran.Add(index));
            }
            foreach (SimulationItem item in transport.simulatedOutgoing.ToList())
                item.Action();
            Assert.AreSequenceEqual(Enumerable.Range(0, 200).ToList(), ran);
            SwitchOff(transport.NetworkSimulationSettings);
        }

        [Test]
        public void OnlyDatagramsAreLost()
        {
            var cases = new[]
            {
                new {Protocol = ConnectionProtocol.Udp, Loss = 100, Lost = 500},
                new {Protocol = ConnectionProtocol.Udp, Loss = 0, Lost = 0},
                new {Protocol = ConnectionProtocol.Tcp, Loss = 100, Lost = 0},
                new {Protocol = ConnectionProtocol.Http, Loss = 100, Lost = 0},
            };
            foreach (var item in cases)
            {
                TestTransport transport = HeldTransport(item.Protocol);
                NetworkSimulationSet settings = transport.NetworkSimulationSettings;
                settings.OutgoingLossPercentage = item.Loss;
                settings.IncomingLossPercentage = item.Loss;
                for (int i = 0; i < 500; ++i)
                {
                    transport.SendNetworkSimulated(() => { });
                    transport.ReceiveNetworkSimulated(() => { });
                }
                string name = item.Protocol + " at " + item.Loss + "%";
                Assert.AreEqual(item.Lost, settings.LostPackagesOut, name);
                Assert.AreEqual(item.Lost, settings.LostPackagesIn, name);
                Assert.AreEqual(500 - item.Lost, transport.simulatedOutgoing.Count, name);
                transport.InitPeerBase();
                Assert.AreEqual(0, transport.simulatedOutgoing.Count + transport.simulatedIncoming.Count, "emptied by a reset");
                Assert.AreEqual(0, settings.LostPackagesOut + settings.LostPackagesIn, "counted afresh after a reset");
                SwitchOff(settings);
            }
        }

        [Test]
        public void TheSimulationThreadRunsDueStepsAndOffRunsThemAtOnce()
        {
            var transport = new TestTransport(listener);
            var ran = new List<string>();
            transport.SendNetworkSimulated(() => ran.Add("at once"));
            Assert.AreSequenceEqual(new[] {"at once"}, ran, "off: no delay");

            NetworkSimulationSet settings = transport.NetworkSimulationSettings;
            settings.OutgoingLossPercentage = 0;
            settings.IncomingLossPercentage = 0;
            settings.OutgoingLag = 1;
            settings.IncomingLag = 1;
            settings.IsSimulationEnabled = true;
            var done = new ManualResetEvent(false);
            var threads = new List<Thread>();
            transport.SendNetworkSimulated(() => ran.Add("send"));
            transport.ReceiveNetworkSimulated(() => { throw new System.InvalidOperationException("step fault"); });
            transport.ReceiveNetworkSimulated(() =>
            {
                ran.Add("receive");
                threads.Add(Thread.CurrentThread);
                done.Set();
            });
            Assert.IsTrue(done.WaitOne(ThreadLimitMilliseconds), "the delayed steps ran");
            SwitchOff(settings);
            Assert.IsTrue(ran.Contains("send") && ran.Contains("receive"), string.Join(", ", ran.ToArray()));
            Assert.IsFalse(threads[0] == Thread.CurrentThread, "on the simulation thread");
            transport.RunQueuedActions();
            Assert.AreEqual(1, listener.Debug.Count, "a failing step is reported");
            Assert.IsTrue(listener.Debug[0].Contains("step fault"), listener.Debug[0]);
        }
    }
}
