using System.Collections.Generic;
using Brindle.Client.Parley;

namespace GameParleyTests
{
    // A load-balancing peer that records the operations it is asked to queue instead of queuing
    // them, and the listener lines its operations write.
    internal sealed class RecordingPeer : LoadbalancingPeer
    {
        internal sealed class Operation
        {
            public byte Code;
            public Dictionary<byte, object> Parameters;
            public bool Reliable;
            public byte Channel;
            public bool Encrypt;
        }

        public readonly List<Operation> Operations = new List<Operation>();
        public readonly RecordingListener Lines;

        public RecordingPeer() : this(new RecordingListener())
        {
        }

        RecordingPeer(RecordingListener listener) : base(listener, ConnectionProtocol.Udp)
        {
            Lines = listener;
        }

        public Operation Last
        {
            get { return Operations[Operations.Count - 1]; }
        }

        public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                      byte channelId)
        {
            return OpCustom(customOpCode, customOpParameters, sendReliable, channelId, false);
        }

        public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                      byte channelId, bool encrypt)
        {
            Operations.Add(new Operation
            {
                Code = customOpCode,
                Parameters = customOpParameters,
                Reliable = sendReliable,
                Channel = channelId,
                Encrypt = encrypt,
            });
            return true;
        }
    }

    // Every debug line as "Level: text", the statuses, responses and events.
    internal sealed class RecordingListener : IParleyPeerListener
    {
        public readonly List<string> Debug = new List<string>();
        public readonly List<StatusCode> Statuses = new List<StatusCode>();
        public readonly List<OperationResponse> Responses = new List<OperationResponse>();
        public readonly List<EventData> Events = new List<EventData>();

        public void DebugReturn(DebugLevel level, string message)
        {
            Debug.Add(level + ": " + message);
        }

        public void OnOperationResponse(OperationResponse operationResponse)
        {
            Responses.Add(operationResponse);
        }

        public void OnStatusChanged(StatusCode statusCode)
        {
            Statuses.Add(statusCode);
        }

        public void OnEvent(EventData eventData)
        {
            Events.Add(eventData);
        }
    }
}
