using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using EngineGUI = VektuEngine.GUI;

namespace VektuTests.GUI
{
    // Windows declared by real behaviours, driven by queued events through the GUI manager.
    public class GUIWindowTests : WindowFixture
    {
        static readonly Rect s_Left = new Rect(0, 0, 40, 40);
        static readonly Rect s_Right = new Rect(20, 20, 40, 40);

        // Windows 1 at s_Left and 2 at s_Right, overlapping at (20..40, 20..40), without frames.
        void TwoWindows(EngineGUI.WindowFunction first = null, EngineGUI.WindowFunction second = null)
        {
            Host(() =>
            {
                EngineGUI.Window(1, s_Left, first ?? Noting("w1"), "one", GUIStyle.none);
                EngineGUI.Window(2, s_Right, second ?? Noting("w2"), "two", GUIStyle.none);
            });
        }

        [Test]
        public void AWindowIsRecordedPerIDNewOnesGoToTheBackAndUndeclaredOnesAreDropped()
        {
            bool declareSecond = true;
            Rect returned = new Rect();
            Host(() =>
            {
                returned = EngineGUI.Window(1, s_Left, Noting("w1"), new GUIContent("one", "tip"), GUIStyle.none);
                if (declareSecond)
                    EngineGUI.Window(2, s_Right, Noting("w2"), "two", GUIStyle.none);
            });
            Assert.AreSequenceEqual(new[] { "host Layout", "w1 Layout", "w2 Layout", "host MouseUp" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, 200, 200)),
                                    "the layout pass runs every declared window");
            Assert.AreEqual(s_Left, returned);
            Assert.AreEqual("1:0 2:1", Depths(), "a new window goes to the back");
            EngineGUI._Window first = Windows[1];
            Assert.AreEqual("one", first.title.text);
            Assert.AreEqual("tip", first.title.tooltip);
            Assert.IsTrue(first.forceRect, "EngineGUI.Window keeps its rectangle in the layout");

            declareSecond = false;
            Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, 200, 200));
            Assert.AreSequenceEqual(new[] { 1 }, new List<int>(Windows.Keys), "dropped at the layout pass");
            Assert.IsTrue(ReferenceEquals(first, Windows[1]), "the declared one is kept");

            declareSecond = true;
            Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, 200, 200));
            Assert.AreEqual("1:0 2:1", Depths(), "declared again: a new window at the back");
            Windows[1].depth = 5;
            Press(200, 200);
            Assert.AreEqual("2:0 1:1", Depths(), "the new window marked the order changed");
            Clean();
        }

        [Test]
        public void APressFocusesAndRaisesOnlyTheFrontWindowUnderItBeforeTheBehaviours()
        {
            TwoWindows();
            Tick();
            Assert.AreSequenceEqual(new[] { "host Layout", "w1 Layout", "w2 Layout", "w1 MouseDown", "host MouseDown" },
                                    Press(30, 30), "the overlap: the front window only");
            Assert.AreEqual(1, EngineGUI.focusedWindow);
            Assert.AreEqual("1:0 2:1", Depths());

            Assert.IsTrue(Press(50, 50).Contains("w2 MouseDown"), "the back window's own part");
            Assert.AreEqual(2, EngineGUI.focusedWindow);
            Assert.AreEqual("2:0 1:1", Depths(), "the pressed window at the front, the others in order");
            List<string> overlap = Press(30, 30);
            Assert.IsTrue(overlap.Contains("w2 MouseDown") && !overlap.Contains("w1 MouseDown"),
                          "now in front: " + string.Join(", ", overlap.ToArray()));

            Assert.AreSequenceEqual(new[] { "host Layout", "w1 Layout", "w2 Layout", "host MouseDown" },
                                    Press(100, 100), "no window under the press");
            Assert.AreEqual(-1, EngineGUI.focusedWindow, "a press outside every window drops the focus");
            Clean();
        }

        [Test]
        public void AWindowThatUsesThePressEndsTheWalk()
        {
            TwoWindows(null, Noting("w2", id => Event.current.Use()));
            Tick();
            Assert.AreSequenceEqual(new[] { "host Layout", "w1 Layout", "w2 Layout", "w2 MouseDown" }, Press(50, 50));
            Clean();
        }

        [Test]
        public void KeysGoToTheFocusedWindowOnly()
        {
            int focus = 0;
            TwoWindows();
            GUIRecorder host = Host(() =>
            {
                if (focus > 0)
                    EngineGUI.FocusWindow(focus);
                else if (focus < 0)
                    EngineGUI.UnfocusWindow();
                focus = 0;
            }, 2);
            Tick();
            Press(50, 50);
            List<string> keys = Dispatch(() => GUIProbe.Key('a'));
            Assert.IsTrue(keys.Contains("w2 KeyDown") && !keys.Contains("w1 KeyDown"), string.Join(", ", keys.ToArray()));
            focus = 1;
            Tick();
            keys = Dispatch(() => GUIProbe.Key('a'));
            Assert.IsTrue(keys.Contains("w1 KeyDown") && !keys.Contains("w2 KeyDown"), "FocusWindow(1)");
            focus = -1;
            Tick();
            keys = Dispatch(() => GUIProbe.Key('a'));
            Assert.IsFalse(keys.Contains("w1 KeyDown") || keys.Contains("w2 KeyDown"), "unfocused: no window");
            Assert.IsTrue(host != null);
            Clean();
        }

        [Test]
        public void TheLayoutKeepsAWindowAtItsRectangleAndTheRepaintDrawsBackToFront()
        {
            Rect placed = new Rect();
            bool[] keyboardFocus = new bool[3];
            TwoWindows(Noting("w1", id =>
            {
                Rect r = GUILayoutUtility.GetRect(10, 10000, 10, 10);
                if (Event.current.type == EventType.Repaint)
                {
                    placed = r;
                    keyboardFocus[1] = GUIStyle.drawKeyboardFocus;
                }
            }), Noting("w2", id => keyboardFocus[2] = GUIStyle.drawKeyboardFocus));
            Tick();
            Press(50, 50);
            Assert.AreSequenceEqual(new[] { "host Layout", "w1 Layout", "w2 Layout", "host Repaint", "w1 Repaint",
                                            "w2 Repaint" },
                                    RepaintCalls(), "back to front after the behaviour");
            Assert.AreEqual(new Rect(0, 0, 40, 10), placed, "forced to the window's width, in its own space");
            Assert.IsFalse(keyboardFocus[1], "keyboard focus is drawn only in the focused window");
            Assert.IsTrue(keyboardFocus[2]);
            Assert.IsTrue(GUIStyle.drawKeyboardFocus, "and everywhere outside windows");
            Assert.IsTrue(GUIProbe.MouseUsed(), "the pointer over a window");
            Press(100, 100);
            RepaintCalls();
            Assert.IsFalse(GUIProbe.MouseUsed(), "the pointer over no window");
            Clean();
        }

        [Test]
        public void AWindowDeclaredInsideAWindowFunctionIsKeptAndDrawn()
        {
            Host(() => EngineGUI.Window(1, s_Left, Noting("w1", id =>
                EngineGUI.Window(2, s_Right, Noting("inner"), "", GUIStyle.none)), "", GUIStyle.none));
            string console = GUIProbe.Console(() => Tick());
            Assert.IsFalse(console.Contains("Exception"), console);
            Assert.IsTrue(Windows.ContainsKey(2), "kept past the layout pass that declared it");
            Assert.IsTrue(RepaintCalls().Contains("inner Repaint"), "and drawn");
            Clean();
        }

        [Test]
        public void AThrowingWindowFunctionStillPopsItsClipAndRestoresTheState()
        {
            Vector2 secondOrigin = new Vector2(-1, -1);
            bool otherException = false;
            TwoWindows(Noting("w1", id =>
            {
                if (otherException)
                    throw new InvalidOperationException("thrown in a window");
                GUIUtility.ExitGUI();
            }), Noting("w2", id => secondOrigin = GUIUtility.GUIToScreenPoint(Vector2.zero)));
            Tick();
            Press(50, 50);
            string console = GUIProbe.Console(() => RepaintCalls());
            Assert.AreEqual(new Vector2(20, 20), secondOrigin, "the next window's clip is its own");
            Assert.IsFalse(console.Contains("ExitGUIException"), console);
            Assert.IsNull(EngineGUI._Window.current);
            Assert.IsTrue(GUIStyle.drawKeyboardFocus);

            otherException = true;
            console = GUIProbe.Console(() => Press(10, 10));
            Assert.IsTrue(console.Contains("thrown in a window"), console);
            Assert.IsNull(EngineGUI._Window.current, "no window left running");
            Assert.IsTrue(GUIStyle.drawKeyboardFocus);
            otherException = false;
            secondOrigin = Vector2.zero;
            RepaintCalls();
            Assert.AreEqual(new Vector2(20, 20), secondOrigin, "the windows still work");
            Clean();
        }

        [Test]
        public void FrontAndBackRequestsMoveBeyondEveryDepthAndUnknownIDsAreLogged()
        {
            Action request = null;
            Host(() =>
            {
                foreach (int id in new[] { 1, 2, 3 })
                    EngineGUI.Window(id, new Rect(id * 50, 0, 40, 40), Noting("w" + id), "", GUIStyle.none);
                if (request != null)
                    request();
                request = null;
            });
            Tick();
            Windows[1].depth = 1;
            Windows[2].depth = 2;
            Windows[3].depth = 3;
            request = () => EngineGUI.BringWindowToFront(3);
            Tick();
            Assert.AreEqual(-1, Windows[3].depth, "every depth positive");
            request = () => EngineGUI.BringWindowToBack(1);
            Tick();
            Assert.AreEqual(3, Windows[1].depth);
            Press(300, 300);
            Assert.AreEqual("3:0 2:1 1:2", Depths(), "the next press renumbers them");
            request = () =>
            {
                EngineGUI.BringWindowToFront(99);
                EngineGUI.DragWindow();
            };
            string console = GUIProbe.Console(() => Tick());
            Assert.IsTrue(console.Contains("no GUI window with the ID 99"), console);
            Assert.IsTrue(console.Contains("only from inside its window function"), console);
            Assert.AreEqual("3:0 2:1 1:2", Depths(), "nothing changed");
            Clean();
        }

        [Test]
        public void ANamedControlInAWindowRecordsItAndFocusingTheControlFocusesTheWindow()
        {
            bool focusByName = false;
            TwoWindows(null, Noting("w2", id =>
            {
                GUIUtility.SetNextKeyboardFocusName("field");
                GUIUtility.GetControlID(FocusType.Keyboard);
            }));
            Host(() =>
            {
                GUIUtility.SetNextKeyboardFocusName("outside");
                GUIUtility.GetControlID(FocusType.Keyboard);
                if (focusByName)
                    GUIUtility.MoveKeyboardFocus("field");
            }, 2);
            Tick();
            Assert.AreEqual(2, IDList.GetNamedControl("field").windowID);
            Assert.AreEqual(-1, IDList.GetNamedControl("outside").windowID);
            focusByName = true;
            Tick();
            Assert.AreEqual(2, EngineGUI.focusedWindow);
            Assert.AreEqual(IDList.GetNamedControl("field").ID, GUIUtility.keyboardControl);
            Clean();
        }

        [Test]
        public void BadWindowArgumentsGetTheirResultOrAClearError()
        {
            var cases = new[] {
                new { name = "colliding IDs: the later declaration wins", declare = (Action)(() =>
                {
                    EngineGUI.Window(5, new Rect(0, 0, 10, 10), Noting("first"), "a", GUIStyle.none);
                    EngineGUI.Window(5, new Rect(0, 0, 30, 30), Noting("second"), "b", GUIStyle.none);
                }), error = (Type)null },
                new { name = "a null window function", declare = (Action)(() =>
                    EngineGUI.Window(6, new Rect(0, 0, 10, 10), null, "a", GUIStyle.none)), error = typeof(ArgumentNullException) },
                new { name = "a null style", declare = (Action)(() =>
                    EngineGUI.Window(6, new Rect(0, 0, 10, 10), Noting("x"), "a", null)), error = typeof(ArgumentNullException) },
            };
            Action declare = null;
            Exception raised = null;
            Host(() =>
            {
                try
                {
                    declare();
                }
                catch (Exception e)
                {
                    raised = e;
                }
            });
            foreach (var c in cases)
            {
                declare = c.declare;
                raised = null;
                Windows.Clear();
                List<string> calls = Tick();
                Assert.AreEqual(c.error, raised == null ? null : raised.GetType(), c.name);
                if (c.error == null)
                {
                    Assert.IsTrue(calls.Contains("second Layout") && !calls.Contains("first Layout"), c.name);
                    Assert.AreEqual(new Rect(0, 0, 30, 30), Windows[5].rect, c.name);
                }
                else
                    Assert.IsFalse(Windows.ContainsKey(6), c.name);
            }
            Assert.IsTrue(LayoutDriver.Raised(() => EngineGUI.Window(1, s_Left, Noting("w"), "", GUIStyle.none)) is ArgumentException,
                          "outside OnGUI");
            Assert.IsTrue(LayoutDriver.Raised(() => EngineGUI.FocusWindow(1)) is ArgumentException, "outside OnGUI");
            Clean();
        }
    }
}
