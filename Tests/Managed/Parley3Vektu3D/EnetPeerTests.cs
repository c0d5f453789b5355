using System.Collections.Generic;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The UDP transport against a scripted server socket on loopback, with the peer on a manual
    // clock so that resends and timeouts fall on exact times.
    public class EnetPeerTests
    {
        static string Types(List<NCommand> commands)
        {
            return string.Join(" ", commands.Select(c => c.commandType + "@" + c.commandChannelID).ToArray());
        }

        [Test]
        public void HandshakeGoesThroughVerifyConnectAndInitResponse()
        {
            using (var server = new ScriptedUdpServer())
            {
                List<NCommand> first = server.StartConnecting();
                Assert.AreEqual(PeerConnectionState.Connecting, server.Peer.peerConnectionState);
                Assert.AreEqual("2@255", Types(first));
                server.Send(server.Verify(5));
                ScriptedUdpServer.WaitFor(() => { server.Peer.DispatchIncomingCommands(); return server.Peer.peerConnectionState == PeerConnectionState.Connected; },
                                          "the verify connect");
                Assert.AreEqual((short)5, server.Peer.peerID);
                server.Peer.SendOutgoingCommands();
                List<NCommand> second = server.Receive();
                Assert.AreEqual("1@255 6@0", Types(second), "the acknowledgement first, then the init request");
                Assert.AreEqual(0xF3, second[1].Payload[0]);
                server.Send(server.Reliable(0, 1, Wire.Bytes("F3 01")));
                ScriptedUdpServer.WaitFor(() => { server.Peer.DispatchIncomingCommands(); return server.Listener.Statuses.Count > 0; },
                                          "the init response");
                Assert.AreSequenceEqual(new[] {"status 1024"}, server.Listener.Statuses);
                server.Peer.SendOutgoingCommands();
                Assert.AreEqual("1@0 12@255", Types(server.Receive()), "the server time is asked for");
            }
        }

        [Test]
        public void UnacknowledgedCommandIsResentWithDoublingTimeoutsThenTimesOut()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.StartConnecting();
                NConnect connection = server.Peer.rt;
                var sends = new List<int>();
                for (server.Now = 1; server.Now <= 19000 && server.Listener.Statuses.Count == 0; ++server.Now)
                {
                    long before = server.Peer.BytesOut;
                    server.Peer.SendOutgoingCommands();
                    if (server.Peer.BytesOut > before)
                        sends.Add(server.Now);
                }
                Assert.AreSequenceEqual(new[] {301, 902, 2103, 4504, 9305}, sends);
                Assert.AreEqual(18906, server.Now - 1, "six sends, the last timeout run out");
                Assert.AreSequenceEqual(new[] {"status 1040", "status 1025"}, server.Listener.Statuses);
                Assert.AreEqual(PeerConnectionState.Disconnected, server.Peer.peerConnectionState);
                ScriptedUdpServer.WaitFor(() => !connection.IsRunning, "the old receive thread to end");
                server.Peer.DispatchIncomingCommands();
                Assert.AreSequenceEqual(new[] {"status 1040", "status 1025"}, server.Listener.Statuses,
                                        "the old thread's end resets nothing");
            }
        }

        [Test]
        public void PingOnlyWhenNothingIsUnacknowledged()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.Connect();
                server.Now = 5000;
                server.Peer.IsSendingOnlyAcks = true;
                Assert.IsFalse(server.Peer.SendOutgoingCommands());
                server.Peer.IsSendingOnlyAcks = false;
                server.Peer.SendOutgoingCommands();
                Assert.AreEqual("12@255", Types(server.Receive()), "the server-time request is resent, no ping");
                server.Send(server.Ack(EnetPeer.ControlChannel, 2, 5000));
                ScriptedUdpServer.WaitFor(() => server.Peer.SentReliableCommandCount == 0, "the acknowledgement");
                server.Now = 6001;
                server.Peer.SendOutgoingCommands();
                Assert.AreEqual("5@255", Types(server.Receive()));
            }
        }

        [Test]
        public void LargeMessagesGoInFragmentsAndSmallOnesWhole()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.Connect();
                int limit = server.Peer.MaximumTransferUnit - 44;
                var cases = new[] {new {Length = limit, Commands = "6@1"}, new {Length = limit + 1, Commands = "8@1 8@1"}};
                foreach (var c in cases)
                {
                    server.Peer.CreateAndEnqueueCommand(NCommand.CT_SENDRELIABLE, new byte[c.Length], 1);
                    var sent = new List<NCommand>();
                    while (server.Peer.SendOutgoingCommands())
                        sent.AddRange(server.Receive());
                    sent.AddRange(server.Receive());
                    Assert.AreEqual(c.Commands, Types(sent), c.Length + " bytes");
                }
            }
        }

        [Test]
        public void OperationsNeedAConnectionAndAChannelThatExists()
        {
            using (var server = new ScriptedUdpServer())
            {
                Assert.IsFalse(server.Peer.EnqueueOperation(null, 1, true, 0, false));
                server.Connect();
                Assert.IsFalse(server.Peer.EnqueueOperation(null, 1, true, server.Peer.ChannelCount, false));
                Assert.AreSequenceEqual(new[] {"status 1030", "status 1024", "status 1030"}, server.Listener.Statuses);
            }
        }

        [Test]
        public void DisconnectWhileConnectingStopsTheSocketAtOnce()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.StartConnecting();
                long sent = server.Peer.BytesOut;
                server.Peer.Disconnect();
                Assert.AreEqual(sent, server.Peer.BytesOut);
                ScriptedUdpServer.WaitFor(() => { server.Peer.DispatchIncomingCommands(); return server.Listener.Statuses.Count > 0; },
                                          "the reset");
                Assert.AreSequenceEqual(new[] {"status 1025"}, server.Listener.Statuses);
            }
        }

        [Test]
        public void ServerDisconnectReasonsBecomeStatuses()
        {
            var cases = new[] {new {Reason = 1, Status = "status 1043"}, new {Reason = 3, Status = "status 1042"},
                               new {Reason = 4, Status = "status 1041"}};
            foreach (var c in cases)
            {
                using (var server = new ScriptedUdpServer())
                {
                    server.Connect();
                    server.Listener.Calls.Clear();
                    NCommand disconnect = server.Control(NCommand.CT_DISCONNECT, (byte)c.Reason);
                    disconnect.reliableSequenceNumber = 2;
                    server.Send(disconnect);
                    ScriptedUdpServer.WaitFor(() => { server.Peer.DispatchIncomingCommands(); return server.Listener.Statuses.Count > 1; },
                                              "the reset");
                    Assert.AreSequenceEqual(new[] {c.Status, "status 1025"}, server.Listener.Statuses);
                }
            }
        }

        [Test]
        public void QueuesWarnAtMultiplesOfTheWarningSize()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.Connect();
                server.Listener.Calls.Clear();
                server.Peer.WarningSize = 3;
                for (int i = 0; i < 7; ++i)
                {
                    server.Peer.CreateAndEnqueueCommand(NCommand.CT_SENDRELIABLE, new byte[1], 0);
                    server.Peer.CreateAndEnqueueCommand(NCommand.CT_SENDUNRELIABLE, new byte[1], 1);
                    server.Peer.queueOutgoingAcknowledgement(NCommand.CreateAck(server.Peer, server.Reliable(0, i + 1, new byte[0]), 0));
                }
                server.Peer.SendOutgoingCommands();
                string[] atThree = {"status 1027", "status 1029", "status 1031"};
                string[] sent = {"status 1037", "status 1037"};
                Assert.AreSequenceEqual(atThree.Concat(atThree).Concat(sent).ToList(), server.Listener.Statuses,
                                        "at lengths 3 and 6 of each queue, and of the sent list");
            }
        }

        [Test]
        public void ASlowServerTimeAnswerAsksAgain()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.Connect();
                server.Now = 1000;
                server.Send(server.Ack(EnetPeer.ControlChannel, 2, 0));
                ScriptedUdpServer.WaitFor(() => server.Peer.QueuedOutgoingCommands == 1, "a new request");
                Assert.IsFalse(server.Peer.serverTimeOffsetIsAvailable);
                server.Peer.SendOutgoingCommands();
                Assert.AreEqual("12@255", Types(server.Receive()));
                server.Send(server.Ack(EnetPeer.ControlChannel, 3, 1000 - server.Peer.RoundTripTime));
                ScriptedUdpServer.WaitFor(() => server.Peer.serverTimeOffsetIsAvailable, "the offset");
            }
        }
    }
}
