using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // One echo round trip, by the TCP transport and by a plain TcpClient carrying the same frame
    // (TPeerScriptBench.cpp).
    public static class TPeerBench
    {
        const byte EchoOperation = 1;
        const byte DataParameter = 245;

        static ParleyPeer peer;
        static readonly Listener listener = new Listener();
        static Dictionary<byte, object> echoParameters;
        static NetworkStream plain;
        static byte[] frame;
        static byte[] echoed;

        // False when the peer did not connect within ten seconds.
        public static bool Setup(string serverAddress, int echoPort)
        {
            echoParameters = new Dictionary<byte, object> {{DataParameter, new byte[64]}};
            peer = new ParleyPeer(listener, ConnectionProtocol.Tcp);
            if (!peer.Connect(serverAddress, "bench"))
                return false;
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!listener.Connected && clock.ElapsedMilliseconds < 10000)
                peer.Service();
            frame = peer.peerBase.SerializeOperationToMessage(echoParameters, EchoOperation, false,
                                                              EgMessageType.Operation);
            frame[6] = 1;
            echoed = new byte[frame.Length];
            var client = new TcpClient();
            client.NoDelay = true;
            client.ReceiveTimeout = EchoWait.LostAfterSeconds * 1000;
            client.Connect(new IPEndPoint(IPAddress.Loopback, echoPort));
            plain = client.GetStream();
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
            int received = 0;
            for (int i = 0; i < count; ++i)
            {
                plain.Write(frame, 0, frame.Length);
                for (int filled = 0; filled < echoed.Length;)
                    filled += plain.Read(echoed, filled, echoed.Length - filled);
                received += echoed.Length;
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
