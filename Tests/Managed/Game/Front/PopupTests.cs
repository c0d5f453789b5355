using VektuEngine;
using VektuTesting;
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
