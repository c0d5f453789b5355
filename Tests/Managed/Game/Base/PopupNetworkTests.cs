using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Closing the message box gives up an engine connection, and only on that back end.
    public class PopupNetworkTests
    {
        public PopupNetworkTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Popup)})
                BaseProbe.RegisterRuntimeScript(type);
        }

        [Test]
        public void ClosingOnTheEngineBackEndDisconnects()
        {
            foreach (bool engine in new[] {true, false})
            {
                BaseProbe.BeginNetwork();
                GameObject holder = new GameObject("Loader");
                try
                {
                    Loader loader = holder.AddComponent<Loader>();
                    loader.vektuNetwork = engine;
                    Popup popup = holder.AddComponent<Popup>();
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
                    popup.ShowPopup("Connecting");
                    popup.Close();
                    Assert.AreEqual(!engine, Network.isServer, engine ? "engine" : "realtime");
                }
                finally
                {
                    Network.Disconnect();
                    Application.RegisterLogCallbackThreaded(null);
                    Bs._Loader = null;
                    Object.DestroyImmediate(holder);
                    BaseProbe.EndNetwork();
                }
            }
        }
    }
}
