using System.Collections.Generic;
using Brindle.Client.Parley;
using Parley.SocketServer.Numeric;
using Parley.SocketServer.Security;
using ParleyTests;

namespace ParleyFuzz
{
    // A peer core over the tests' transport, with encryption set up from fixed keys, that takes
    // whole messages (header and encrypted bit included) as the server would send them. Nothing
    // may escape its delivery: a message that does not read is reported and dropped.
    public sealed class FuzzPeer : IParleyPeerListener
    {
        static readonly BigInteger ClientSecret = new BigInteger(0x1234567890ABCDEFL);
        static readonly BigInteger ServerSecret = new BigInteger(0x0FEDCBA987654321L);

        readonly TestTransport transport;
        readonly DiffieHellmanCryptoProvider server = new DiffieHellmanCryptoProvider(ServerSecret);

        public FuzzPeer()
        {
            transport = new TestTransport(this);
            transport.DebugOut = DebugLevel.All;
            transport.TrafficStatsEnabled = true;
            SetUpKeys();
        }

        void SetUpKeys()
        {
            var client = new DiffieHellmanCryptoProvider(ClientSecret);
            client.DeriveSharedKey(server.PublicKey);
            transport.CryptoProvider = client;
            transport.IsEncryptionAvailable = false;
            if (server.SharedKey == null)
                server.DeriveSharedKey(client.PublicKey);
        }

        public void Deliver(byte[] message)
        {
            transport.ByteCountCurrentDispatch = message.Length;
            transport.DeserializeMessageAndCallback(message);
            transport.RunQueuedActions();
            // A key answer that took another server key changed the shared key: back to the
            // fixed one, so that the encrypted seeds keep decrypting.
            if (transport.IsEncryptionAvailable)
                SetUpKeys();
        }

        public byte[] ServerPublicKey
        {
            get { return server.PublicKey; }
        }

        // Whole messages of every type the peer reads, plain and encrypted, around the payloads.
        public IEnumerable<byte[]> Messages(IEnumerable<byte[]> responses, IEnumerable<byte[]> events)
        {
            yield return new byte[] {0xF3, 0x01};
            yield return new byte[] {0xF3, 0x09, 0x00};
            foreach (byte[] response in responses)
            {
                yield return Message(0x03, response);
                yield return Message(0x83, server.Encrypt(response));
                yield return Message(0x07, response);
            }
            foreach (byte[] eventPayload in events)
            {
                yield return Message(0x04, eventPayload);
                yield return Message(0x84, server.Encrypt(eventPayload));
                yield return Message(0x04, eventPayload, 0xFD);
            }
        }

        static byte[] Message(byte type, byte[] payload, byte prefix = 0xF3)
        {
            var message = new byte[payload.Length + 2];
            message[0] = prefix;
            message[1] = type;
            payload.CopyTo(message, 2);
            return message;
        }

        public void DebugReturn(DebugLevel level, string message)
        {
        }

        public void OnOperationResponse(OperationResponse operationResponse)
        {
        }

        public void OnStatusChanged(StatusCode statusCode)
        {
        }

        public void OnEvent(EventData eventData)
        {
        }
    }
}
