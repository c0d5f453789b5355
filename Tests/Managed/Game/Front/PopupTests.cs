using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The message box: shown by a message, replaced by the next, hidden by its close button, which
    // also gives up the menu's way into a match.
    public class PopupTests
    {
        public PopupTests()
        {
            LoaderFixture.RegisterScripts();
            FrontProbe.RegisterRuntimeScript(typeof(GUISkin));
        }

        [Test]
        public void TheLastMessageShowsAndOneCloseHidesIt()
        {
            using (var fixture = new LoaderFixture())
            {
                Popup popup = fixture.holder.AddComponent<Popup>();
                popup.ShowPopup("first");
                popup.ShowPopup("second");
                Assert.IsTrue(popup.enabled);
                Assert.AreEqual("second", popup.text);
                popup.Close();
                Assert.IsFalse(popup.enabled);
                Assert.IsNull(popup.text);
            }
        }

        [Test]
        public void ClosingInTheMenuDropsItsPendingStepsAndDownload()
        {
            using (var fixture = new LoaderFixture())
            {
                GameObject menuHolder = new GameObject("Menu");
                try
                {
                    LoaderGui menu = menuHolder.AddComponent<LoaderGui>();
                    menu.download = new WWW("http://127.0.0.1:9/maps/yard.bundle");
                    fixture.loader.timer.AddMethod(() => { });
                    Popup popup = fixture.holder.AddComponent<Popup>();
                    popup.ShowPopup("Downloading");
                    popup.Close();
                    Assert.IsNull(menu.download);
                    Assert.AreEqual(0, fixture.loader.timer.Count);
                }
                finally
                {
                    Bs._LoaderGui = null;
                    Object.DestroyImmediate(menuHolder);
                }
            }
        }

        // The box drawn by the GUI manager, centred, its close button first in a window without
        // padding.
        [Test]
        public void ItsCloseButtonHidesTheBox()
        {
            const int Width = 480, Height = 320;
            FrontProbe.UseScreen(Width, Height);
            FrontProbe.UseGUI();
            using (var fixture = new LoaderFixture(false))
            {
                GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
                skin.button = new GUIStyle {fixedWidth = 100, fixedHeight = 20, stretchWidth = false};
                skin.button.margin = new RectOffset(0, 0, 0, 0);
                skin.window = new GUIStyle();
                fixture.loader.skin = skin;
                Popup popup = fixture.holder.AddComponent<Popup>();
                popup.ShowPopup("Connection lost");
                FrontProbe.Repaint();
                Assert.IsTrue(popup.enabled, "drawing leaves it shown");
                float x = (Width - Popup.Width) / 2 + 10, y = (Height - Popup.Height) / 2 + 10;
                FrontProbe.SendMouse((int)EventType.MouseDown, x, y);
                FrontProbe.SendMouse((int)EventType.MouseUp, x, y);
                Assert.IsFalse(popup.enabled);
                Assert.IsNull(popup.text);
            }
        }

        [Test]
        public void ClosingInAMatchOnlyHides()
        {
            using (var fixture = new LoaderFixture())
            {
                fixture.loader.timer.AddMethod(() => { });
                Popup popup = fixture.holder.AddComponent<Popup>();
                popup.ShowPopup("Kicked");
                popup.Close();
                Assert.IsFalse(popup.enabled);
                Assert.AreEqual(1, fixture.loader.timer.Count, "the match's steps stay");
            }
        }
    }
}
