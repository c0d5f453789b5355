using System;
using System.Collections.Generic;
using System.Text;

namespace Brindle.Client.Parley
{
    // The HTTP transport: every operation is one web request whose body is a message, and every
    // answer's body is one message (or nothing, when nothing waited on the server). The handshake
    // request's answer is the peer ID that every later request names. Everything happens on the
    // game thread: operations start their requests at once, dispatching takes the finished ones,
    // strictly in the order they were started.
    internal sealed class HttpBase : PeerBase
    {
        internal const string HandshakeParameters = "?init";
        internal const string PeerIdParameterPrefix = "?pid=";
        // The text of a GUID: 32 hexadecimal digits grouped 8-4-4-4-12 by hyphens.
        const int PeerIdLength = 36;

        internal static readonly string EmptyPeerId = Guid.Empty.ToString();

        // Started and not yet taken, oldest first.
        internal readonly List<IWebRequest> requests = new List<IWebRequest>();
        // The engine's downloads; tests choose when their requests finish.
        internal Func<string, byte[], IWebRequest> StartWebRequest = (uri, body) => new WwwWebRequest(uri, body);
        internal string UrlParameters = "";
        string peerId = EmptyPeerId;

        internal HttpBase(IParleyPeerListener listener) : base(listener, 0)
        {
            CountPeer();
            UsedProtocol = ConnectionProtocol.Http;
        }

        internal override string PeerID
        {
            get { return peerId; }
        }

        internal override void InitPeerBase()
        {
            base.InitPeerBase();
            DropRequests();
        }

        internal override bool Connect(string serverAddress, string applicationId, byte node)
        {
            if (peerConnectionState != PeerConnectionState.Disconnected)
            {
                ReportDebug(DebugLevel.Warning, "Connect ignored: the peer is " + peerConnectionState + ".");
                return false;
            }
            InitPeerBase();
            peerConnectionState = PeerConnectionState.Connecting;
            ServerAddress = serverAddress;
            peerId = EmptyPeerId;
            UrlParameters = HandshakeParameters;
            Request(null);
            return true;
        }

        internal string GetRequestUri()
        {
            return ServerAddress + UrlParameters;
        }

        // A POST carrying the body, or a GET without one.
        internal void Request(byte[] body)
        {
            string uri = GetRequestUri();
            ReportDebug(DebugLevel.Info, "Requesting " + uri + " with " + (body == null ? 0 : body.Length) + " bytes.");
            requests.Add(StartWebRequest(uri, body));
        }

        // No request is ever left waiting: the connection's requests end with it.
        void DropRequests()
        {
            foreach (IWebRequest request in requests)
                request.Dispose();
            requests.Clear();
        }

        // In any state, once a server address is known; encrypted when asked, as on the other
        // transports.
        internal override bool EnqueueOperation(Dictionary<byte, object> parameters, byte opCode, bool sendReliable,
                                                byte channelId, bool encrypt, EgMessageType messageType)
        {
            if (ServerAddress == null)
            {
                ReportDebug(DebugLevel.Error, "Cannot send an operation before the peer connected to a server.");
                ReportStatus(StatusCode.SendFailed);
                return false;
            }
            byte[] message = SerializeOperationToMessage(parameters, opCode, encrypt, messageType);
            Request(message);
            ByteCountLastOperation = message.Length;
            BytesOut += message.Length;
            if (TrafficStatsEnabled)
            {
                TrafficStatsOutgoing.CountReliableOpCommand(message.Length);
                TrafficStatsGameLevel.CountOperation(message.Length);
            }
            return true;
        }

        internal override byte[] SerializeOperationToMessage(Dictionary<byte, object> parameters, byte opCode,
                                                             bool encrypt, EgMessageType messageType)
        {
            return SerializeAfterTemplate(MessageHeader, parameters, opCode, encrypt, messageType);
        }

        internal override bool DispatchIncomingCommands()
        {
            while (CheckResult())
            {
            }
            RunQueuedActions();
            return false;
        }

        // Takes the oldest request once it is done; false when there is none to take.
        internal bool CheckResult()
        {
            if (requests.Count == 0 || !requests[0].IsDone)
                return false;
            IWebRequest request = requests[0];
            requests.RemoveAt(0);
            string error = request.Error;
            byte[] body = error == null ? request.Bytes : null;
            request.Dispose();
            if (error != null)
                EndWithFailure("A request to " + ServerAddress + " failed: " + error);
            else
                receiveIncomingCommands(body);
            return true;
        }

        internal override void receiveIncomingCommands(byte[] inBuff)
        {
            if (inBuff == null)
            {
                ReportDebug(DebugLevel.Error, "Received no body to read.");
                return;
            }
            TimestampOfLastSocketReceive = LocalMsTimestampDelegate();
            BytesIn += inBuff.Length;
            if (TrafficStatsEnabled)
                ++TrafficStatsIncoming.TotalPacketCount;
            if (peerConnectionState == PeerConnectionState.Connecting)
            {
                TakeHandshakeAnswer(inBuff);
                return;
            }
            if (inBuff.Length == 0)
                return;
            EnqueueActionForDispatch(() => {
                ByteCountCurrentDispatch = inBuff.Length;
                DeserializeMessageAndCallback(inBuff);
            });
        }

        // The answer goes into every later request's URI: only a GUID's text is taken.
        void TakeHandshakeAnswer(byte[] answer)
        {
            string text = Encoding.UTF8.GetString(answer);
            Guid parsed;
            if (answer.Length != PeerIdLength || !Guid.TryParseExact(text, "D", out parsed))
            {
                EndWithFailure("The server's handshake answer of " + answer.Length + " bytes is not a peer ID.");
                return;
            }
            peerId = text;
            UrlParameters = PeerIdParameterPrefix + peerId;
            peerConnectionState = PeerConnectionState.Connected;
            EnqueueActionForDispatch(InitCallback);
        }

        // The error, 1026, then the reset with 1025, all in this dispatch; the requests still
        // waiting belonged to the failed connection.
        void EndWithFailure(string reason)
        {
            DropRequests();
            if (DebugOut >= DebugLevel.Error)
                EnqueueDebugReturn(DebugLevel.Error, reason);
            EnqueueStatusCallback(StatusCode.ReceiveFailed);
            EnqueueActionForDispatch(ResetAsDisconnected);
        }

        internal override bool SendOutgoingCommands()
        {
            return false;
        }

        internal override void FetchServerTimestamp()
        {
        }

        // Ends the connection on this side: HTTP has nothing to tell the server. The waiting
        // requests are dropped; the next dispatch resets the peer and gives 1025.
        internal override void Disconnect()
        {
            if (peerConnectionState == PeerConnectionState.Disconnected ||
                peerConnectionState == PeerConnectionState.Disconnecting)
                return;
            ReportDebug(DebugLevel.All, "Disconnecting from " + ServerAddress + ".");
            DropRequests();
            peerConnectionState = PeerConnectionState.Disconnecting;
            EnqueueActionForDispatch(ResetAsDisconnected);
        }

        internal override void StopConnection()
        {
            Disconnect();
        }
    }
}
