using System.Collections.Generic;

namespace Brindle.Client.Parley
{
    // Stands for a transport this build does not have yet: it never connects, so it refuses every
    // operation as a transport refuses one while disconnected.
    internal sealed class UnavailableTransport : PeerBase
    {
        internal UnavailableTransport(IParleyPeerListener listener) : base(listener, 0)
        {
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            ReportDebug(DebugLevel.Error, "Cannot connect: the " + UsedProtocol + " transport is not available.");
            return false;
        }

        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            return CanEnqueueOn(channelId);
        }

        internal override void FetchServerTimestamp()
        {
            CanEnqueueOn(0);
        }

        internal override bool DispatchIncomingCommands()
        {
            RunQueuedActions();
            return false;
        }

        internal override bool SendOutgoingCommands()
        {
            return false;
        }

        internal override void Disconnect()
        {
        }

        internal override void StopConnection()
        {
        }

        internal override void receiveIncomingCommands(byte[] inBuff)
        {
        }

        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            return null;
        }
    }
}
