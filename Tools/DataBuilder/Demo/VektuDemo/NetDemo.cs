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
    }

    // The network level's host or guest: the server listens and quits when its player leaves;
    // the client connects and instantiates the walker, whose script does the rest.
    public class NetDemo : MonoBehaviour
    {
        public GameObject walker;

        void Start()
        {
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
            NetworkConnectionError error = Network.InitializeServer(4, NetDemoSettings.port, false);
            if (error != NetworkConnectionError.NoError)
            {
                Fail("NetDemo: the server did not start (" + error + ")");
                return;
            }
            Debug.Log("NetDemo: server listening on port " + NetDemoSettings.port);
        }

        void StartClient()
        {
            NetworkConnectionError error =
                Network.Connect("127.0.0.1", NetDemoSettings.port, NetDemoSettings.password);
            if (error != NetworkConnectionError.NoError)
                Fail("NetDemo: the client did not connect (" + error + ")");
        }

        void OnConnectedToServer()
        {
            Debug.Log("NetDemo client: connected as player " + Network.player);
            Network.Instantiate(walker, Vector3.zero, Quaternion.identity, 0);
        }

        void OnFailedToConnect(NetworkConnectionError error)
        {
            Fail("NetDemo client: could not connect (" + error + ")");
        }

        void OnPlayerDisconnected(NetworkPlayer player)
        {
            Debug.Log("NetDemo server: player " + player + " left, quitting");
            Application.Quit();
        }

        static void Fail(string message)
        {
            Debug.LogError(message);
            Application.Quit();
        }
    }
}
