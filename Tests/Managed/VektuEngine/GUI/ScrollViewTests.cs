using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    using GUI = VektuEngine.GUI;

    public class ScrollViewStateTests
    {
        [Test]
        public void ScrollToMovesAsLittleAsBringsTheTargetIntoViewAndAlwaysApplies()
        {
            object[][] cases = {
                new object[] { "already visible", new Rect(20, 20, 10, 10), new Vector2(10, 10) },
                new object[] { "past the right edge", new Rect(55, 20, 10, 10), new Vector2(15, 10) },
                new object[] { "left of the view", new Rect(5, 20, 10, 10), new Vector2(5, 10) },
                new object[] { "below the view", new Rect(20, 55, 10, 10), new Vector2(10, 15) },
                new object[] { "above the view", new Rect(20, 0, 10, 10), new Vector2(10, 0) },
                new object[] { "wider than the view", new Rect(0, 20, 80, 10), new Vector2(20, 10) },
            };
            foreach (object[] c in cases)
            {
                ScrollViewState state = new ScrollViewState();
                state.visibleRect = new Rect(0, 0, 50, 50);
                state.scrollPosition = new Vector2(10, 10);
                state.ScrollTo((Rect)c[1]);
                Assert.AreEqual((Vector2)c[2], state.scrollPosition, (string)c[0]);
                Assert.IsTrue(state.apply, (string)c[0] + " applies");
            }
        }
    }

    // Groups and scroll views in one behaviour's OnGUI, with real events through the GUI manager.
    public class GUIScrollViewTests
    {
        readonly GUIRecorder m_Host;
        readonly GUISkin m_Skin;
        readonly GUIStyle m_HorizontalBar;
        readonly GUIStyle m_VerticalBar;

        public GUIScrollViewTests()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
            GUIUtility.hotControl = 0;
            m_Host = GUIRecorder.Make("views");
            m_Host.useGUILayout = false;
            m_HorizontalBar = new GUIStyle();
            m_HorizontalBar.name = "hbar";
            m_HorizontalBar.fixedHeight = 15;
            m_HorizontalBar.margin = new RectOffset(0, 0, 1, 0);
            m_VerticalBar = new GUIStyle();
            m_VerticalBar.name = "vbar";
            m_VerticalBar.fixedWidth = 15;
            m_VerticalBar.margin = new RectOffset(1, 0, 0, 0);
            GUIStyle hThumb = new GUIStyle();
            hThumb.name = "hbarthumb";
            hThumb.fixedWidth = 10;
            GUIStyle vThumb = new GUIStyle();
            vThumb.name = "vbarthumb";
            vThumb.fixedHeight = 10;
            List<GUIStyle> styles = new List<GUIStyle> { m_HorizontalBar, m_VerticalBar, hThumb, vThumb };
            foreach (string part in new[] { "hbarleftbutton", "hbarrightbutton", "vbarupbutton", "vbardownbutton" })
            {
                GUIStyle button = new GUIStyle();
                button.name = part;
                styles.Add(button);
            }
            GUIStyleProbe.RegisterScript(typeof(GUISkin));
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Skin.customStyles = styles.ToArray();
        }

        void Clean()
        {
            Object.DestroyImmediate(m_Host.gameObject);
            Object.DestroyImmediate(m_Skin);
        }

        // The host runs the body after selecting the test skin.
        void OnGUI(Action body)
        {
            m_Host.onGUI = () =>
            {
                GUI.skin = m_Skin;
                body();
            };
        }

        Vector2 Begin(Rect position, Vector2 scroll, Rect view, bool alwaysH = false, bool alwaysV = false)
        {
            return GUI.BeginScrollView(position, scroll, view, alwaysH, alwaysV, m_HorizontalBar, m_VerticalBar);
        }

        [Test]
        public void BarsShowAsTheContentNeedsThemAndTheClipLosesTheirRoom()
        {
            object[][] cases = {
                // content size, always horizontal, always vertical, clip size, position returned
                new object[] { "exactly as large", new Vector2(100, 100), false, false, new Vector2(100, 100), new Vector2(0, 0) },
                new object[] { "a pixel wider, whose bar makes it too high", new Vector2(101, 100), false, false,
                               new Vector2(84, 84), new Vector2(5, 5) },
                new object[] { "wider only, by one pixel of travel", new Vector2(101, 50), false, false, new Vector2(100, 84),
                               new Vector2(1, 0) },
                new object[] { "higher, whose bar makes it too wide", new Vector2(90, 150), false, false,
                               new Vector2(84, 84), new Vector2(5, 5) },
                new object[] { "small with the vertical bar asked for", new Vector2(50, 50), false, true,
                               new Vector2(84, 100), new Vector2(0, 0) },
                new object[] { "small with the horizontal bar asked for", new Vector2(50, 50), true, false,
                               new Vector2(100, 84), new Vector2(0, 0) },
            };
            foreach (object[] c in cases)
            {
                Vector2 content = (Vector2)c[1];
                Rect clip = new Rect();
                Vector2 returned = new Vector2(-1, -1);
                OnGUI(() =>
                {
                    returned = Begin(new Rect(0, 0, 100, 100), new Vector2(5, 5), new Rect(0, 0, content.x, content.y),
                                     (bool)c[2], (bool)c[3]);
                    clip = GUIClip.topmostRect;
                    GUI.EndScrollView();
                });
                GUIProbe.Repaint();
                Vector2 size = (Vector2)c[4];
                Assert.AreEqual(size, new Vector2(clip.width, clip.height), (string)c[0] + ": the clip");
                Assert.AreEqual((Vector2)c[5], returned, (string)c[0] + ": the position, 0 without a bar");
            }
            Clean();
        }

        [Test]
        public void TheLayoutPassAsksForAsManyIDsAsTheBarsTakeSoLaterControlsKeepTheirs()
        {
            m_Host.useGUILayout = true;
            foreach (Vector2 content in new[] { new Vector2(50, 50), new Vector2(300, 300), new Vector2(300, 50) })
            {
                Dictionary<EventType, int> after = new Dictionary<EventType, int>();
                OnGUI(() =>
                {
                    Begin(new Rect(0, 0, 100, 100), Vector2.zero, new Rect(0, 0, content.x, content.y));
                    GUI.EndScrollView();
                    after[Event.current.type] = GUIUtility.GetControlID(FocusType.Passive);
                });
                GUIProbe.Repaint();
                Assert.AreEqual(after[EventType.Layout], after[EventType.Repaint], "content " + content);
            }
            Clean();
        }

        [Test]
        public void TheContentIsOffsetByTheRoundedScrollAndThePositionReturnedKeepsItsFraction()
        {
            Vector2 returned = Vector2.zero;
            Rect origin = new Rect();
            OnGUI(() =>
            {
                returned = Begin(new Rect(0, 0, 100, 100), new Vector2(0, 10.6f), new Rect(0, 20, 50, 300));
                origin = GUIClip.Unclip(new Rect(0, 0, 0, 0));
                GUI.EndScrollView();
            });
            GUIProbe.Repaint();
            Assert.AreEqual(10.6f, returned.y);
            Assert.AreEqual(-31f, origin.y, "round(-10.6 - 20)");
            Clean();
        }

        [Test]
        public void TheWheelOverTheViewScrollsItAtTheNextBeginAndNowhereElse()
        {
            Vector2 scroll = Vector2.zero;
            bool used = false;
            OnGUI(() =>
            {
                scroll = Begin(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 50, 300));
                GUI.EndScrollView();
                used = Event.current.type == EventType.Used;
            });
            ScrollWheelProbe.Wheel(150, 50, 0, 3);
            Assert.IsFalse(used, "a wheel beside the view is not used");
            ScrollWheelProbe.Wheel(50, 50, 0, 3);
            Assert.IsTrue(used, "a wheel over the view is used");
            Assert.AreEqual(Vector2.zero, scroll, "not through the call that used it");
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 60), scroll, "20 pixels per unit, at the next begin");
            bool wheelKept = false;
            OnGUI(() =>
            {
                scroll = Begin(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 50, 300));
                GUI.EndScrollView(false);
                wheelKept = Event.current.type != EventType.Used;
            });
            ScrollWheelProbe.Wheel(50, 50, 0, 3);
            Assert.IsTrue(wheelKept, "a view that leaves the wheel alone");
            Clean();
        }

        [Test]
        public void ScrollToAppliesEvenWhenNothingMovesAndBringsAControlAtTheBottomFullyIntoView()
        {
            Rect view = new Rect(50, 50, 100, 100);
            Rect content = new Rect(0, 0, 300, 300);
            Vector2 scroll = Vector2.zero;
            Vector2 given = new Vector2(0, 7);
            Action inside = () => GUI.ScrollTo(new Rect(0, 10, 10, 10));
            Rect clip = new Rect();
            OnGUI(() =>
            {
                scroll = Begin(view, given, content);
                clip = GUIClip.topmostRect;
                if (inside != null)
                    inside();
                GUI.EndScrollView();
            });
            GUIProbe.Repaint();
            given = new Vector2(0, 30);
            inside = null;
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 7), scroll, "the stored position wins once over the script's");
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 30), scroll, "then the script's again");

            given = Vector2.zero;
            inside = () => GUI.ScrollTo(new Rect(0, 90, 10, 10));
            GUIProbe.Repaint();
            inside = null;
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 16), scroll, "the bottom at 100 lands at the view's 84");
            Assert.AreEqual(84f, clip.height, "which both bars leave");

            given = Vector2.zero;
            inside = () =>
            {
                GUI.BeginGroup(new Rect(0, 40, 50, 100));
                GUI.ScrollTo(new Rect(0, 50, 10, 10));
                GUI.EndGroup();
            };
            GUIProbe.Repaint();
            inside = null;
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 16), scroll, "a group's local rectangle inside the view");
            Clean();
        }

        [Test]
        public void MovingTheKeyboardFocusScrollsTheInnermostViewToTheControl()
        {
            Vector2 scroll = Vector2.zero;
            int first = 0;
            int second = 0;
            OnGUI(() =>
            {
                scroll = Begin(new Rect(0, 0, 100, 100), scroll, new Rect(0, 0, 300, 300));
                first = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(0, 0, 10, 10));
                second = GUIUtility.GetControlID(FocusType.Keyboard, new Rect(0, 150, 10, 10));
                GUI.EndScrollView();
                if (Event.current.type == EventType.KeyDown)
                    GUIUtility.MoveNextAndScroll(true);
            });
            GUIProbe.Repaint();
            GUIUtility.Internal_SetKeyboardControl(first);
            GUIProbe.Key('a');
            GUIProbe.SendQueuedEvents();
            Assert.AreEqual(second, GUIUtility.keyboardControl, "the focus moved on");
            GUIProbe.Repaint();
            Assert.AreEqual(new Vector2(0, 76), scroll, "the next control's bottom at the view's");
            Clean();
        }

        [Test]
        public void MisusedCallsRaiseTheirErrors()
        {
            Assert.Throws<ArgumentException>(() => GUI.BeginGroup(new Rect(0, 0, 10, 10)), "a group outside OnGUI");
            Assert.Throws<ArgumentException>(
                () => GUI.BeginScrollView(new Rect(0, 0, 10, 10), Vector2.zero, new Rect(0, 0, 5, 5), false, false,
                                          GUIStyle.none, GUIStyle.none, null), "a view outside OnGUI");
            Exception end = null;
            Exception scrollTo = null;
            OnGUI(() =>
            {
                end = LayoutDriver.Raised(() => GUI.EndScrollView());
                scrollTo = LayoutDriver.Raised(() => GUI.ScrollTo(new Rect(0, 0, 1, 1)));
            });
            GUIProbe.Repaint();
            Assert.IsTrue(end is InvalidOperationException, "an end without a begin: " + end);
            Assert.IsTrue(scrollTo is NullReferenceException, "no view to scroll: " + scrollTo);
            Vector2 returned = new Vector2(-1, -1);
            Rect origin = new Rect();
            OnGUI(() =>
            {
                returned = Begin(new Rect(0, 0, 100, 100), new Vector2(float.NaN, float.NaN), new Rect(0, 0, 300, 300));
                origin = GUIClip.Unclip(new Rect(0, 0, 0, 0));
                GUI.EndScrollView();
            });
            GUIProbe.Repaint();
            Assert.AreEqual(Vector2.zero, returned, "a position that is not a number scrolls to the start");
            Assert.AreEqual(new Rect(0, 0, 0, 0), origin, "and the content is not offset by NaN");
            Clean();
        }

        [Test]
        public void AGroupGivesItsControlsLocalCoordinatesAndClipsThem()
        {
            bool clicked = false;
            Rect visible = new Rect();
            OnGUI(() =>
            {
                GUI.BeginGroup(new Rect(10, 20, 50, 50));
                clicked |= GUI.Button(new Rect(0, 0, 10, 10), GUIContent.none, GUIStyle.none);
                visible = GUIClip.topmostRect;
                GUI.EndGroup();
            });
            GUIProbe.Mouse(EventType.MouseDown, 15, 25);
            GUIProbe.Mouse(EventType.MouseUp, 15, 25);
            GUIProbe.SendQueuedEvents();
            Assert.IsTrue(clicked, "the button at the group's corner");
            Assert.AreEqual(new Rect(10, 20, 50, 50), visible, "the group's area");
            clicked = false;
            GUIProbe.Mouse(EventType.MouseDown, 5, 5);
            GUIProbe.Mouse(EventType.MouseUp, 5, 5);
            GUIProbe.SendQueuedEvents();
            Assert.IsFalse(clicked, "the screen's corner is outside the group");
            Clean();
        }
    }
}
