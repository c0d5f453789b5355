using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Network
{
    using Network = VektuEngine.Network;

    // This program sets up no input manager, and the network manager and master server interface
    // only inside NetworkProbe.Around: outside it a script's calls report and answer neutrally.
    public class MissingManagerTests
    {
        struct Call
        {
            public string Manager;
            public string Binding;
            public Action Run;

            public Call(string manager, string binding, Action run)
            {
                Manager = manager;
                Binding = binding;
                Run = run;
            }
        }

        static readonly Call[] Calls = {
            new Call("input manager", "Input_CUSTOM_GetKeyDownInt",
                     () => Assert.IsFalse(Input.GetKeyDown(KeyCode.Space))),
            new Call("input manager", "Input_CUSTOM_GetKeyString",
                     () => Assert.IsFalse(Input.GetKey("a"))),
            new Call("input manager", "Input_CUSTOM_GetAxis",
                     () => Assert.AreEqual(0.0f, Input.GetAxis("Horizontal"))),
            new Call("input manager", "Input_CUSTOM_GetButtonUp",
                     () => Assert.IsFalse(Input.GetButtonUp("Fire1"))),
            new Call("input manager", "Input_CUSTOM_GetMouseButtonDown",
                     () => Assert.IsFalse(Input.GetMouseButtonDown(0))),
            new Call("input manager", "Input_Get_Custom_PropMousePosition",
                     () => Assert.AreEqual(Vector3.zero, Input.mousePosition)),
            new Call("input manager", "Input_Get_Custom_PropInputString",
                     () => Assert.AreEqual("", Input.inputString)),
            new Call("input manager", "Input_CUSTOM_INTERNAL_get_compositionCursorPos",
                     () => Assert.AreEqual(Vector2.zero, Input.compositionCursorPos)),
            new Call("input manager", "Input_Set_Custom_PropImeCompositionMode",
                     () => Input.imeCompositionMode = IMECompositionMode.On),
            new Call("network manager", "Network_Get_Custom_PropIsServer",
                     () => Assert.IsFalse(Network.isServer)),
            new Call("network manager", "Network_Get_Custom_PropPeerType",
                     () => Assert.AreEqual(NetworkPeerRole.Unconnected, Network.peerType)),
            new Call("network manager", "Network_Get_Custom_PropConnections",
                     () => Assert.AreEqual(0, Network.connections.Length)),
            new Call("network manager", "Network_CUSTOM_Internal_GetPlayer",
                     () => Assert.AreEqual("-1", Network.player.ToString())),
            new Call("network manager", "Network_CUSTOM_InitializeServer",
                     () => Assert.AreEqual(NetworkConnectionError.StartFailed,
                                           Network.InitializeServer(4, 0, false))),
            new Call("network manager", "Network_CUSTOM_Internal_ConnectToSingleIP",
                     () => Assert.AreEqual(NetworkConnectionError.StartFailed,
                                           Network.Connect("127.0.0.1", 1))),
            new Call("network manager", "Network_CUSTOM_TestConnection",
                     () => Assert.AreEqual(ConnectionTestResult.TestError,
                                           Network.TestConnection(false))),
            new Call("network manager", "Network_CUSTOM_GetLastPing",
                     () => Assert.AreEqual(-1, Network.GetLastPing(Network.player))),
            new Call("network manager", "Network_CUSTOM_Internal_GetTime",
                     () => Assert.AreEqual(0.0, Network.time)),
            new Call("network manager", "Network_Set_Custom_PropProxyIP",
                     () => Network.proxyIP = "10.0.0.1"),
            new Call("network manager", "Network_Get_Custom_PropProxyIP",
                     () => Assert.AreEqual("", Network.proxyIP)),
            new Call("network manager", "Network_CUSTOM_Internal_AllocateViewID",
                     () => Assert.IsTrue(Network.AllocateViewID() == NetworkViewID.unassigned)),
            new Call("network manager", "NetworkPlayer_CUSTOM_Internal_GetLocalPort",
                     () => Assert.AreEqual(0, Network.player.port)),
            new Call("master server interface", "MasterServer_Get_Custom_PropIpAddress",
                     () => Assert.AreEqual("", MasterServer.ipAddress)),
            new Call("master server interface", "MasterServer_Set_Custom_PropPort",
                     () => MasterServer.port = 1234),
            new Call("master server interface", "MasterServer_Get_Custom_PropPort",
                     () => Assert.AreEqual(0, MasterServer.port)),
            new Call("master server interface", "MasterServer_CUSTOM_RequestHostList",
                     () => MasterServer.RequestHostList("game")),
            new Call("master server interface", "MasterServer_CUSTOM_PollHostList",
                     () => Assert.AreEqual(0, MasterServer.PollHostList().Length)),
            new Call("master server interface", "MasterServer_Get_Custom_PropDedicatedServer",
                     () => Assert.IsFalse(MasterServer.dedicatedServer)),
        };

        // Each call answers its neutral value, and reports naming itself and the manager the first
        // time only: a script calling it every frame does not flood the console.
        [Test]
        public void CallsWithoutTheirManagerReportOnceAndAnswerNeutrally()
        {
            foreach (Call call in Calls)
            {
                string first = NetworkProbe.ConsoleOf(call.Run);
                Assert.IsTrue(first.Contains(call.Binding + ": ") &&
                                  first.Contains("without the " + call.Manager),
                              call.Binding + " reported: " + first);
                string again = NetworkProbe.ConsoleOf(call.Run);
                Assert.AreEqual("", again, call.Binding + " again");
            }
        }

        // A script's bad argument is still refused without the manager.
        [Test]
        public void BadKeysRaiseWithoutTheInputManager()
        {
            Assert.Throws<VektuException>(() => Input.GetKeyDown("no such key"));
            Assert.Throws<VektuException>(() => Input.GetKey((KeyCode)100000));
        }

        // A view's scope names a player of the manager; without it no player is found.
        [Test]
        public void AViewsScopeFindsNoPlayerWithoutTheNetworkManager()
        {
            GameObject owner = new GameObject("Viewed");
            try
            {
                NetworkView view = owner.AddComponent<NetworkView>();
                bool found = true;
                string console =
                    NetworkProbe.ConsoleOf(() => found = view.SetScope(default(NetworkPlayer), false));
                Assert.IsFalse(found);
                Assert.IsTrue(console.Contains("not found when setting scope"), console);
            }
            finally
            {
                Object.DestroyImmediate(owner);
            }
        }

        // With the managers present the calls answer theirs and report nothing.
        [Test]
        public void CallsWithTheirManagersReportNothing()
        {
            NetworkProbe.Around(() => {
                string console = NetworkProbe.ConsoleOf(() => {
                    Assert.AreEqual(23466, MasterServer.port);
                    Assert.AreEqual(NetworkPeerRole.Unconnected, Network.peerType);
                    Assert.IsTrue(Network.sendRate > 0.0f);
                });
                Assert.AreEqual("", console);
            });
        }
    }
}
