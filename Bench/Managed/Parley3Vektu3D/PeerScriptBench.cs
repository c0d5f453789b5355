using System.Collections;
using System.Collections.Generic;
using System.IO;
using Brindle.Client.Parley;

namespace ParleyBench
{
    // One batch per call: 64 event messages of a typical event (a hashtable of a dozen values
    // under the custom-data key, and the sender). The peer side queues them as a receive thread
    // does and dispatches them through the peer core to a listener that counts; the reference
    // reads the same 64 payloads with Protocol's event reader.
    public static class PeerBench
    {
        const int MessagesPerBatch = 64;
        const byte CustomDataKey = 245;
        const byte SenderKey = 254;

        static readonly byte[] eventPayload = WriteEvent();
        static readonly byte[] eventMessage = WithHeader(eventPayload);
        static readonly CountingListener listener = new CountingListener();
        static readonly PeerBenchTransport transport = new PeerBenchTransport(listener);
        static readonly ParleyPeer peer = new ParleyPeer(transport);

        static byte[] WriteEvent()
        {
            var bytes = new byte[64];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = (byte)i;
            var values = new Hashtable
            {
                {(byte)0, (byte)7},
                {(byte)1, true},
                {(byte)2, (short)-300},
                {(byte)3, 123456},
                {(byte)4, 1234567890123L},
                {(byte)5, 0.5f},
                {(byte)6, 3.25},
                {(byte)7, "Player one"},
                {(byte)8, bytes},
                {(byte)9, new[] {1, 2, 3, 4, 5, 6, 7, 8}},
                {(byte)10, new Hashtable {{(byte)0, 1}, {(byte)1, "a"}}},
                {(byte)11, new[] {1.0f, 2.0f, 3.0f}},
            };
            var typicalEvent = new EventData
            {
                Code = 201,
                Parameters = new Dictionary<byte, object> {{CustomDataKey, values}, {SenderKey, 2}},
            };
            var stream = new MemoryStream();
            Protocol.SerializeEventData(new BinaryWriter(stream), typicalEvent, false);
            return stream.ToArray();
        }

        static byte[] WithHeader(byte[] payload)
        {
            var message = new byte[payload.Length + 2];
            message[0] = 0xF3;
            message[1] = (byte)EgMessageType.Event;
            payload.CopyTo(message, 2);
            return message;
        }

        public static int DispatchThroughPeer(int batches)
        {
            listener.Entries = 0;
            for (int batch = 0; batch < batches; ++batch)
            {
                for (int i = 0; i < MessagesPerBatch; ++i)
                    transport.receiveIncomingCommands(eventMessage);
                while (peer.DispatchIncomingCommands())
                {
                }
            }
            return listener.Entries;
        }

        public static int ReadWithProtocol(int batches)
        {
            int entries = 0;
            for (int batch = 0; batch < batches; ++batch)
            {
                for (int i = 0; i < MessagesPerBatch; ++i)
                {
                    var source = new BinaryReader(new MemoryStream(eventPayload, false));
                    entries += ((Hashtable)Protocol.DeserializeEventData(source)[CustomDataKey]).Count;
                }
            }
            return entries;
        }

        sealed class CountingListener : IParleyPeerListener
        {
            public int Entries;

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
                Entries += ((Hashtable)eventData[CustomDataKey]).Count;
            }
        }
    }
}
