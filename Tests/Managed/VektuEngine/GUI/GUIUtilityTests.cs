using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    public class GUIUtilityTests
    {
        public GUIUtilityTests()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
        }

        // Runs the action in the event pass of one dispatched mouse up.
        static string InEventPass(Action action)
        {
            GUIRecorder recorder = GUIRecorder.Make("utility");
            recorder.onGUI = () =>
            {
                if (Event.current.type != EventType.Layout)
                    action();
            };
            GUIProbe.Mouse(EventType.MouseUp);
            string console = GUIProbe.Console(GUIProbe.SendQueuedEvents);
            Object.DestroyImmediate(recorder.gameObject);
            return console;
        }

        [Test]
        public void TheTabSearchFindsTheNeighboursBothWays()
        {
            var cases = new[] {
                new { focused = 2, direction = 1, expected = 3 }, new { focused = 3, direction = 1, expected = 1 },
                new { focused = 0, direction = 1, expected = 1 }, new { focused = 2, direction = -1, expected = 1 },
                new { focused = 1, direction = -1, expected = 3 }, new { focused = 0, direction = -1, expected = 3 },
            };
            foreach (var c in cases)
            {
                GUIUtility.Internal_SetKeyboardControl(c.focused);
                GUIUtility.BeginTabControlSearch();
                foreach (int id in new[] { 1, 2, 3 })
                    GUIUtility.TabControlSearchStep(id);
                GUIUtility.EndTabControlSearch(c.direction);
                Assert.AreEqual(c.expected, GUIUtility.keyboardControl, c.focused + " " + c.direction);
            }
            GUIUtility.Internal_SetKeyboardControl(1);
            GUIUtility.BeginTabControlSearch();
            GUIUtility.TabControlSearchStep(1);
            GUIUtility.EndTabControlSearch(-1);
            Assert.AreEqual(1, GUIUtility.keyboardControl, "a single control stays focused");
        }

        [Test]
        public void EndingAnIdleTabSearchLogsAndChangesNothing()
        {
            GUIUtility.BeginTabControlSearch();
            GUIUtility.EndTabControlSearch(1);
            GUIUtility.Internal_SetKeyboardControl(7);
            typeof(GUIUtility).GetField("s_TabState", System.Reflection.BindingFlags.NonPublic |
                                                       System.Reflection.BindingFlags.Static).SetValue(null, 0);
            string console = GUIProbe.Console(() => GUIUtility.EndTabControlSearch(1));
            Assert.IsTrue(console.Contains("EndTabControlSearch(1)"), console);
            Assert.AreEqual(7, GUIUtility.keyboardControl);
            GUIUtility.Internal_SetKeyboardControl(0);
        }

        [Test]
        public void FocusMovesAndNamedControlsWorkOverTheFocusableControls()
        {
            string console = InEventPass(() =>
            {
                Event.current.type = EventType.KeyDown;
                GUIUtility.SetNextKeyboardFocusName("second");
                int a = GUIUtility.GetControlID(FocusType.Keyboard);
                int b = GUIUtility.GetControlID(FocusType.Keyboard);
                GUIUtility.GetControlID(FocusType.Passive);
                Assert.AreSequenceEqual(new[] { a, b }, GUIUtility.currentIDList.m_FocusableControls, "focusable");
                GUIUtility.keyboardControl = b;
                GUIUtility.MoveKeyboardFocus(b, true, true);
                Assert.AreEqual(1, GUIUtility.GetKeyboardDirection(), "passed on at the end");
                Assert.AreEqual(b, GUIUtility.keyboardControl);
                GUIUtility.MoveKeyboardFocus(b, true, false);
                Assert.AreEqual(a, GUIUtility.keyboardControl, "wrapped to the first");
                GUIUtility.MoveKeyboardFocus(-1, false, false);
                Assert.AreEqual(b, GUIUtility.keyboardControl, "from none backwards: the last");
                Assert.AreEqual("", GUIUtility.GetNameOfFocusedControl(), "b is not named");
                GUIUtility.keyboardControl = a;
                Assert.AreEqual("second", GUIUtility.GetNameOfFocusedControl());
                GUIUtility.keyboardControl = b;
                GUIUtility.MoveKeyboardFocus("second");
                Assert.AreEqual(a, GUIUtility.keyboardControl, "moved to the named control");
                Assert.AreEqual(-1, IDList.GetNamedControl("second").windowID, "named outside windows");
                GUIUtility.keyboardControl = -1;
                Assert.AreEqual("", GUIUtility.GetNameOfFocusedControl());
                GUIUtility.keyboardControl = 0;
            });
            Assert.IsFalse(console.Contains("Exception"), console);
        }

        [Test]
        public void ControlIDsAndTheSkinNeedAnOnGUICall()
        {
            Assert.Throws<NullReferenceException>(() => GUIUtility.GetControlID(FocusType.Passive));
            Assert.Throws<NullReferenceException>(() => GUIUtility.keyboardControl = 3);
            Assert.Throws<ArgumentException>(() => { GUISkin unused = VektuEngine.GUI.skin; });
            string console = InEventPass(() =>
            {
                Assert.IsNull(GUIUtility.GetDefaultSkin(), "the built-in resources hold no skin");
                Assert.IsNull(GUIUtility.GetBuiltinSkin(1));
                Assert.IsNull(VektuEngine.GUI.skin);
                int content = GUIUtility.GetControlID(new GUIContent("Label"), FocusType.Passive);
                Assert.IsTrue(content > 0);
            });
            Assert.IsFalse(console.Contains("Exception"), console);
        }

        [Test]
        public void TheCopyBufferTextFieldFlagAndPointsPassThrough()
        {
            GUIUtility.textFieldInput = true;
            Assert.IsTrue(GUIUtility.textFieldInput);
            GUIProbe.Repaint();
            Assert.IsFalse(GUIUtility.textFieldInput, "every repaint clears the flag");
            GUIRecorder field = GUIRecorder.Make("text field");
            field.onGUI = () => GUIUtility.textFieldInput = Event.current.type == EventType.Repaint;
            GUIProbe.Repaint();
            Object.DestroyImmediate(field.gameObject);
            Assert.IsTrue(GUIUtility.textFieldInput, "a text field drawn in the repaint sets it again");
            GUIUtility.textFieldInput = false;

            GUIUtility.systemCopyBuffer = "Grüße, 世界 ✓";
            Assert.AreEqual("Grüße, 世界 ✓", GUIUtility.systemCopyBuffer);
            GUIUtility.systemCopyBuffer = null;
            Assert.AreEqual("", GUIUtility.systemCopyBuffer);

            // Points convert through the clip stack of a GUI frame.
            Event frame = new Event { type = EventType.Layout };
            GUIClip.Begin(frame, EventType.Layout);
            Vector2 point = new Vector2(10, 20);
            Assert.AreEqual(point, GUIUtility.ScreenToGUIPoint(GUIUtility.GUIToScreenPoint(point)));
            GUIUtility.ScaleAroundPivot(new Vector2(2, 3), new Vector2(10, 10));
            Assert.AreEqual(new Vector2(10, 10), GUIUtility.GUIToScreenPoint(new Vector2(10, 10)), "the pivot stays");
            Assert.AreEqual(new Vector2(14, 16), GUIUtility.GUIToScreenPoint(new Vector2(12, 12)));
            VektuEngine.GUI.matrix = Matrix4x4.identity;
            GUIUtility.RotateAroundPivot(90, new Vector2(10, 10));
            Vector2 turned = GUIUtility.GUIToScreenPoint(new Vector2(11, 10));
            Assert.IsTrue((turned - new Vector2(10, 11)).magnitude < 1e-4f, turned.ToString());
            VektuEngine.GUI.matrix = Matrix4x4.identity;
            GUIClip.EndThroughException();
        }
    }
}
