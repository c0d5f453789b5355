using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    public class GUITests
    {
        readonly GUIStyle m_Style = new GUIStyle();

        public GUITests()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
        }

        // Runs the control in every OnGUI call of the given events, noting "<event type> <result>"
        // for the events that reach it as themselves.
        List<string> Drive(Func<string> control, params Action[] events)
        {
            List<string> seen = new List<string>();
            GUIRecorder recorder = GUIRecorder.Make("control");
            recorder.onGUI = () =>
            {
                EventType type = Event.current.type;
                string result = control();
                if (type != EventType.Layout)
                    seen.Add(type + " " + result + (Event.current.type == EventType.Used ? " used" : ""));
            };
            foreach (Action queue in events)
            {
                queue();
                GUIProbe.SendQueuedEvents();
            }
            Object.DestroyImmediate(recorder.gameObject);
            return seen;
        }

        static Action Press(float x, float y) { return () => GUIProbe.Mouse(EventType.MouseDown, x, y); }
        static Action Drag(float x, float y) { return () => GUIProbe.Mouse(EventType.MouseDrag, x, y); }
        static Action Release(float x, float y) { return () => GUIProbe.Mouse(EventType.MouseUp, x, y); }

        [Test]
        public void AButtonClicksOnlyOnAReleaseOverItOfAPressOverIt()
        {
            Rect rect = new Rect(0, 0, 50, 20);
            Func<string> button = () => VektuEngine.GUI.Button(rect, GUIContent.none, m_Style).ToString();
            Assert.AreSequenceEqual(new[] { "MouseDown False used", "MouseUp True used" },
                                    Drive(button, Press(10, 10), Release(12, 10)), "a click");
            Assert.AreSequenceEqual(new[] { "MouseDown False used", "MouseDrag False used", "MouseUp False used" },
                                    Drive(button, Press(10, 10), Drag(80, 10), Release(80, 10)), "dragged off");
            Assert.AreEqual(0, GUIUtility.hotControl);
            List<string> outside = Drive(button, Press(80, 10), Release(10, 10));
            Assert.IsFalse(outside.Contains("MouseUp True used") || outside.Contains("MouseUp True"),
                           string.Join(", ", outside));
        }

        [Test]
        public void AToggleFlipsOnceAndMarksTheGUIChanged()
        {
            Rect rect = new Rect(0, 0, 50, 20);
            bool changed = false;
            Func<string> toggle = () =>
            {
                bool result = VektuEngine.GUI.Toggle(rect, false, GUIContent.none, m_Style);
                changed |= VektuEngine.GUI.changed;
                return result.ToString();
            };
            Assert.AreSequenceEqual(new[] { "MouseDown False used", "MouseUp True used" },
                                    Drive(toggle, Press(5, 5), Release(5, 5)));
            Assert.IsTrue(changed);
            changed = false;
            Drive(() => VektuEngine.GUI.Button(rect, GUIContent.none, m_Style).ToString(), Press(5, 5), Release(5, 5));
            Assert.IsFalse(changed, "a button never sets changed");
        }

        [Test]
        public void ARepeatButtonIsTrueInRepaintsWhileHeldAndOnTheRelease()
        {
            Rect rect = new Rect(0, 0, 50, 20);
            List<string> seen = new List<string>();
            GUIRecorder recorder = GUIRecorder.Make("repeat");
            recorder.onGUI = () =>
            {
                EventType type = Event.current.type;
                bool result = VektuEngine.GUI.RepeatButton(rect, GUIContent.none, m_Style);
                if (type != EventType.Layout)
                    seen.Add(type + " " + result);
            };
            GUIProbe.Mouse(EventType.MouseDown, 5, 5);
            GUIProbe.SendQueuedEvents();
            GUIProbe.Repaint();
            GUIProbe.Mouse(EventType.MouseDrag, 6, 5);
            GUIProbe.SendQueuedEvents();
            GUIProbe.Repaint();
            GUIProbe.Mouse(EventType.MouseUp, 6, 5);
            GUIProbe.SendQueuedEvents();
            GUIProbe.Repaint();
            Object.DestroyImmediate(recorder.gameObject);
            Assert.AreSequenceEqual(new[] { "MouseDown False", "Repaint True", "MouseDrag False", "Repaint True",
                                            "MouseUp True", "Repaint False" },
                                    seen);
        }

        [Test]
        public void TheHoveredLabelsTooltipWinsAndResetSettingsKeepsTheLastHovered()
        {
            VektuEngine.GUI.tooltip = "";
            VektuEngine.GUI.lastHoverTooltip = "A";
            Assert.AreEqual("A", VektuEngine.GUI.tooltip, "only the label hovered last");
            VektuEngine.GUI.tooltip = "B";
            Assert.AreEqual("B", VektuEngine.GUI.tooltip);
            VektuEngine.GUI.ResetSettings();
            Assert.AreEqual("B", VektuEngine.GUI.tooltip, "the reset leaves the last hovered tooltip");
            VektuEngine.GUI.lastHoverTooltip = "";
            Assert.AreEqual("", VektuEngine.GUI.tooltip);
            Assert.AreEqual(Color.white, VektuEngine.GUI.color);
            Assert.IsTrue(VektuEngine.GUI.enabled);
        }

        [Test]
        public void DepthHintsAndTheFixedNativeAnswers()
        {
            VektuEngine.GUI.depth = 4;
            Assert.AreEqual(4, VektuEngine.GUI.depth);
            VektuEngine.GUI.depth = 0;
            Assert.IsTrue(VektuEngine.GUI.usePageScrollbars);
            VektuEngine.GUI.InternalRepaintEditorWindow();
            HashSet<int> hints = new HashSet<int> { VektuEngine.GUI.buttonGridHint, VektuEngine.GUI.sliderHint,
                                                    VektuEngine.GUI.beginGroupHint, VektuEngine.GUI.scrollViewHint };
            Assert.AreEqual(4, hints.Count);
        }

        [Test]
        public void TexturesFitByScaleMode()
        {
            Rect square = new Rect(0, 0, 10, 10);
            Rect screen, source;
            Assert.IsTrue(VektuEngine.GUI.FitTexture(square, ScaleMode.ScaleAndCrop, 2, 1, out screen, out source));
            Assert.AreEqual(new Rect(0.25f, 0, 0.5f, 1), source);
            Assert.AreEqual(square, screen);
            Assert.IsTrue(VektuEngine.GUI.FitTexture(square, ScaleMode.ScaleToFit, 2, 1, out screen, out source));
            Assert.AreEqual(new Rect(0, 2.5f, 10, 5), screen);
            Assert.AreEqual(new Rect(0, 0, 1, 1), source);
            Assert.IsTrue(VektuEngine.GUI.FitTexture(square, ScaleMode.ScaleAndCrop, 0.5f, 1, out screen, out source));
            Assert.AreEqual(new Rect(0, 0.25f, 1, 0.5f), source);
            Assert.IsFalse(VektuEngine.GUI.FitTexture(square, (ScaleMode)7, 1, 1, out screen, out source));
        }
    }
}
