using System;
using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // The application's peer: it owns one transport, made for its protocol, and keeps no state of
    // its own. Call it from one thread, the game thread: that thread's DispatchIncomingCommands
    // calls the listener. Bad arguments raise exceptions; everything the transport meets later
    // arrives as status values and debug texts.
    public class ParleyPeer
    {
        // Smaller transfer units are raised to this.
        const int MinimumTransferUnit = 520;
        // The connect command carries the unit in 16 signed bits.
        const int MaximumTransferUnitLimit = short.MaxValue;

        internal readonly PeerBase peerBase;

        public ParleyPeer(IParleyPeerListener listener) : this(listener, ConnectionProtocol.Udp)
        {
        }

        public ParleyPeer(IParleyPeerListener listener, bool useTcp)
            : this(listener, useTcp ? ConnectionProtocol.Tcp : ConnectionProtocol.Udp)
        {
        }

        public ParleyPeer(IParleyPeerListener listener, ConnectionProtocol protocolType)
            : this(CreateTransport(listener, protocolType))
        {
            peerBase.UsedProtocol = protocolType;
        }

        // Over a transport made by the caller.
        internal ParleyPeer(PeerBase transport)
        {
            if (transport == null)
                throw new ArgumentNullException("transport");
            peerBase = transport;
        }

        static PeerBase CreateTransport(IParleyPeerListener listener, ConnectionProtocol protocolType)
        {
            if (listener == null)
                throw new ArgumentNullException("listener", "A peer needs a listener.");
            switch (protocolType)
            {
                case ConnectionProtocol.Udp:
                    return new EnetPeer(listener);
                case ConnectionProtocol.Tcp:
                    return new TPeer(listener);
                case ConnectionProtocol.Http:
                    return new HttpBase(listener);
                default:
                    throw new ArgumentOutOfRangeException("protocolType", protocolType,
                                                          "No transport speaks connection protocol " + (byte)protocolType + ".");
            }
        }

        public DebugLevel DebugOut
        {
            get { return peerBase.DebugOut; }
            set { peerBase.DebugOut = value; }
        }

        public IParleyPeerListener Listener
        {
            get { return peerBase.Listener; }
            set
            {
                if (value == null)
                    throw new ArgumentNullException("value", "A peer needs a listener.");
                peerBase.Listener = value;
            }
        }

        public byte ChannelCount
        {
            get { return peerBase.ChannelCount; }
            set
            {
                if (value == 0)
                    throw new ArgumentOutOfRangeException("value", value,
                                                          "A peer needs at least one channel (the peer is " + PeerState + ").");
                RequireDisconnected("ChannelCount");
                peerBase.ChannelCount = value;
            }
        }

        public int MaximumTransferUnit
        {
            get { return peerBase.MaximumTransferUnit; }
            set
            {
                RequireDisconnected("MaximumTransferUnit");
                peerBase.MaximumTransferUnit = Math.Min(Math.Max(value, MinimumTransferUnit), MaximumTransferUnitLimit);
            }
        }

        public PeerBase.GetLocalMsTimestampDelegate LocalMsTimestampDelegate
        {
            get { return peerBase.LocalMsTimestampDelegate; }
            set
            {
                if (value == null)
                    throw new ArgumentNullException("value", "The peer needs a clock.");
                RequireDisconnected("LocalMsTimestampDelegate");
                peerBase.LocalMsTimestampDelegate = value;
            }
        }

        public int WarningSize
        {
            get { return peerBase.WarningSize; }
            set { peerBase.WarningSize = value; }
        }

        public int SentCountAllowance
        {
            get { return peerBase.SentCountAllowance; }
            set { peerBase.SentCountAllowance = value; }
        }

        public int TimePingInterval
        {
            get { return peerBase.TimePingInterval; }
            set { peerBase.TimePingInterval = value; }
        }

        public int DisconnectTimeout
        {
            get { return peerBase.DisconnectTimeout; }
            set { peerBase.DisconnectTimeout = value; }
        }

        public int LimitOfUnreliableCommands
        {
            get { return peerBase.LimitOfUnreliableCommands; }
            set { peerBase.LimitOfUnreliableCommands = value; }
        }

        // The initial capacity of the transport's command lists; setting it changes nothing.
        public int CommandBufferSize
        {
            get { return peerBase.CommandBufferSize; }
            set { }
        }

        public bool IsSendingOnlyAcks
        {
            get { return peerBase.IsSendingOnlyAcks; }
            set { peerBase.IsSendingOnlyAcks = value; }
        }

        public bool TrafficStatsEnabled
        {
            get { return peerBase.TrafficStatsEnabled; }
            set { peerBase.TrafficStatsEnabled = value; }
        }

        // Connected only once the init response has come; AwaitingInit before.
        public PeerConnectionState PeerState
        {
            get
            {
                if (peerBase.peerConnectionState == PeerConnectionState.Connected && !peerBase.ApplicationIsInitialized)
                    return PeerConnectionState.AwaitingInit;
                return peerBase.peerConnectionState;
            }
        }

        public string PeerID
        {
            get { return peerBase.PeerID; }
        }

        public string ServerAddress
        {
            get { return peerBase.ServerAddress; }
        }

        public ConnectionProtocol UsedProtocol
        {
            get { return peerBase.UsedProtocol; }
        }

        public long BytesIn
        {
            get { return peerBase.BytesIn; }
        }

        public long BytesOut
        {
            get { return peerBase.BytesOut; }
        }

        public int ByteCountCurrentDispatch
        {
            get { return peerBase.ByteCountCurrentDispatch; }
        }

        public int ByteCountLastOperation
        {
            get { return peerBase.ByteCountLastOperation; }
        }

        public int QueuedIncomingCommands
        {
            get { return peerBase.QueuedIncomingCommands; }
        }

        public int QueuedOutgoingCommands
        {
            get { return peerBase.QueuedOutgoingCommands; }
        }

        public int RoundTripTime
        {
            get { return peerBase.RoundTripTime; }
        }

        public int RoundTripTimeVariance
        {
            get { return peerBase.RoundTripTimeVariance; }
        }

        public int TimestampOfLastSocketReceive
        {
            get { return peerBase.TimestampOfLastSocketReceive; }
        }

        public int LocalTimeInMilliSeconds
        {
            get { return peerBase.LocalMsTimestampDelegate(); }
        }

        // 0 until a server time has been fetched.
        public int ServerTimeInMilliSeconds
        {
            get { return peerBase.ServerTimeInMilliSeconds; }
        }

        public bool IsEncryptionAvailable
        {
            get { return peerBase.IsEncryptionAvailable; }
        }

        public TrafficStats TrafficStatsIncoming
        {
            get { return peerBase.TrafficStatsIncoming; }
        }

        public TrafficStats TrafficStatsOutgoing
        {
            get { return peerBase.TrafficStatsOutgoing; }
        }

        public TrafficStatsGameLevel TrafficStatsGameLevel
        {
            get { return peerBase.TrafficStatsGameLevel; }
        }

        public NetworkSimulationSet NetworkSimulationSettings
        {
            get { return peerBase.NetworkSimulationSettings; }
        }

        // True when the transport started connecting to "host:port".
        public virtual bool Connect(string serverAddress, string applicationId)
        {
            return peerBase.Connect(serverAddress, applicationId, 0);
        }

        // The node is the TCP proxy's; the other transports ignore it.
        public virtual bool Connect(string serverAddress, string applicationId, byte node)
        {
            return peerBase.Connect(serverAddress, applicationId, node);
        }

        public virtual void Disconnect()
        {
            peerBase.Disconnect();
        }

        // Stops the socket and the receive thread at once.
        public virtual void StopThread()
        {
            peerBase.StopConnection();
        }

        public virtual void FetchServerTimestamp()
        {
            peerBase.FetchServerTimestamp();
        }

        // Status 1048 or 1049 reports the outcome.
        public bool EstablishEncryption()
        {
            return peerBase.ExchangeKeysForEncryption();
        }

        // True when a message went to the listener: call it until it returns false.
        public virtual bool DispatchIncomingCommands()
        {
            peerBase.ByteCountCurrentDispatch = 0;
            return peerBase.DispatchIncomingCommands();
        }

        // True when commands are left for another call.
        public virtual bool SendOutgoingCommands()
        {
            return peerBase.SendOutgoingCommands();
        }

        // Everything received to the listener, then one send.
        public virtual void Service()
        {
            while (DispatchIncomingCommands())
            {
            }
            SendOutgoingCommands();
        }

        public virtual bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable)
        {
            return OpCustom(customOpCode, customOpParameters, sendReliable, 0);
        }

        public virtual bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                     byte channelId)
        {
            return peerBase.EnqueueOperation(customOpParameters, customOpCode, sendReliable, channelId, false);
        }

        public virtual bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                     byte channelId, bool encrypt)
        {
            RequireEncryptionWhen(encrypt);
            return peerBase.EnqueueOperation(customOpParameters, customOpCode, sendReliable, channelId, encrypt);
        }

        public virtual bool OpCustom(OperationRequest operationRequest, bool sendReliable, byte channelId, bool encrypt)
        {
            if (operationRequest == null)
                throw new ArgumentNullException("operationRequest");
            RequireEncryptionWhen(encrypt);
            return peerBase.EnqueueOperation(operationRequest.Parameters, operationRequest.OperationCode, sendReliable,
                                             channelId, encrypt);
        }

        // False when the type or the code is registered already.
        public static bool RegisterType(Type customType, byte code, SerializeMethod serializeMethod,
                                        DeserializeMethod constructor)
        {
            return Protocol.TryRegisterType(customType, code, serializeMethod, constructor);
        }

        void RequireDisconnected(string setting)
        {
            if (peerBase.peerConnectionState != PeerConnectionState.Disconnected)
                throw new InvalidOperationException(setting + " can only be set while the peer is disconnected; it is " +
                                                    PeerState + ".");
        }

        void RequireEncryptionWhen(bool encrypt)
        {
            if (encrypt && !peerBase.IsEncryptionAvailable)
                throw new InvalidOperationException(
                    "An encrypted operation needs encryption: call EstablishEncryption and wait for status " +
                    (int)StatusCode.EncryptionReady + ".");
        }
    }
}
