using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The login panel on the menu's server page, pressed through the GUI manager against the web
    // service: in a skin of fixed 100 by 20 controls without padding, its rows stand 20 apart under
    // the page's back button, so each control's place is known.
    public class AccountWindowsTests
    {
        const int ScreenWidth = 800, ScreenHeight = 600;
        const float Row = 20, Column = 100;

        public AccountWindowsTests()
        {
            AccountFixture.RegisterScripts();
            FrontProbe.RegisterRuntimeScript(typeof(GUISkin));
        }

        // A press of the control in the row and column of the server page's window.
        static void Press(int row, int column)
        {
            Vector2 size = LoaderGui.WindowSize(MenuPage.Servers);
            float x = (ScreenWidth - size.x) / 2 + column * Column + Column / 2;
            float y = (ScreenHeight - size.y) / 2 + row * Row + Row / 2;
            FrontProbe.Repaint();
            FrontProbe.SendMouse((int)EventType.MouseDown, x, y);
            FrontProbe.SendMouse((int)EventType.MouseUp, x, y);
        }

        [Test]
        public void TheLoginPanelLogsInAndOpensTheAccount()
        {
            FrontProbe.UseScreen(ScreenWidth, ScreenHeight);
            FrontProbe.UseGUI();
            using (var f = new AccountFixture())
            {
                var holder = new GameObject("Menu");
                try
                {
                    f.loader.skin = AccountFixture.FixedSkin(Column, Row);
                    LoaderGui menu = holder.AddComponent<LoaderGui>();
                    menu.page = MenuPage.Servers;
                    f.loader.buildDate = LoaderGui.DateToStr();
                    f.Serve(() => f.account.siteLoaded, "the site data");
                    f.Settle();
                    f.loader.playerName = "ada";
                    f.loader.playerPassword = "wrong-password";
                    Press(3, 0);
                    Assert.IsNotNull(f.account.loginRequest, "the login button sent the login");
                    f.Settle();
                    Assert.IsFalse(f.account.loggedIn);
                    Assert.IsTrue(f.loader.popup.enabled, "the refusal is shown");
                    f.loader.popup.enabled = false;

                    f.loader.playerPassword = "ada-secret-1";
                    Press(4, 0);
                    Assert.IsTrue(f.loader.AutoLogin, "the toggle under the buttons asks for the automatic login");
                    Press(3, 0);
                    f.Settle();
                    Assert.IsTrue(f.account.loggedIn);
                    Assert.IsFalse(f.account.enabled, "the window waits for the account button");
                    Press(1, 1);
                    Assert.IsTrue(f.account.enabled, "the account button opens the window");
                    Assert.AreEqual(0, f.account.page, "on the chat page");
                    f.account.enabled = false;
                    Press(1, 2);
                    Assert.IsFalse(f.account.loggedIn, "the logout button logs out");
                }
                finally
                {
                    Object.DestroyImmediate(holder);
                }
            }
        }

        static void Tap(string text)
        {
            FrontProbe.Repaint();
            Assert.IsTrue(FrontProbe.TapControl(text, false), "\"" + text + "\" is shown");
        }

        static bool Shown(string text)
        {
            FrontProbe.Repaint();
            return FrontProbe.ControlShown(text);
        }

        // The profile page by taps, the chat page's Profile button asking for one's own name: one's own with its skin buttons, a friend's with the friend
        // row whose change the service keeps, and the skin page of a rank-6 player offering five
        // of the prefab's seven team-2 skins.
        [Test]
        public void TheProfileAndSkinPagesFollowTaps()
        {
            FrontProbe.UseScreen(ScreenWidth, ScreenHeight);
            FrontProbe.UseGUI();
            FrontProbe.RegisterRuntimeScript(typeof(Player));
            using (var f = new AccountFixture())
            {
                var prefab = new GameObject("Soldier");
                try
                {
                    f.loader.skin = AccountFixture.FixedSkin(Column, Row);
                    prefab.SetActiveRecursively(false);
                    prefab.AddComponent<Player>().ctSkins = new Transform[7];
                    f.account.playerPrefab = prefab;
                    f.Serve(() => f.account.siteLoaded, "the site data");
                    f.Settle();
                    f.loader.playerName = "ada";
                    f.loader.playerPassword = "ada-secret-1";
                    f.account.LoginAccount();
                    f.Settle();
                    Assert.IsTrue(f.account.loggedIn);
                    f.account.enabled = true;
                    Assert.AreEqual(0, f.account.page, "the login opens the chat page");
                    Tap("Profile");
                    f.Settle();
                    Assert.IsTrue(Shown("Player ada") && Shown("Friends (1)") && Shown("Team 2"), "one's own profile");
                    Assert.IsTrue(Shown("Send code"), "with the code row");

                    Tap("bob");
                    f.Settle();
                    Assert.IsTrue(Shown("Player bob") && Shown("bob is offline"), "the friend's profile");
                    Assert.IsFalse(Shown("Team 2") || Shown("Send code"), "without one's own rows");
                    Tap("Remove friend");
                    Assert.IsTrue(Shown("Add friend"));
                    f.Settle();
                    Tap("ada");
                    f.Settle();
                    Assert.IsTrue(Shown("Player ada") && Shown("Friends (0)"), "the service kept the removal");

                    Tap("Team 2");
                    Assert.AreEqual(3, f.account.page, "the skin page");
                    Assert.IsTrue(Shown("Skin 5") && !Shown("Skin 6"), "rank 6 leaves two of seven out");
                    Tap("Skin 4");
                    Assert.AreEqual(3, f.account.ownProfile.CT);
                    Assert.AreEqual(1, f.account.page, "back on the profile");
                    Tap("Team 1");
                    Assert.IsFalse(Shown("Skin 1"), "the prefab has no team-1 skins");
                    Tap("Back");
                    Assert.AreEqual(1, f.account.page);
                    Tap("Back");
                    Assert.AreEqual(0, f.account.page, "the profile's back leads to the chat page");
                }
                finally
                {
                    f.account.playerPrefab = null;
                    Object.DestroyImmediate(prefab);
                }
            }
        }
    }
}
