using System;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The menu's server page and the realtime server in the test's process: a server button's
    // connection starts once the old one has closed, is left alone by the page until the lobby is
    // joined, which shows the lobby, and a connection the page did not start is closed.
    public class MenuConnectionTests
    {
        [Test]
        public void TheServerPageKeepsOnlyTheConnectionItStarted()
        {
            BaseProbe.RegisterRuntimeScript(typeof(ParleyHandler));
            foreach (Type type in new[] {typeof(Loader), typeof(LoaderGui)})
                BaseProbe.RegisterRuntimeScript(type);
            NetworkingPeer facade = ParleyNetwork.networkingPeer;
            int port = BaseProbe.StartParleyServer();
            Assert.AreNotEqual(0, port, "the server runs");
            facade.masterServerAddress = null;
            var loaderHolder = new GameObject("Loader");
            var menuHolder = new GameObject("Menu");
            var peers = new[] {facade};
            try
            {
                Loader loader = loaderHolder.AddComponent<Loader>();
                loader.servers = new List<string> {"Loopback", "127.0.0.1"};
                loader.vektuNetwork = true;
                LoaderGui menu = menuHolder.AddComponent<LoaderGui>();
                menu.parleyPort = port;
                menu.page = MenuPage.Servers;
                menu.ConnectToParley(0);
                Assert.IsFalse(loader.vektuNetwork, "the realtime back end is chosen");
                ParleyServing.ServeUntil(peers, () =>
                {
                    menu.guiTimer.Update();
                    return ParleyNetwork.connectionState == ConnectionState.Connected;
                }, "the connection");
                menu.LeaveForeignConnection();
                Assert.AreEqual(ConnectionState.Connected, ParleyNetwork.connectionState, "the page's own connection stays");
                ParleyServing.ServeUntil(peers, () => facade.State == PeerState.InLobby, "the lobby");
                Assert.AreEqual(MenuPage.Rooms, menu.page, "the lobby is shown");
                menu.LeaveForeignConnection();
                Assert.AreNotEqual(ConnectionState.Connected, ParleyNetwork.connectionState, "a connection the page no longer waits for is closed");
            }
            finally
            {
                facade.Disconnect();
                ParleyServing.ServeUntil(peers, () => facade.State == PeerState.Idle || facade.PeerState == PeerConnectionState.Disconnected,
                    "the disconnect");
                facade.StopThread();
                facade.State = PeerState.Idle;
                facade.masterServerAddress = null;
                facade.parleyViews.Clear();
                BaseProbe.StopParleyServer();
                Bs._Loader = null;
                Object.DestroyImmediate(menuHolder);
                Object.DestroyImmediate(loaderHolder);
            }
        }
    }
}
