using System.Collections.Generic;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // The benchmark's transport: messages received as a receive thread hands them over (through
    // the action queue), one delivered per dispatch; it sends nothing.
    internal sealed class PeerBenchTransport : PeerBase
    {
        readonly Queue<byte[]> received = new Queue<byte[]>();

        public PeerBenchTransport(IParleyPeerListener listener) : base(listener, 0)
        {
        }

        internal override void receiveIncomingCommands(byte[] inBuff)
        {
            EnqueueActionForDispatch(() => received.Enqueue(inBuff));
        }

        internal override bool DispatchIncomingCommands()
        {
            RunQueuedActions();
            if (received.Count == 0)
                return false;
            byte[] message = received.Dequeue();
            ByteCountCurrentDispatch = message.Length;
            DeserializeMessageAndCallback(message);
            return true;
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            return false;
        }

        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            return false;
        }

        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            return null;
        }

        internal override bool SendOutgoingCommands()
        {
            return false;
        }

        internal override void FetchServerTimestamp()
        {
        }

        internal override void Disconnect()
        {
        }

        internal override void StopConnection()
        {
        }
    }
}
