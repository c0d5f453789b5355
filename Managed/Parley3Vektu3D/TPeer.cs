using System;
using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // The TCP transport: every message travels in a length-prefixed frame over one connection
    // (TConnect), opened by the init frame and, through a proxy, by the proxy request; pings keep
    // the round-trip time and the server time. The outgoing queue and every send pass are under
    // the send lock, so that the game thread and an acknowledgement thread may both send; what the
    // receive thread reads reaches the game thread through the incoming queue and the action
    // queue, the round-trip values included.
    internal sealed class TPeer : PeerBase
    {
        internal const int FrameTemplateLength = 9;
        const int PingRequestLength = 5;
        const int ProxyRequestLength = 2;
        const byte MessagePrefix = 0xF3;
        const byte AlternativeMessagePrefix = 0xF4;

        static readonly byte[] frameTemplate = {TFrameReader.DataFrameKind, 0, 0, 0, 0, 0, 0, MessagePrefix, 0x02};

        internal TConnect rt;
        List<byte[]> outgoingStream = new List<byte[]>();
        // The list the last send pass emptied, for the next one to fill; null while a pass sends.
        List<byte[]> spareStream;
        readonly Queue<byte[]> incomingList = new Queue<byte[]>();
        // The queue's length as last written under its lock, read without it: a game loop's
        // dispatch of an empty queue does not contend with the receive thread for the lock.
        volatile int incomingCount;
        readonly byte[] pingRequest = {TFrameReader.PingKind, 0, 0, 0, 0};
        internal int lastPingTime;
        byte proxyNodeId;

        internal TPeer(IParleyPeerListener listener) : base(listener, 0)
        {
            CountPeer();
            UsedProtocol = ConnectionProtocol.Tcp;
        }

        // The server node a proxy forwards the connection to; 0: no proxy.
        internal byte ProxyNodeId
        {
            get { return proxyNodeId; }
        }

        internal override int QueuedIncomingCommands
        {
            get
            {
                lock (incomingList)
                    return incomingList.Count;
            }
        }

        internal override int QueuedOutgoingCommands
        {
            get
            {
                lock (SendLock)
                    return outgoingStream.Count;
            }
        }

        internal override void InitPeerBase()
        {
            base.InitPeerBase();
            lock (SendLock)
                outgoingStream = new List<byte[]>();
            lock (incomingList)
            {
                incomingList.Clear();
                incomingCount = 0;
            }
            lastPingTime = LocalMsTimestampDelegate();
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            if (peerConnectionState != PeerConnectionState.Disconnected)
            {
                ReportDebug(DebugLevel.Warning, "Connect ignored: the peer is " + peerConnectionState + ".");
                return false;
            }
            ReportDebug(DebugLevel.All, "Connecting to " + serverAddress + " over TCP.");
            ServerAddress = serverAddress;
            proxyNodeId = node;
            InitPeerBase();
            WriteApplicationId(applicationId);
            var connection = new TConnect(this, serverAddress);
            rt = connection;
            if (!connection.StartConnection())
            {
                rt = null;
                return false;
            }
            peerConnectionState = PeerConnectionState.Connecting;
            if (proxyNodeId > 0)
                SendProxyInit();
            EnqueueInit();
            SendOutgoingCommands();
            return true;
        }

        internal override void Disconnect()
        {
            if (peerConnectionState == PeerConnectionState.Disconnected ||
                peerConnectionState == PeerConnectionState.Disconnecting)
                return;
            ReportDebug(DebugLevel.All, "Disconnecting from " + ServerAddress + ".");
            peerConnectionState = PeerConnectionState.Disconnecting;
            lock (SendLock)
                outgoingStream.Clear();
            StopConnection();
        }

        internal override void StopConnection()
        {
            TConnect connection = rt;
            if (connection != null)
                connection.StopConnection();
        }

        // The end of a receive thread, on the game thread: the peer is reset unless a later
        // connection replaced it.
        internal void ConnectionEnded(TConnect connection)
        {
            if (connection == rt)
                Disconnected();
        }

        internal void Disconnected()
        {
            rt = null;
            ResetAsDisconnected();
        }

        internal override void FetchServerTimestamp()
        {
            if (!CanFetchServerTime())
                return;
            lock (SendLock)
                SendPing();
            serverTimeOffsetIsAvailable = false;
        }

        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            if (!CanEnqueueOn(channelId))
                return false;
            return EnqueueMessageAsPayload(sendReliable, SerializeOperationToMessage(parameters, opCode, encrypt, messageType),
                                           channelId);
        }

        // The whole frame but its channel and reliability, which the queuing writes.
        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            byte[] frame = SerializeAfterTemplate(frameTemplate, parameters, opCode, encrypt, messageType);
            SupportClass.NumberToByteArray(frame, 1, frame.Length);
            return frame;
        }

        internal bool EnqueueMessageAsPayload(bool sendReliable, byte[] frame, byte channelId)
        {
            frame[5] = channelId;
            frame[6] = sendReliable ? (byte)1 : (byte)0;
            QueueFrame(frame);
            ByteCountLastOperation = frame.Length;
            if (TrafficStatsEnabled)
            {
                if (sendReliable)
                    TrafficStatsOutgoing.CountReliableOpCommand(frame.Length);
                else
                    TrafficStatsOutgoing.CountUnreliableOpCommand(frame.Length);
                TrafficStatsGameLevel.CountOperation(frame.Length);
            }
            return true;
        }

        void QueueFrame(byte[] frame)
        {
            int length;
            lock (SendLock)
            {
                outgoingStream.Add(frame);
                length = outgoingStream.Count;
            }
            WarnAtMultiple(length, StatusCode.OutgoingReliableQueueWarning);
        }

        // The init message in a reliable frame on channel 0, counted as a control command.
        void EnqueueInit()
        {
            var frame = new byte[TFrameReader.FrameHeaderLength + InitBytes.Length];
            frame[0] = TFrameReader.DataFrameKind;
            SupportClass.NumberToByteArray(frame, 1, frame.Length);
            frame[6] = 1;
            Buffer.BlockCopy(InitBytes, 0, frame, TFrameReader.FrameHeaderLength, InitBytes.Length);
            if (TrafficStatsEnabled)
                TrafficStatsOutgoing.CountControlCommand(frame.Length);
            QueueFrame(frame);
        }

        // Sent at once, ahead of everything queued.
        void SendProxyInit()
        {
            if (proxyNodeId == 0)
                return;
            CountControlPacket(ProxyRequestLength);
            rt.SendTcp(new[] {TFrameReader.ProxyKind, proxyNodeId});
        }

        void CountControlPacket(int length)
        {
            if (!TrafficStatsEnabled)
                return;
            TrafficStatsOutgoing.CountControlCommand(length);
            ++TrafficStatsOutgoing.TotalPacketCount;
            ++TrafficStatsOutgoing.TotalCommandsInPackets;
        }

        // Everything queued leaves at once, in order; never anything left over.
        internal override bool SendOutgoingCommands()
        {
            TConnect connection = rt;
            if (peerConnectionState == PeerConnectionState.Disconnected || connection == null || !connection.IsRunning)
                return false;
            lock (SendLock)
            {
                if (peerConnectionState == PeerConnectionState.Connected && TimePingInterval > 0 &&
                    LocalMsTimestampDelegate() - lastPingTime > TimePingInterval)
                    SendPing();
                if (outgoingStream.Count == 0)
                    return false;
                // A frame queued while these go out, from a listener called meanwhile, waits in
                // the other list.
                List<byte[]> frames = outgoingStream;
                outgoingStream = spareStream ?? new List<byte[]>();
                spareStream = null;
                foreach (byte[] frame in frames)
                    sendData(connection, frame);
                frames.Clear();
                spareStream = frames;
            }
            return false;
        }

        // Under the send lock: the request buffer is shared.
        void SendPing()
        {
            TConnect connection = rt;
            if (connection == null)
                return;
            int now = LocalMsTimestampDelegate();
            SupportClass.NumberToByteArray(pingRequest, 1, now);
            lastPingTime = now;
            CountControlPacket(PingRequestLength);
            var request = (byte[])pingRequest.Clone();
            SendNetworkSimulated(() => connection.SendTcp(request));
        }

        void sendData(TConnect connection, byte[] frame)
        {
            BytesOut += frame.Length;
            if (TrafficStatsEnabled)
            {
                ++TrafficStatsOutgoing.TotalPacketCount;
                ++TrafficStatsOutgoing.TotalCommandsInPackets;
            }
            SendNetworkSimulated(() => connection.SendTcp(frame));
        }

        // On the receive thread (or the simulation's): a message, or a ping answer.
        internal override void receiveIncomingCommands(byte[] inBuff)
        {
            if (inBuff == null || inBuff.Length == 0)
            {
                ReportDebug(DebugLevel.Error, "Received nothing to read.");
                return;
            }
            TimestampOfLastSocketReceive = LocalMsTimestampDelegate();
            BytesIn += inBuff.Length + TFrameReader.FrameHeaderLength;
            if (TrafficStatsEnabled)
            {
                ++TrafficStatsIncoming.TotalPacketCount;
                ++TrafficStatsIncoming.TotalCommandsInPackets;
            }
            switch (inBuff[0])
            {
                case MessagePrefix:
                case AlternativeMessagePrefix:
                {
                    int length;
                    lock (incomingList)
                    {
                        incomingList.Enqueue(inBuff);
                        length = incomingList.Count;
                        incomingCount = length;
                    }
                    WarnAtMultiple(length, StatusCode.IncomingReliableQueueWarning);
                    return;
                }
                case TFrameReader.PingKind:
                    ReadPingResult(inBuff);
                    return;
                default:
                    ReportDebug(DebugLevel.Error, "Dropped a message beginning with 0x" + inBuff[0].ToString("X2") + ".");
                    return;
            }
        }

        // The answer's times are taken with the time it came; the round-trip values change on the
        // game thread, where they are read.
        internal void ReadPingResult(byte[] inBuff)
        {
            if (inBuff.Length < TFrameReader.MinimumFrameLength)
            {
                ReportDebug(DebugLevel.Error, "Dropped a ping answer of " + inBuff.Length + " bytes.");
                return;
            }
            int serverTime = ByteOrder.ReadBigEndianInt32(inBuff, 1);
            int requestTime = ByteOrder.ReadBigEndianInt32(inBuff, 5);
            int receivedAt = LocalMsTimestampDelegate();
            EnqueueActionForDispatch(() => TakePingResult(serverTime, requestTime, receivedAt));
        }

        void TakePingResult(int serverTime, int requestTime, int receivedAt)
        {
            LastRoundTripTime = receivedAt - requestTime;
            if (!serverTimeOffsetIsAvailable)
                RoundTripTime = LastRoundTripTime;
            UpdateRoundTripTimeAndVariance(LastRoundTripTime);
            if (serverTimeOffsetIsAvailable)
                return;
            serverTimeOffset = serverTime + (LastRoundTripTime >> 1) - receivedAt;
            serverTimeOffsetIsAvailable = true;
        }

        // On the receive thread: true when the proxy accepted. The statuses are queued; a refusal
        // ends the receive loop, whose end resets the peer with 1025.
        internal bool ReceiveProxyResponse(byte code)
        {
            switch (code)
            {
                case 0:
                    ReportStatus(StatusCode.ProxyAccepted);
                    return true;
                case 1:
                    ReportStatus(StatusCode.ProxyRefused1);
                    return false;
                case 2:
                    ReportStatus(StatusCode.ProxyRefused2);
                    return false;
                case 16:
                    ReportStatus(StatusCode.ProxyRefused16);
                    return false;
                default:
                    ReportDebug(DebugLevel.Error, "The proxy answered with the unknown code " + code + ".");
                    return false;
            }
        }

        internal override bool DispatchIncomingCommands()
        {
            RunQueuedActions();
            byte[] message;
            if (incomingCount == 0)
                return false;
            lock (incomingList)
            {
                if (incomingList.Count == 0)
                    return false;
                message = incomingList.Dequeue();
                incomingCount = incomingList.Count;
            }
            ByteCountCurrentDispatch = message.Length + 3;
            return DeserializeMessageAndCallback(message);
        }
    }
}
