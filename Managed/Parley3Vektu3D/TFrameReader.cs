using System;

namespace Brindle.Client.Parley
{
    // Fills the buffer from the index with at most count bytes of the stream; 0 once the stream
    // has ended. The socket's receive, or any source a test or the fuzzer puts in its place.
    internal delegate int TByteSource(byte[] buffer, int offset, int count);

    // Reads the TCP transport's incoming stream as frames: first the proxy's answer when a proxy
    // was asked, then 9-byte ping answers and data frames, each handed whole to the peer. The
    // bytes come from the network: a frame kind or length that cannot be read on ends the stream
    // before anything is allocated for the frame, since no later frame could be found.
    internal sealed class TFrameReader
    {
        internal const byte DataFrameKind = 0xFB;
        internal const byte PingKind = 0xF0;
        internal const byte ProxyKind = 0xF1;
        internal const int FrameHeaderLength = 7;
        // The shortest frame and the length of a ping answer: the header and a message header.
        internal const int MinimumFrameLength = 9;
        internal const int MaximumFrameLength = 1024 * 1024;
        internal const string ClosedReason = "The server closed the connection.";

        // One receive usually brings a whole frame, or several, instead of one per header and body.
        const int ReceiveBufferLength = 64 * 1024;

        readonly TPeer peer;
        readonly TByteSource source;
        readonly byte[] header = new byte[MinimumFrameLength];
        readonly byte[] received = new byte[ReceiveBufferLength];
        int receivedStart;
        int receivedEnd;
        // Bytes of the next header already read, left over from a missing proxy answer.
        int headerFilled;

        internal TFrameReader(TPeer peer, TByteSource source)
        {
            this.peer = peer;
            this.source = source;
        }

        // False when the connection ends: refused by the proxy (reported already, failure null)
        // or closed by the server (failure says so).
        internal bool ReadProxyAnswer(out string failure)
        {
            failure = null;
            if (!Fill(header, 0, 2))
            {
                failure = ClosedReason;
                return false;
            }
            if (header[0] == ProxyKind)
                return peer.ReceiveProxyResponse(header[1]);
            if (peer.DebugOut >= DebugLevel.Error)
                peer.EnqueueDebugReturn(DebugLevel.Error, "Expected the proxy's answer 0x" + ProxyKind.ToString("X2") +
                                                              ", received 0x" + header[0].ToString("X2") + ".");
            headerFilled = 2;
            return true;
        }

        // Reads one frame and hands it on; null, or why the stream cannot be read on.
        internal string ReadFrame()
        {
            if (!Fill(header, headerFilled, MinimumFrameLength - headerFilled))
                return ClosedReason;
            headerFilled = 0;
            if (header[0] == PingKind)
                return TakePingAnswer();
            if (header[0] != DataFrameKind)
                return "Received a frame of kind 0x" + header[0].ToString("X2") + ", neither data nor a ping answer.";
            int length = ByteOrder.ReadBigEndianInt32(header, 1);
            if (length < MinimumFrameLength || length > MaximumFrameLength)
                return "Received a frame length of " + length + ", outside " + MinimumFrameLength + " to " +
                       MaximumFrameLength + ".";
            CountDataFrame(length, header[5] != 0);
            var message = new byte[length - FrameHeaderLength];
            message[0] = header[FrameHeaderLength];
            message[1] = header[FrameHeaderLength + 1];
            if (!Fill(message, 2, message.Length - 2))
                return ClosedReason;
            if (peer.DebugOut >= DebugLevel.All)
                peer.EnqueueDebugReturn(DebugLevel.All, "Received a message of " + message.Length + " bytes.");
            peer.ReceiveNetworkSimulated(() => peer.receiveIncomingCommands(message));
            return null;
        }

        string TakePingAnswer()
        {
            if (peer.TrafficStatsEnabled)
                peer.TrafficStatsIncoming.CountControlCommand(MinimumFrameLength);
            var answer = (byte[])header.Clone();
            peer.ReceiveNetworkSimulated(() => peer.receiveIncomingCommands(answer));
            return null;
        }

        void CountDataFrame(int length, bool unreliable)
        {
            if (peer.TrafficStatsEnabled)
            {
                if (unreliable)
                    peer.TrafficStatsIncoming.CountUnreliableOpCommand(length);
                else
                    peer.TrafficStatsIncoming.CountReliableOpCommand(length);
            }
            if (peer.DebugOut >= DebugLevel.All)
                peer.EnqueueDebugReturn(DebugLevel.All, "Receiving a frame of " + length + " bytes.");
        }

        // False when the stream ended first.
        bool Fill(byte[] buffer, int offset, int count)
        {
            while (count > 0)
            {
                if (receivedStart == receivedEnd && !Receive())
                    return false;
                int taken = Math.Min(count, receivedEnd - receivedStart);
                Buffer.BlockCopy(received, receivedStart, buffer, offset, taken);
                receivedStart += taken;
                offset += taken;
                count -= taken;
            }
            return true;
        }

        bool Receive()
        {
            int length = source(received, 0, received.Length);
            if (length <= 0)
                return false;
            receivedStart = 0;
            receivedEnd = length;
            return true;
        }
    }
}
