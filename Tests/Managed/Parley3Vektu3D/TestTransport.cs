using System.Collections.Generic;
using System.Threading;
using Brindle.Client.Parley;

namespace ParleyTests
{
    // A transport for peers under test: it records the operations it is asked to queue, takes
    // received messages as a real transport's receive thread does (through the action queue), and
    // hands one to the peer core per dispatch.
    internal sealed class TestTransport : PeerBase
    {
        internal sealed class Operation
        {
            public Dictionary<byte, object> Parameters;
            public byte Code;
            public bool Reliable;
            public byte ChannelId;
            public bool Encrypt;
            public EgMessageType MessageType;
        }

        public readonly List<Operation> Operations = new List<Operation>();
        public readonly Queue<byte[]> Received = new Queue<byte[]>();
        public int SendCalls;
        public int FetchCalls;
        // What SendOutgoingCommands answers: whether commands are left over.
        public bool LeavesCommands { get; set; }

        public TestTransport(IParleyPeerListener listener, ConnectionProtocol protocol = ConnectionProtocol.Udp)
            : base(listener, 0)
        {
            UsedProtocol = protocol;
        }

        public Operation LastOperation
        {
            get { return Operations[Operations.Count - 1]; }
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            if (peerConnectionState != PeerConnectionState.Disconnected)
                return false;
            InitPeerBase();
            ServerAddress = serverAddress;
            WriteApplicationId(applicationId);
            peerConnectionState = PeerConnectionState.Connecting;
            return true;
        }

        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            if (!CanEnqueueOn(channelId))
                return false;
            Operations.Add(new Operation
            {
                Parameters = parameters,
                Code = opCode,
                Reliable = sendReliable,
                ChannelId = channelId,
                Encrypt = encrypt,
                MessageType = messageType,
            });
            return true;
        }

        // The tests read what was queued, not its bytes.
        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            return null;
        }

        internal override void receiveIncomingCommands(byte[] inBuff)
        {
            EnqueueActionForDispatch(() => Received.Enqueue(inBuff));
        }

        internal override bool DispatchIncomingCommands()
        {
            RunQueuedActions();
            if (Received.Count == 0)
                return false;
            byte[] message = Received.Dequeue();
            ByteCountCurrentDispatch = message.Length;
            DeserializeMessageAndCallback(message);
            return true;
        }

        internal override bool SendOutgoingCommands()
        {
            Interlocked.Increment(ref SendCalls);
            return LeavesCommands;
        }

        internal override void FetchServerTimestamp()
        {
            ++FetchCalls;
        }

        internal override void Disconnect()
        {
            peerConnectionState = PeerConnectionState.Disconnecting;
        }

        internal override void StopConnection()
        {
            InitPeerBase();
        }
    }
}
