using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The loader's frame: the menu's Escape, the account's Home, the key capture and the overlay.
    public class LoaderUpdateTests
    {
        public LoaderUpdateTests()
        {
            LoaderFixture.RegisterScripts();
            FrontProbe.RegisterRuntimeScript(typeof(Account));
        }

        static void Frame(Loader loader, params KeyCode[] keys)
        {
            try
            {
                foreach (KeyCode key in keys)
                    FrontProbe.SetKey((int)key, true);
                loader.SendMessage("Update", SendMessageOptions.ReceiverExpected);
            }
            finally
            {
                FrontProbe.ReleaseKeys();
            }
        }

        [Test]
        public void TheCaptureBindsTheNextKeyButNotAClick()
        {
            // keys down in the frame -> bound key, still capturing
            var cases = new object[][]
            {
                new object[] {new[] {KeyCode.F}, KeyCode.F, false},
                new object[] {new[] {KeyCode.Mouse0, KeyCode.F}, KeyCode.None, true},
                new object[] {new KeyCode[0], KeyCode.None, true},
            };
            foreach (object[] c in cases)
            {
                using (var fixture = new LoaderFixture())
                {
                    fixture.loader.capturingKey = true;
                    Frame(fixture.loader, (KeyCode[])c[0]);
                    string keys = string.Join(",", Array.ConvertAll((KeyCode[])c[0], k => k.ToString()));
                    Assert.AreEqual((KeyCode)c[1], fixture.loader.actionKey, keys);
                    Assert.AreEqual((bool)c[2], fixture.loader.capturingKey, keys);
                }
            }
        }

        [Test]
        public void EscapeTogglesTheMenuAndHomeTheAccount()
        {
            using (var fixture = new LoaderFixture())
            {
                GameObject menuHolder = new GameObject("Menu");
                try
                {
                    LoaderGui menu = menuHolder.AddComponent<LoaderGui>();
                    Account account = fixture.holder.AddComponent<Account>();
                    fixture.loader.account = account;
                    // The account closes its window for a player who is not logged in.
                    account.loggedIn = true;
                    Frame(fixture.loader, KeyCode.Escape);
                    Assert.IsFalse(menu.enabled);
                    Frame(fixture.loader, KeyCode.Escape);
                    Assert.IsTrue(menu.enabled);
                    bool before = account.enabled;
                    Frame(fixture.loader, KeyCode.Home);
                    Assert.AreEqual(!before, account.enabled);
                    Frame(fixture.loader);
                    Assert.AreEqual(!before, account.enabled, "no key, no change");
                }
                finally
                {
                    Bs._LoaderGui = null;
                    Object.DestroyImmediate(menuHolder);
                }
            }
        }

        [Test]
        public void TheOverlayShowsItsTextEveryFrame()
        {
            using (var fixture = new LoaderFixture(false))
            {
                GameObject textHolder = new GameObject("Statistics");
                try
                {
                    fixture.loader.statsText = textHolder.AddComponent<GUIText>();
                    fixture.loader.OnLogMessage("broken", "", LogType.Error);
                    Frame(fixture.loader);
                    string text = fixture.loader.statsText.text;
                    Assert.IsTrue(text.StartsWith("FPS ") && text.Contains("  Errors 1  ") && text.EndsWith("  broken\n"), text);
                }
                finally
                {
                    Object.DestroyImmediate(textHolder);
                }
            }
        }
    }
}
