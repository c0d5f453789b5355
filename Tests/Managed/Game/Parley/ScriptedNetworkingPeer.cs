using System.Collections.Generic;
using Brindle.Client.Parley;

namespace GameParleyTests
{
    // A networking peer whose transport connects, disconnects and queues nothing: it records the
    // connects ("address app node"), the disconnects and the operations, and what reaches its
    // external listener; it counts as connected when the test says so.
    internal sealed class ScriptedNetworkingPeer : NetworkingPeer
    {
        public readonly List<string> Connects = new List<string>();
        public readonly List<byte> Operations = new List<byte>();
        public readonly List<Dictionary<byte, object>> Parameters = new List<Dictionary<byte, object>>();
        // "reliable" or "unreliable" and the channel of each operation.
        public readonly List<string> Sends = new List<string>();
        public readonly RecordingListener External;
        public int Disconnects;
        public bool Connected;

        public ScriptedNetworkingPeer() : this(new RecordingListener())
        {
        }

        ScriptedNetworkingPeer(RecordingListener listener) : base(listener, "player", "1.0", ConnectionProtocol.Udp)
        {
            External = listener;
        }

        internal override bool ConnectTransport(string serverAddress, string applicationName, byte node)
        {
            Connects.Add(serverAddress + " " + applicationName + " " + node);
            return true;
        }

        internal override bool TransportConnected
        {
            get { return Connected; }
        }

        internal override void DisconnectTransport()
        {
            ++Disconnects;
        }

        public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                      byte channelId)
        {
            return OpCustom(customOpCode, customOpParameters, sendReliable, channelId, false);
        }

        public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                      byte channelId, bool encrypt)
        {
            Operations.Add(customOpCode);
            Parameters.Add(customOpParameters);
            Sends.Add((sendReliable ? "reliable " : "unreliable ") + channelId);
            return true;
        }
    }
}
