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
    }
}
