using System;
using VektuEngine;

namespace VektuDemo
{
    // The engine networking demo's roles, from VEKTU_DEMO_NET_ROLE ("server" or "client"),
    // VEKTU_DEMO_NET_PORT and VEKTU_DEMO_NET_PASSWORD: without a role it does nothing.
    public static class NetDemoSettings
    {
        public const int DefaultPort = 25000;

        public static string role
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_ROLE") ?? ""; }
        }

        public static int port
        {
            get
            {
                int port;
                string text = Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_PORT");
                return int.TryParse(text, out port) && port > 0 && port < 65536 ? port : DefaultPort;
            }
        }

        public static string password
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_PASSWORD") ?? ""; }
        }

        // VEKTU_DEMO_NET_SYNC=unreliable: the client's walker streams its transform unreliably
        // rather than reliably in delta mode.
        public static bool unreliable
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_SYNC") == "unreliable"; }
        }

        // VEKTU_DEMO_NET_EXTRA_GROUP: the group of a second walker the client instantiates beside
        // the first (which is in group 0), as far along z as the group's number; -1, none.
        public static int extraWalkerGroup
        {
            get { return Group("VEKTU_DEMO_NET_EXTRA_GROUP"); }
        }

        // VEKTU_DEMO_NET_IGNORED_GROUP: the group the server receives nothing of from its
        // players; -1, none.
        public static int ignoredGroup
        {
            get { return Group("VEKTU_DEMO_NET_IGNORED_GROUP"); }
        }

        static int Group(string variable)
        {
            int group;
            string text = Environment.GetEnvironmentVariable(variable);
            return int.TryParse(text, out group) && group >= 0 && group < 32 ? group : -1;
        }

        // "host:port" of a NAT facilitator: the server hosts with NAT on through it, which the
        // client then joins by the server's GUID; empty for none.
        public static string facilitator
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_FACILITATOR") ?? ""; }
        }

        // "host:port" of a relay proxy that both the server and the client go through; empty
        // for none.
        public static string proxy
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_PROXY") ?? ""; }
        }

        // "host:port" of a master server the server registers with and the client finds it
        // through; empty when the client connects to the port directly.
        public static string masterServer
        {
            get { return Environment.GetEnvironmentVariable("VEKTU_DEMO_NET_MASTER") ?? ""; }
        }
    }

    // The network level's host or guest: the server listens and quits when its player leaves;
    // the client connects and instantiates the walker, whose script does the rest. With a master
    // server the server registers its game there and the client joins the game it lists.
    public class NetDemo : MonoBehaviour
    {
        const string GameType = "Vektu Demo";
        const string GameName = "Demo Net Game";
        const float RequestEverySeconds = 0.5f;

        public GameObject walker;
        public GameObject unreliableWalker;

        // Set once the server is leaving, whose walkers then go with the level.
        public static bool quitting;

        bool m_QuitNextFrame;

        bool m_Searching;
        float m_LastRequest;

        void Start()
        {
            if (!UseMasterServer() || !UseServices())
                return;
            string role = NetDemoSettings.role;
            if (role == "server")
                StartServer();
            else if (role == "client")
                StartClient();
            else if (role.Length > 0)
                Fail("NetDemo: VEKTU_DEMO_NET_ROLE is neither server nor client but '" + role + "'");
        }

        void StartServer()
        {
            Network.incomingPassword = NetDemoSettings.password;
            bool useNat = NetDemoSettings.facilitator.Length > 0;
            NetworkConnectionError error = Network.InitializeServer(4, NetDemoSettings.port, useNat);
            if (error != NetworkConnectionError.NoError)
            {
                Fail("NetDemo: the server did not start (" + error + ")");
                return;
            }
            Debug.Log("NetDemo: server listening on port " + NetDemoSettings.port);
            if (NetDemoSettings.masterServer.Length > 0)
                MasterServer.RegisterHost(GameType, GameName, "a walker");
        }

        void StartClient()
        {
            if (NetDemoSettings.masterServer.Length > 0)
            {
                m_Searching = true;
                RequestHosts();
                return;
            }
            NetworkConnectionError error =
                Network.Connect("127.0.0.1", NetDemoSettings.port, NetDemoSettings.password);
            if (error != NetworkConnectionError.NoError)
                Fail("NetDemo: the client did not connect (" + error + ")");
        }

        // Points the master server interface at the master server named, if any; false when the
        // name is not host:port.
        bool UseMasterServer()
        {
            string host;
            int port;
            if (!SplitService("VEKTU_DEMO_NET_MASTER", NetDemoSettings.masterServer, out host, out port))
                return false;
            if (host.Length == 0)
                return true;
            MasterServer.ipAddress = host;
            MasterServer.port = port;
            return true;
        }

        // Points the network at the facilitator and the proxy named, if any; false when a name
        // is not host:port.
        bool UseServices()
        {
            string host;
            int port;
            if (!SplitService("VEKTU_DEMO_NET_FACILITATOR", NetDemoSettings.facilitator, out host, out port))
                return false;
            if (host.Length > 0)
            {
                Network.natFacilitatorIP = host;
                Network.natFacilitatorPort = port;
            }
            if (!SplitService("VEKTU_DEMO_NET_PROXY", NetDemoSettings.proxy, out host, out port))
                return false;
            if (host.Length > 0)
            {
                Network.useProxy = true;
                Network.proxyIP = host;
                Network.proxyPort = port;
            }
            return true;
        }

        // "host:port" into its parts; an empty text gives an empty host. False, after saying so,
        // when the text is not host:port.
        static bool SplitService(string variable, string text, out string host, out int port)
        {
            host = "";
            port = 0;
            if (text.Length == 0)
                return true;
            int colon = text.LastIndexOf(':');
            if (colon <= 0 || !int.TryParse(text.Substring(colon + 1), out port))
            {
                Fail("NetDemo: " + variable + " is not host:port but '" + text + "'");
                return false;
            }
            host = text.Substring(0, colon);
            return true;
        }

        void OnServerInitialized(NetworkPlayer player)
        {
            Debug.Log("NetDemo server: initialized as player " + player);
        }

        void RequestHosts()
        {
            m_LastRequest = Time.time;
            MasterServer.RequestHostList(GameType);
        }

        // The server may not have registered yet: the client asks again until it lists the game.
        void Update()
        {
            // A frame after its player left: what the player destroyed just before it left goes
            // at the end of the frame that heard of it, while the server still plays.
            if (m_QuitNextFrame)
            {
                quitting = true;
                Application.Quit();
                return;
            }
            if (m_Searching && Time.time - m_LastRequest > RequestEverySeconds)
                RequestHosts();
        }

        void OnMasterServerEvent(MasterServerEvent message)
        {
            if (message == MasterServerEvent.RegistrationAccepted)
                Debug.Log("NetDemo server: registered \"" + GameName + "\" with the master server");
            if (message != MasterServerEvent.HostListReceived || !m_Searching)
                return;
            foreach (HostData host in MasterServer.PollHostList())
            {
                if (host.gameName != GameName)
                    continue;
                m_Searching = false;
                Debug.Log("NetDemo client: found \"" + host.gameName + "\" at " + string.Join(",", host.ip) +
                          ":" + host.port + " with " + host.connectedPlayers + " of " + host.playerLimit +
                          " players");
                if (host.useNat && host.guid.Length > 0)
                    Debug.Log("NetDemo client: joining \"" + host.gameName + "\" by its GUID through the facilitator");
                NetworkConnectionError error = Network.Connect(host, NetDemoSettings.password);
                if (error != NetworkConnectionError.NoError)
                    Fail("NetDemo: the client did not connect (" + error + ")");
                return;
            }
        }

        void OnConnectedToServer()
        {
            Debug.Log("NetDemo client: connected as player " + Network.player);
            GameObject kind = NetDemoSettings.unreliable ? unreliableWalker : walker;
            Network.Instantiate(kind, Vector3.zero, Quaternion.identity, 0);
            int extra = NetDemoSettings.extraWalkerGroup;
            if (extra < 0)
                return;
            // Its place tells it apart on the server.
            Network.Instantiate(kind, new Vector3(0, 0, extra), Quaternion.identity, extra);
            Debug.Log("NetDemo client: instantiated a second walker in group " + extra + " at z=" + extra);
        }

        void OnPlayerConnected(NetworkPlayer player)
        {
            int ignored = NetDemoSettings.ignoredGroup;
            if (ignored < 0)
                return;
            Network.SetReceivingEnabled(player, ignored, false);
            Debug.Log("NetDemo server: receiving nothing of group " + ignored + " from player " + player);
        }

        // Its own leave and a lost server alike.
        void OnDisconnectedFromServer(NetworkDisconnection info)
        {
            if (NetDemoSettings.role == "client")
                Debug.Log("NetDemo client: disconnected (" + info + ")");
        }

        void OnFailedToConnect(NetworkConnectionError error)
        {
            Fail("NetDemo client: could not connect (" + error + ")");
        }

        void OnPlayerDisconnected(NetworkPlayer player)
        {
            Debug.Log("NetDemo server: player " + player + " left, quitting");
            m_QuitNextFrame = true;
        }

        static void Fail(string message)
        {
            Debug.LogError(message);
            Application.Quit();
        }
    }
}
