using System;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // One echo round trip, by the UDP transport and by a plain socket carrying the same message
    // bytes (EnetPeerScriptBench.cpp).
    public static class EnetPeerBench
    {
        const byte EchoOperation = 1;
        const byte DataParameter = 245;

        static ParleyPeer peer;
        static readonly Listener listener = new Listener();
        static Dictionary<byte, object> echoParameters;
        static UdpClient plain;
        static byte[] message;

        // False when the peer did not connect within ten seconds.
        public static bool Setup(string serverAddress, int echoPort)
        {
            echoParameters = new Dictionary<byte, object> {{DataParameter, new byte[64]}};
            peer = new ParleyPeer(listener, ConnectionProtocol.Udp);
            if (!peer.Connect(serverAddress, "bench"))
                return false;
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!listener.Connected && clock.ElapsedMilliseconds < 10000)
                peer.Service();
            message = peer.peerBase.SerializeOperationToMessage(echoParameters, EchoOperation, false,
                                                                EgMessageType.Operation);
            plain = new UdpClient();
            plain.Connect(new IPEndPoint(IPAddress.Loopback, echoPort));
            plain.Client.ReceiveTimeout = EchoWait.LostAfterSeconds * 1000;
            return listener.Connected;
        }

        public static int RoundTripsThroughPeer(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                int before = listener.Responses;
                peer.OpCustom(EchoOperation, echoParameters, true);
                peer.SendOutgoingCommands();
                long sent = System.Diagnostics.Stopwatch.GetTimestamp();
                while (listener.Responses == before)
                {
                    if (!peer.DispatchIncomingCommands())
                        EchoWait.Idle(peer, sent);
                }
            }
            return listener.Responses;
        }

        public static int RoundTripsThroughSocket(int count)
        {
            var from = new IPEndPoint(IPAddress.Any, 0);
            int received = 0;
            for (int i = 0; i < count; ++i)
            {
                plain.Send(message, message.Length);
                received += plain.Receive(ref from).Length;
            }
            return received;
        }

        sealed class Listener : IParleyPeerListener
        {
            public volatile bool Connected;
            public int Responses;

            public void DebugReturn(DebugLevel level, string text)
            {
            }

            public void OnOperationResponse(OperationResponse response)
            {
                ++Responses;
            }

            public void OnStatusChanged(StatusCode statusCode)
            {
                if (statusCode == StatusCode.Connected)
                    Connected = true;
            }

            public void OnEvent(EventData eventData)
            {
            }
        }
    }
}
