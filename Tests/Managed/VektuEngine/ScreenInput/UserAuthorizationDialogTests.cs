using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.ScreenInput
{
    // The dialog as the authorization manager shows it: a request for a kind that is not granted
    // (mode 4) waits, the manager adds the dialog at the next GUI pass, and its buttons answer.
    public class UserAuthorizationDialogTests
    {
        const UserAuthorization kNotGranted = (UserAuthorization)4;
        const BindingFlags kPrivate = BindingFlags.NonPublic | BindingFlags.Instance;

        // The manager adds the dialog's script, and the dialog makes its skin, by class name.
        static UserAuthorizationDialogTests()
        {
            ScreenInputProbe.RegisterScript(typeof(UserAuthorizationDialog));
            ScreenInputProbe.RegisterScript(typeof(GUISkin));
        }

        public UserAuthorizationDialogTests()
        {
            ScreenInputProbe.Init();
        }

        static UserAuthorizationDialog[] Dialogs()
        {
            Object[] found = Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog));
            return Array.ConvertAll(found, o => (UserAuthorizationDialog)o);
        }

        static T Field<T>(UserAuthorizationDialog dialog, string name)
        {
            return (T)typeof(UserAuthorizationDialog).GetField(name, kPrivate).GetValue(dialog);
        }

        static int SkinCount()
        {
            return Resources.FindObjectsOfTypeAll(typeof(GUISkin)).Length;
        }

        [Test]
        public void AScreenTooSmallRefusesInStartAndALargeOneCentresTheWindow()
        {
            var cases = new[] {
                new { width = 384, height = 768, refused = true, rect = new Rect() },
                new { width = 1024, height = 154, refused = true, rect = new Rect() },
                new { width = 320, height = 480, refused = true, rect = new Rect() },
                new { width = 385, height = 155, refused = false, rect = new Rect(0, 0, 385, 155) },
                new { width = 1024, height = 768, refused = false, rect = new Rect(320, 307, 385, 155) },
            };
            foreach (var c in cases)
            {
                string screen = c.width + " x " + c.height;
                ScreenInputProbe.SetScreen(c.width, c.height);
                AsyncOperation request = Application.RequestUserAuthorization(kNotGranted);
                try
                {
                    ScreenInputProbe.BeginConsole();
                    ScreenInputProbe.Repaint();
                    string console = ScreenInputProbe.EndConsole();
                    Assert.AreEqual(c.refused, request.isDone, screen);
                    Assert.AreEqual(c.refused, console.Contains("too small"), screen + ": " + console);
                    Assert.IsFalse(Application.HasUserAuthorization(kNotGranted), screen);
                    UserAuthorizationDialog[] dialogs = Dialogs();
                    if (c.refused)
                    {
                        Assert.AreEqual(0, dialogs.Length, screen + ": gone with the answer given in its Start");
                        ScreenInputProbe.Repaint();
                        continue;
                    }
                    Assert.AreEqual(1, dialogs.Length, screen);
                    Assert.AreEqual("UserAuthorizationDialog", dialogs[0].gameObject.name, screen);
                    Assert.AreEqual(HideFlags.Hidden, dialogs[0].gameObject.hideFlags, screen);
                    Assert.AreEqual(c.rect, Field<Rect>(dialogs[0], "m_WindowRect"), screen);
                }
                finally
                {
                    Application.ReplyToUserAuthorizationRequest(false);
                }
            }
        }

        static void AssertOffset(RectOffset expected, RectOffset actual, string what)
        {
            Assert.AreEqual(expected.ToString(), actual.ToString(), what);
        }

        [Test]
        public void TheSkinHoldsTheDialogsLookIsMadeOnceAndGoesWithTheDialog()
        {
            ScreenInputProbe.SetScreen(1024, 768);
            int skins = SkinCount();
            AsyncOperation request = Application.RequestUserAuthorization(kNotGranted);
            try
            {
                for (int pass = 0; pass < 3; pass++)
                    ScreenInputProbe.Repaint();
                Assert.AreEqual(skins + 1, SkinCount(), "one skin for every pass");
                GUISkin skin = Field<GUISkin>(Dialogs()[0], "m_Skin");
                Color text = new Color(0.9f, 0.9f, 0.9f, 1);

                Assert.AreEqual(text, skin.box.normal.textColor, "box");
                AssertOffset(new RectOffset(6, 6, 4, 4), skin.box.padding, "box padding");
                AssertOffset(new RectOffset(6, 6, 6, 6), skin.box.border, "box border");
                AssertOffset(new RectOffset(4, 4, 4, 4), skin.box.margin, "box margin");

                Assert.AreEqual(text, skin.button.normal.textColor, "button");
                Assert.AreEqual(Color.white, skin.button.hover.textColor, "button hover");
                Assert.AreEqual(text, skin.button.active.textColor, "button active");
                AssertOffset(new RectOffset(6, 6, 6, 6), skin.button.border, "button border");
                AssertOffset(new RectOffset(8, 8, 4, 4), skin.button.padding, "button padding");
                AssertOffset(new RectOffset(4, 4, 4, 4), skin.button.margin, "button margin");

                Assert.AreEqual(text, skin.label.normal.textColor, "label");
                AssertOffset(new RectOffset(6, 6, 4, 4), skin.label.padding, "label padding");
                AssertOffset(new RectOffset(4, 4, 4, 4), skin.label.margin, "label margin");
                Assert.AreEqual(TextAnchor.UpperLeft, skin.label.alignment, "label");

                Assert.AreEqual(Color.white, skin.window.normal.textColor, "window");
                AssertOffset(new RectOffset(8, 8, 18, 8), skin.window.border, "window border");
                AssertOffset(new RectOffset(8, 8, 20, 5), skin.window.padding, "window padding");
                Assert.AreEqual(TextAnchor.UpperCentre, skin.window.alignment, "window");
                Assert.AreEqual(new Vector2(0, -18), skin.window.contentOffset, "window");
                // The built-in images are not loaded here: the dialog draws without them.
                Assert.IsNull(skin.window.normal.background, "no window image");
                Assert.IsNull(Field<Texture2D>(Dialogs()[0], "m_Icon"), "no icon");
            }
            finally
            {
                Application.ReplyToUserAuthorizationRequest(false);
            }
            Assert.IsTrue(request.isDone);
            Assert.AreEqual(skins, SkinCount(), "destroyed with the dialog");
        }

        // Presses and releases down a column of the window from the bottom up until the request
        // is answered; the deny button is the bottom row's first control, allow its last.
        static bool ClickColumn(float x, AsyncOperation request)
        {
            for (float y = 307 + 155; y > 307 + 20 && !request.isDone; y -= 2)
            {
                ScreenInputProbe.QueueMouse((int)EventType.MouseDown, x, y);
                ScreenInputProbe.QueueMouse((int)EventType.MouseUp, x, y);
                ScreenInputProbe.SendQueuedEvents();
                if (!request.isDone)
                    ScreenInputProbe.Repaint();
            }
            return request.isDone;
        }

        [Test]
        public void AClickOnAllowGrantsTheRequestAndOnDenyGrantsNothingWhileTheDialogTakesEveryEvent()
        {
            var cases = new[] {
                new { x = 320f + 8 + 4 + 3, mode = kNotGranted, granted = false, button = "deny" },
                // A kind of its own: a grant lasts for the rest of the run.
                new { x = 320f + 385 - 8 - 4 - 3, mode = (UserAuthorization)8, granted = true, button = "allow" },
            };
            ScreenInputProbe.SetScreen(1024, 768);
            foreach (var c in cases)
            {
                GameObject other = new GameObject("other");
                other.AddComponent<GUICounter>();
                AsyncOperation request = Application.RequestUserAuthorization(c.mode);
                try
                {
                    GUICounter.passes = 0;
                    Assert.IsTrue(ClickColumn(c.x, request), c.button + " answers");
                    Assert.AreEqual(0, GUICounter.passes, c.button + ": the dialog alone got the events");
                    Assert.AreEqual(c.granted, Application.HasUserAuthorization(c.mode), c.button);
                    Assert.AreEqual(0, Dialogs().Length, c.button + ": the dialog goes with the answer");
                    ScreenInputProbe.Repaint();
                    Assert.IsTrue(GUICounter.passes > 0, c.button + ": the others get events again");
                }
                finally
                {
                    Application.ReplyToUserAuthorizationRequest(false);
                    Object.DestroyImmediate(other);
                }
            }
        }
    }

    // Counts its GUI passes.
    public class GUICounter : MonoBehaviour
    {
        public static int passes;

        void OnGUI() { passes++; }
    }
}
