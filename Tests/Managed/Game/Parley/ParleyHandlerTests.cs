using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // The handler's frame: nothing while idle, flushes and view-update passes by their intervals
    // on a manual clock, and the debug output by level and verbosity.
    public class ParleyHandlerTests
    {
        readonly NetworkingPeer peer = GameProbe.Peer();
        readonly ParleyHandler handler = ParleyNetwork.parleyMono;
        int now = 1000;

        [Test]
        public void AtSixtyFramesASecondItFlushesEveryThirdFrameAndUpdatesViewsEverySixth()
        {
            ParleyHandler.tickCount = () => now;
            try
            {
                handler.nextSendTick = now;
                handler.nextSerializeTick = now;
                peer.State = PeerState.Idle;
                handler.Update();
                now += 17;
                handler.Update();
                Assert.AreEqual(1000, handler.nextSendTick, "nothing while idle");

                peer.State = PeerState.ConnectedToMaster;
                int flushes = 0, viewPasses = 0;
                // Whole milliseconds of about a sixtieth of a second: a flush needs a frame past the
                // interval, which three frames of exactly 16.67 ms only reach.
                for (int frame = 0; frame < 60; ++frame)
                {
                    now = 1017 + frame * 17;
                    int send = handler.nextSendTick, serialize = handler.nextSerializeTick;
                    handler.Update();
                    flushes += handler.nextSendTick != send ? 1 : 0;
                    viewPasses += handler.nextSerializeTick != serialize ? 1 : 0;
                }
                Assert.IsTrue(flushes >= 19 && flushes <= 21, flushes + " flushes");
                Assert.IsTrue(viewPasses >= 9 && viewPasses <= 11, viewPasses + " view passes");

                ParleyNetwork.isMessageQueueRunning = false;
                int paused = handler.nextSendTick;
                now += 1000;
                handler.Update();
                Assert.AreEqual(paused, handler.nextSendTick, "a paused queue neither dispatches nor flushes");
            }
            finally
            {
                ParleyNetwork.isMessageQueueRunning = true;
                peer.State = PeerState.Idle;
                ParleyHandler.tickCount = () => System.Environment.TickCount;
            }
        }

        [Test]
        public void TheCountersWrapWithoutStoppingThePasses()
        {
            ParleyHandler.tickCount = () => now;
            try
            {
                peer.State = PeerState.ConnectedToMaster;
                handler.nextSendTick = int.MaxValue - 10;
                now = int.MinValue + 10;
                handler.Update();
                Assert.AreEqual(int.MinValue + 10 + handler.sendIntervalMs, handler.nextSendTick);
            }
            finally
            {
                peer.State = PeerState.Idle;
                ParleyHandler.tickCount = () => System.Environment.TickCount;
            }
        }

        [Test]
        public void DebugOutputBecomesLogLinesByLevelAndVerbosity()
        {
            var cases = new[]
            {
                new {Verbosity = 0, Shown = "error|warning"},
                new {Verbosity = 1, Shown = "error|warning|info"},
                new {Verbosity = 2, Shown = "error|warning|info|all"},
            };
            try
            {
                foreach (var verbosity in cases)
                {
                    ParleyNetwork.logVerbosity = verbosity.Verbosity;
                    GameProbe.BeginConsole();
                    handler.DebugReturn(DebugLevel.Error, "level error");
                    handler.DebugReturn(DebugLevel.Warning, "level warning");
                    handler.DebugReturn(DebugLevel.Info, "level info");
                    handler.DebugReturn(DebugLevel.All, "level all");
                    handler.DebugReturn((DebugLevel)4, "level four");
                    string console = GameProbe.EndConsole();
                    foreach (string level in new[] {"error", "warning", "info", "all", "four"})
                        Assert.AreEqual(verbosity.Shown.Split('|').Length > 0 && System.Array.IndexOf(
                                            verbosity.Shown.Split('|'), level) >= 0,
                                        console.Contains("level " + level), verbosity.Verbosity + " " + level);
                }
            }
            finally
            {
                ParleyNetwork.logVerbosity = 0;
            }
        }

        [Test]
        public void ASecondHandlerDestroysItself()
        {
            var second = new GameObject("second handler");
            GameProbe.BeginConsole();
            ParleyHandler extra = second.AddComponent<ParleyHandler>();
            string console = GameProbe.EndConsole();
            Assert.IsTrue(console.Contains("A second ParleyHandler destroys itself"), console);
            Assert.IsTrue(ReferenceEquals(handler, ParleyHandler.instance));
            Object.DestroyImmediate(second);
            Assert.IsTrue(extra == null || extra != handler);
        }

        [Test]
        public void QuittingDisconnects()
        {
            GameProbe.BeginConsole();
            handler.OnApplicationQuit();
            Assert.AreEqual(PeerState.Idle, peer.State, "a disconnected peer only warns");
            GameProbe.EndConsole();
        }
    }
}
