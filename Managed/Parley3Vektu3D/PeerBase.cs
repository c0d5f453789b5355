using System;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using Parley.SocketServer.Security;

namespace Brindle.Client.Parley
{
    // What every transport shares: the connection state, the settings and statistics the facade
    // exposes, the init request, the action queue that carries work from background threads to
    // the game thread, message delivery to the listener (PeerBaseMessages.cs), the key exchange,
    // the round-trip estimate and the network simulation (PeerBaseSimulation.cs). The listener is
    // called only on the game thread: the thread that runs the action queue.
    public abstract partial class PeerBase
    {
        public delegate void MyAction();
        public delegate int GetLocalMsTimestampDelegate();

        // Written in place of a missing application ID.
        internal const string DefaultApplicationName = "Parley3Vektu3D";
        internal const int InitBytesLength = 45;
        const int ApplicationIdOffset = 9;
        const int ApplicationIdLength = 32;
        static readonly byte[] InitPrefix = {0xF3, 0x00, 0x01, 0x06, 0x01, 0x03, 0x00, 0x00, 0x07};

        static int peerCount;
        static GetLocalMsTimestampDelegate sharedClock;

        internal TrafficStats TrafficStatsIncoming;
        internal TrafficStats TrafficStatsOutgoing;
        internal TrafficStatsGameLevel TrafficStatsGameLevel;
        // Filled under its own lock; RunQueuedActions swaps it with the list it runs.
        List<MyAction> actionQueue = new List<MyAction>();
        List<MyAction> runningActions = new List<MyAction>();
        readonly object actionQueueLock = new object();
        // Set under the lock whenever actionQueue gets an action, cleared when a run takes them:
        // a run with nothing queued takes no lock.
        volatile bool actionsQueued;
        // The thread that last ran the action queue, until then the one that made the peer.
        volatile Thread gameThread = Thread.CurrentThread;
        internal GetLocalMsTimestampDelegate LocalMsTimestampDelegate = SharedClock;
        internal DiffieHellmanCryptoProvider CryptoProvider;
        internal NetworkSimulationSet NetworkSimulationSettings = new NetworkSimulationSet();
        internal readonly byte[] InitBytes = new byte[InitBytesLength];
        internal readonly object SendLock = new object();
        internal string ServerAddress;
        internal IParleyPeerListener Listener;
        internal int ByteCountLastOperation;
        internal int ByteCountCurrentDispatch;
        internal int PackageHeaderSize;
        internal ConnectionProtocol UsedProtocol;
        internal DebugLevel DebugOut = DebugLevel.Error;
        internal short peerID = -1;
        internal PeerConnectionState peerConnectionState;
        internal int serverTimeOffset;
        internal bool serverTimeOffsetIsAvailable;
        internal int RoundTripTime;
        internal int RoundTripTimeVariance;
        internal int LastRoundTripTime;
        internal int TimestampOfLastSocketReceive;
        internal long BytesOut;
        internal long BytesIn;
        internal int CommandBufferSize = 100;
        internal int WarningSize = 100;
        internal int SentCountAllowance = 5;
        internal int DisconnectTimeout = 10000;
        internal int TimePingInterval = 1000;
        internal byte ChannelCount = 2;
        internal int LimitOfUnreliableCommands;
        internal int timeBase;
        internal int currentTime;
        internal int nextResendCheck;
        internal int timeOfLastAck;
        internal bool ApplicationIsInitialized;
        internal bool IsEncryptionAvailable;
        bool isSendingOnlyAcks;
        internal int MaximumTransferUnit = 1200;
        internal bool TrafficStatsEnabled;

        // Runs the steps every transport's constructor shares: a transport without a listener is
        // never made.
        internal PeerBase(IParleyPeerListener listener, int packageHeaderSize)
        {
            if (listener == null)
                throw new ArgumentNullException("listener", "A peer needs a listener.");
            PackageHeaderSize = packageHeaderSize;
            TrafficStatsIncoming = new TrafficStats(packageHeaderSize);
            TrafficStatsOutgoing = new TrafficStats(packageHeaderSize);
            TrafficStatsGameLevel = new TrafficStatsGameLevel();
            InitOnce();
            Listener = listener;
        }

        internal static int PeerCount
        {
            get { return peerCount; }
        }

        // The transports' constructors count the peers they make.
        internal static void CountPeer()
        {
            Interlocked.Increment(ref peerCount);
        }

        static GetLocalMsTimestampDelegate SharedClock
        {
            get
            {
                if (sharedClock == null)
                    sharedClock = () => Environment.TickCount;
                return sharedClock;
            }
        }

        internal bool IsSendingOnlyAcks
        {
            get { return isSendingOnlyAcks; }
            set
            {
                lock (SendLock)
                    isSendingOnlyAcks = value;
            }
        }

        internal virtual string PeerID
        {
            get { return peerID.ToString(); }
        }

        internal virtual int QueuedIncomingCommands
        {
            get { return 0; }
        }

        internal virtual int QueuedOutgoingCommands
        {
            get { return 0; }
        }

        internal int ServerTimeInMilliSeconds
        {
            get { return serverTimeOffsetIsAvailable ? serverTimeOffset + LocalMsTimestampDelegate() : 0; }
        }

        internal void InitOnce()
        {
            NetworkSimulationSettings.SimulationMethod = NetworkSimRun;
            Buffer.BlockCopy(InitPrefix, 0, InitBytes, 0, InitPrefix.Length);
        }

        // The reset every transport runs first in its own.
        internal virtual void InitPeerBase()
        {
            TrafficStatsIncoming = new TrafficStats(PackageHeaderSize);
            TrafficStatsOutgoing = new TrafficStats(PackageHeaderSize);
            TrafficStatsGameLevel = new TrafficStatsGameLevel();
            ByteCountLastOperation = 0;
            ByteCountCurrentDispatch = 0;
            BytesIn = 0;
            BytesOut = 0;
            NetworkSimulationSettings.LostPackagesIn = 0;
            NetworkSimulationSettings.LostPackagesOut = 0;
            ClearSimulationQueues();
            peerConnectionState = PeerConnectionState.Disconnected;
            timeBase = LocalMsTimestampDelegate();
            IsEncryptionAvailable = false;
            ApplicationIsInitialized = false;
            RoundTripTime = 300;
            RoundTripTimeVariance = 0;
            serverTimeOffset = 0;
            serverTimeOffsetIsAvailable = false;
        }

        // Bytes 9-40 of the init request: the low byte of each of the first 32 characters.
        internal void WriteApplicationId(string applicationId)
        {
            string id = applicationId ?? DefaultApplicationName;
            for (int i = 0; i < ApplicationIdLength; ++i)
                InitBytes[ApplicationIdOffset + i] = i < id.Length ? (byte)id[i] : (byte)0;
        }

        internal abstract bool Connect(string serverAddress, string applicationId, byte node);
        internal abstract void Disconnect();
        internal abstract void StopConnection();
        internal abstract void FetchServerTimestamp();
        internal abstract bool DispatchIncomingCommands();
        internal abstract bool SendOutgoingCommands();
        internal abstract void receiveIncomingCommands(byte[] inBuff);
        internal abstract byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType);
        internal abstract bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType);

        internal bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                       byte channelId, bool encrypt)
        {
            return EnqueueOperation(parameters, opCode, sendReliable, channelId, encrypt, EgMessageType.Operation);
        }

        // The transports' first check of an operation: connected, and a channel that exists;
        // otherwise the refusal is reported and the operation is not queued.
        internal bool CanEnqueueOn(byte channelId)
        {
            if (peerConnectionState != PeerConnectionState.Connected)
            {
                ReportDebug(DebugLevel.Error, "Cannot send an operation while the peer is " + peerConnectionState + ".");
                ReportStatus(StatusCode.SendFailed);
                return false;
            }
            if (channelId >= ChannelCount)
            {
                ReportDebug(DebugLevel.Error,
                            "Cannot send on channel " + channelId + ": the peer has " + ChannelCount + " channels.");
                ReportStatus(StatusCode.SendFailed);
                return false;
            }
            return true;
        }

        // Only a connected peer asks the server for its time; otherwise the refusal is reported.
        internal bool CanFetchServerTime()
        {
            if (peerConnectionState == PeerConnectionState.Connected)
                return true;
            ReportDebug(DebugLevel.Info, "Cannot fetch the server time while the peer is " + peerConnectionState + ".");
            ReportStatus(StatusCode.SendFailed);
            return false;
        }

        // The end of every connection: the reset, then 1025.
        internal void ResetAsDisconnected()
        {
            InitPeerBase();
            ReportStatus(StatusCode.Disconnected);
        }

        // A warning each time a queue's length reaches a multiple of WarningSize.
        internal void WarnAtMultiple(int length, StatusCode warning)
        {
            if (WarningSize > 0 && length >= WarningSize && length % WarningSize == 0)
                ReportStatus(warning);
        }

        internal void EnqueueActionForDispatch(MyAction action)
        {
            lock (actionQueueLock)
            {
                actionQueue.Add(action);
                actionsQueued = true;
            }
        }

        internal void EnqueueDebugReturn(DebugLevel level, string debugReturn)
        {
            EnqueueActionForDispatch(() => Listener.DebugReturn(level, debugReturn));
        }

        internal void EnqueueStatusCallback(StatusCode statusValue)
        {
            EnqueueActionForDispatch(() => Listener.OnStatusChanged(statusValue));
        }

        // A status for the listener from any thread: given at once on the game thread, queued for
        // the next dispatch on any other (receive, acknowledgement and simulation threads).
        internal void ReportStatus(StatusCode statusValue)
        {
            CallListenerOnGameThread(() => Listener.OnStatusChanged(statusValue));
        }

        // A text for the listener from any thread, when DebugOut passes its level.
        internal void ReportDebug(DebugLevel level, string debugReturn)
        {
            if (DebugOut >= level)
                CallListenerOnGameThread(() => Listener.DebugReturn(level, debugReturn));
        }

        void CallListenerOnGameThread(MyAction call)
        {
            if (Thread.CurrentThread == gameThread)
                call();
            else
                EnqueueActionForDispatch(call);
        }

        // Runs every action queued so far, in order, on the calling thread, which becomes the game
        // thread. Actions queued meanwhile wait for the next run; when an action throws, the ones
        // after it stay queued. An action queued while the flag is read waits for the next run, as
        // one queued just after the lock would.
        internal void RunQueuedActions()
        {
            gameThread = Thread.CurrentThread;
            if (!actionsQueued)
                return;
            lock (actionQueueLock)
            {
                List<MyAction> running = actionQueue;
                actionQueue = runningActions;
                runningActions = running;
                actionsQueued = false;
                int next = 0;
                try
                {
                    while (next < running.Count)
                        running[next++]();
                }
                finally
                {
                    if (next < running.Count)
                    {
                        actionQueue.InsertRange(0, running.GetRange(next, running.Count - next));
                        actionsQueued = true;
                    }
                    running.Clear();
                }
            }
        }

        // Smooths one measurement into RoundTripTime and its variance, as integers truncating
        // toward zero.
        internal void UpdateRoundTripTimeAndVariance(int lastRoundTripTime)
        {
            if (lastRoundTripTime < 0)
                return;
            RoundTripTimeVariance -= RoundTripTimeVariance / 4;
            bool atLeastCurrent = lastRoundTripTime >= RoundTripTime;
            RoundTripTime += (lastRoundTripTime - RoundTripTime) / 8;
            if (atLeastCurrent)
                RoundTripTimeVariance += (lastRoundTripTime - RoundTripTime) / 4;
            else
                RoundTripTimeVariance -= (lastRoundTripTime - RoundTripTime) / 4;
        }

        // "host:port" as an IPv4 end point; null for a missing colon, a port outside 1 to 65535,
        // or a host without an IPv4 address.
        internal static IPEndPoint GetEndpoint(string address)
        {
            if (address == null)
                return null;
            int colon = address.IndexOf(':');
            if (colon <= 0)
                return null;
            int port;
            if (!int.TryParse(address.Substring(colon + 1), System.Globalization.NumberStyles.None,
                              System.Globalization.CultureInfo.InvariantCulture, out port) ||
                port < IPEndPoint.MinPort + 1 || port > IPEndPoint.MaxPort)
                return null;
            IPAddress host = ResolveIPv4(address.Substring(0, colon));
            return host == null ? null : new IPEndPoint(host, port);
        }

        static IPAddress ResolveIPv4(string host)
        {
            IPAddress[] addresses;
            try
            {
                addresses = Dns.GetHostAddresses(host);
            }
            catch (SocketException)
            {
                return null;
            }
            catch (ArgumentException)
            {
                return null;
            }
            foreach (IPAddress address in addresses)
            {
                if (address.AddressFamily == AddressFamily.InterNetwork)
                    return address;
            }
            return null;
        }
    }
}
