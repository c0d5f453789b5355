using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // Once armed, records every player-connected message and pauses the message queue in the
    // first. Every peer of the process sends its messages to the same scripts, so it is armed only
    // while the facade alone dispatches.
    public class PausingListener : MonoBehaviour
    {
        public static readonly List<int> Connected = new List<int>();
        public static bool armed;

        void OnParleyPlayerConnected(ParleyPlayer player)
        {
            if (!armed)
                return;
            if (Connected.Count == 0)
                ParleyNetwork.isMessageQueueRunning = false;
            Connected.Add(player.ID);
        }
    }

    // A player joins the facade's room on the server in this process and another changes the room's
    // properties while the facade is not served, so both events wait in its queue for one frame of
    // the handler.
    public class ParleyHandlerPauseTests
    {
        readonly ParleyHandler handler = ParleyNetwork.parleyMono;
        int now = 1000;

        [Test]
        public void APauseInACallbackStopsTheDispatchAtOnceAndSkipsThatFramesFlush()
        {
            var clients = new LoopbackClients();
            GameObject holder = null;
            try
            {
                clients.ConnectFacade();
                NetworkingPeer bee = clients.ConnectedClient("bee");
                NetworkingPeer wasp = clients.ConnectedClient("wasp");
                clients.CreateRoomOnFacade("pause");
                clients.ServeUntil(() => bee.gameList.ContainsKey("pause") && wasp.gameList.ContainsKey("pause"),
                                   "the room in both lobbies");

                NetworkingPeer facade = clients.Facade;
                clients.Join(bee, "pause");
                clients.ServeUntil(() => facade.actors.Count == 2, "the facade seeing the bee");
                GameProbe.RegisterRuntimeScript(typeof(PausingListener));
                holder = new GameObject("pausing listener");
                holder.AddComponent<PausingListener>();
                PausingListener.Connected.Clear();
                // Unserved, the facade keeps the join event and then the property event in its queue.
                int queuedBefore = facade.QueuedIncomingCommands;
                wasp.OpJoin("pause");
                var clock = Stopwatch.StartNew();
                bool propertySent = false;
                // The server sends each event to the facade no later than to the wasp.
                while (!(wasp.mCurrentGame != null && true.Equals(wasp.mCurrentGame.customProperties["after"])))
                {
                    Assert.IsTrue(clock.ElapsedMilliseconds < 20000, "both events sent");
                    if (!propertySent && bee.actors.Count == 3)
                    {
                        bee.OpSetCustomPropertiesOfGame(new Hashtable {{"after", true}}, true, 0);
                        propertySent = true;
                    }
                    bee.Service();
                    wasp.Service();
                    Thread.Sleep(1);
                }
                // The receive thread hands each datagram's commands to the game thread, which stores
                // them in the channels; a resent copy is dropped there.
                while (facade.QueuedIncomingCommands < queuedBefore + 2)
                {
                    Assert.IsTrue(clock.ElapsedMilliseconds < 20000, "both events at the facade");
                    facade.peerBase.RunQueuedActions();
                    Thread.Sleep(1);
                }

                ParleyHandler.tickCount = () => now;
                handler.nextSendTick = now - 1;
                handler.nextSerializeTick = now - 1;
                PausingListener.armed = true;
                handler.Update();
                Assert.AreSequenceEqual(new[] {3}, PausingListener.Connected.ToArray());
                Assert.IsFalse(facade.mCurrentGame.customProperties.ContainsKey("after"), "the second event waits");
                Assert.IsFalse(ParleyNetwork.isMessageQueueRunning);
                Assert.AreEqual(now - 1, handler.nextSendTick, "no flush in the frame of the pause");
                Assert.AreEqual(now - 1, handler.nextSerializeTick, "no view updates either");

                ParleyNetwork.isMessageQueueRunning = true;
                handler.Update();
                Assert.IsTrue(true.Equals(facade.mCurrentGame.customProperties["after"]), "delivered once resumed");
                Assert.AreEqual(now + handler.sendIntervalMs, handler.nextSendTick, "the next frame flushes");
            }
            finally
            {
                PausingListener.armed = false;
                ParleyNetwork.isMessageQueueRunning = true;
                ParleyHandler.tickCount = () => System.Environment.TickCount;
                if (holder != null)
                    Object.DestroyImmediate(holder);
                clients.Close();
            }
        }
    }
}
