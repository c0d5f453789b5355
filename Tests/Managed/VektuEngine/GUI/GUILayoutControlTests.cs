using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    using GUI = VektuEngine.GUI;

    // The layout forms of the controls, groups, areas, scroll views and windows in a behaviour's
    // OnGUI through the GUI manager's layout and repaint.
    public class GUILayoutTests : WindowFixture
    {
        readonly GUISkin m_Skin;
        readonly GUIStyle m_Button;
        readonly GUIStyle m_ListVerticalBar;
        readonly GUIStyle m_ListHorizontalBar;

        public GUILayoutTests()
        {
            m_Button = Fixed(60, 20, 4);
            m_Button.name = "tool";
            m_ListVerticalBar = new GUIStyle { name = "listVerticalBar" };
            m_ListHorizontalBar = new GUIStyle { name = "listHorizontalBar" };
            GUIStyleProbe.RegisterScript(typeof(GUISkin));
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Skin.customStyles = new[] { m_ListVerticalBar, m_ListHorizontalBar };
        }

        static GUIStyle Fixed(float width, float height, int margin = 0)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = height;
            style.margin = new RectOffset(margin, margin, margin, margin);
            style.stretchWidth = false;
            return style;
        }

        GUIRecorder Layout(Action body)
        {
            return Host(() =>
            {
                GUI.skin = m_Skin;
                body();
            });
        }

        void Done()
        {
            Clean();
            Object.DestroyImmediate(m_Skin);
        }

        [Test]
        public void AButtonRecordsItsMeasuredSizeAndIsPlacedInTheRepaint()
        {
            List<string> seen = new List<string>();
            Layout(() =>
            {
                GUILayout.Space(5);
                bool pressed = GUILayout.Button("go", m_Button);
                GUILayoutEntry entry = null;
                if (Event.current.type == EventType.Layout)
                    entry = GUILayoutUtility.topLevel.entries[1];
                Rect last = GUILayoutUtility.GetLastRect();
                if (entry != null)
                    seen.Add("layout " + pressed + " " + entry.minWidth + "x" + entry.minHeight);
                else if (Event.current.type == EventType.Repaint)
                    seen.Add("repaint " + last);
            });
            GUIProbe.Repaint();
            Assert.AreSequenceEqual(new[] { "layout False 60x20", "repaint " + new Rect(0, 5, 60, 20) }, seen,
                                    "below the space");
            Done();
        }

        [Test]
        public void AGroupDrawsABoxOnlyWithAStyle()
        {
            GUIStyle boxed = new GUIStyle { name = "panel" };
            int[] taken = new int[3];
            Layout(() =>
            {
                bool repaint = Event.current.type == EventType.Repaint;
                int before = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.BeginHorizontal();
                int after0 = GUIUtility.GetControlID(FocusType.Passive);
                if (repaint)
                    taken[0] = after0 - before;
                GUILayout.EndHorizontal();
                before = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.BeginVertical("text", GUIStyle.none);
                int after1 = GUIUtility.GetControlID(FocusType.Passive);
                if (repaint)
                    taken[1] = after1 - before;
                GUILayout.EndVertical();
                before = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.BeginHorizontal(boxed);
                int after2 = GUIUtility.GetControlID(FocusType.Passive);
                if (repaint)
                    taken[2] = after2 - before;
                GUILayout.EndHorizontal();
            });
            GUIProbe.Repaint();
            Assert.AreSequenceEqual(new[] { 1, 1, 2 }, taken, "a drawn box takes a control ID of its own");
            Done();
        }

        [Test]
        public void AToolbarIsAsWideAsItsWidestButtonTimesTheirCountAndItsMargins()
        {
            GUILayoutEntry entry = null;
            Layout(() =>
            {
                GUILayout.Toolbar(0, new[] { "a", "bb", "c" }, m_Button);
                if (Event.current.type == EventType.Layout)
                    entry = GUILayoutUtility.topLevel.entries[0];
            });
            GUIProbe.Repaint();
            Assert.AreEqual(3 * 60 + 16f, entry.minWidth);
            Assert.AreEqual(3 * 60 + 16f, entry.maxWidth, "a fixed width");
            Assert.AreEqual(20f, entry.minHeight);
            Done();
        }

        [Test]
        public void AFlexibleSpacePushesTwoButtonsToTheEndsOfAWideGroup()
        {
            Rect[] placed = new Rect[2];
            GUIStyle small = Fixed(50, 20);
            Layout(() =>
            {
                GUILayout.BeginArea(new Rect(20, 30, 300, 100));
                GUILayout.BeginHorizontal();
                GUILayout.Button("a", small);
                placed[0] = GUILayoutUtility.GetLastRect();
                GUILayout.FlexibleSpace();
                GUILayout.Button("b", small);
                placed[1] = GUILayoutUtility.GetLastRect();
                GUILayout.EndHorizontal();
                GUILayout.EndArea();
            });
            GUIProbe.Repaint();
            Assert.AreEqual(new Rect(0, 0, 50, 20), placed[0], "at the area's own corner");
            Assert.AreEqual(new Rect(250, 0, 50, 20), placed[1]);
            Clean();

            Layout(() =>
            {
                GUILayout.BeginHorizontal();
                GUILayout.Button("a", small);
                GUILayout.FlexibleSpace();
                GUILayout.Button("b", small);
                placed[1] = GUILayoutUtility.GetLastRect();
                GUILayout.EndHorizontal();
            });
            GUIProbe.Repaint();
            Assert.AreEqual(new Rect(50, 0, 50, 20), placed[1], "nothing widens the group: the space stays 0 wide");
            Done();
        }

        [Test]
        public void AScrollViewWithABackgroundStyleFindsItsBarsByName()
        {
            GUIStyle list = new GUIStyle { name = "list" };
            GUIStyle other = new GUIStyle { name = "other" };
            GUIScrollGroup[] groups = new GUIScrollGroup[2];
            Layout(() =>
            {
                GUILayout.BeginScrollView(Vector2.zero, list);
                if (Event.current.type == EventType.Layout)
                    groups[0] = (GUIScrollGroup)GUILayoutUtility.topLevel;
                GUILayout.EndScrollView();
                GUILayout.BeginScrollView(Vector2.zero, other, GUILayout.Height(40));
                if (Event.current.type == EventType.Layout)
                    groups[1] = (GUIScrollGroup)GUILayoutUtility.topLevel;
                GUILayout.EndScrollView();
            });
            GUIProbe.Repaint();
            Assert.AreEqual("listVerticalBar", groups[0].verticalBarStyle.name, "the named vertical bar");
            Assert.AreEqual("listHorizontalBar", groups[0].horizontalBarStyle.name);
            Assert.AreEqual(m_Skin.verticalScrollbar.name, groups[1].verticalBarStyle.name, "the skin's own");
            Assert.AreEqual(m_Skin.horizontalScrollbar.name, groups[1].horizontalBarStyle.name);
            Assert.AreEqual(40f, groups[1].rect.height, "the options apply");
            Assert.IsTrue(groups[1].localOrigin && groups[1].vertical);
            Done();
        }

        [Test]
        public void ALayoutWindowGrowsToItsContentAndHandsBackItsRectangle()
        {
            Rect rect = new Rect(10, 10, 20, 20);
            GUIStyle big = Fixed(100, 40);
            GUIStyle frame = new GUIStyle();
            frame.padding = new RectOffset(5, 5, 15, 5);
            Layout(() => rect = GUILayout.Window(3, rect, id => GUILayout.Button("x", big), "w", frame));
            GUIProbe.Repaint();
            GUIProbe.Repaint();
            Assert.AreEqual(new Rect(10, 10, 110, 60), rect);
            Done();
        }

        [Test]
        public void TheLayoutTextFieldWithALengthAndAStyleIsMultiLine()
        {
            GUIStyle field = new GUIStyle();
            var forms = new[] {
                new { name = "TextField(text, 10, style)", multiline = true, call = (Action)(() => GUILayout.TextField("t", 10, field)) },
                new { name = "TextField(text, 10)", multiline = false, call = (Action)(() => GUILayout.TextField("t", 10)) },
                new { name = "TextField(text, style)", multiline = false, call = (Action)(() => GUILayout.TextField("t", field)) },
                new { name = "TextArea(text, 10, style)", multiline = true, call = (Action)(() => GUILayout.TextArea("t", 10, field)) },
            };
            foreach (var form in forms)
            {
                bool? multiline = null;
                GUIRecorder host = Layout(() =>
                {
                    GUIUtility.SetNextKeyboardFocusName("field");
                    form.call();
                    if (Event.current.type == EventType.Repaint)
                        multiline = ((TextEditor)GUIUtility.QueryStateObject(
                                         typeof(TextEditor), IDList.GetNamedControl("field").ID)).multiline;
                });
                GUIProbe.Repaint();
                Object.DestroyImmediate(host.gameObject);
                Assert.AreEqual(form.multiline, multiline == true, form.name);
            }
            Done();
        }

        [Test]
        public void EndAreaInAUsedEventLeavesTheAreaOpenWithoutAMessage()
        {
            int opened = 0;
            GUIStyle small = Fixed(50, 20);
            Layout(() =>
            {
                GUILayout.BeginArea(new Rect(0, 0, 100, 100));
                if (GUILayout.Button("b", small))
                    opened++;
                if (Event.current.type == EventType.MouseDown)
                    Event.current.Use();
                GUILayout.EndArea();
            });
            GUIProbe.Repaint();
            string console = GUIProbe.Console(() =>
            {
                GUIProbe.Mouse(EventType.MouseDown, 10, 10);
                GUIProbe.SendQueuedEvents();
                GUIProbe.Repaint();
            });
            Assert.IsFalse(console.Contains("GUIClip") || console.Contains("layout group"), console);
            Done();
        }

        [Test]
        public void LayoutCallsOutsideOnGUIRaiseButTheOptionsWorkAnywhere()
        {
            foreach (Action call in new Action[] { () => GUILayout.Space(3), () => GUILayout.FlexibleSpace(),
                                                   () => GUILayout.BeginArea(new Rect(0, 0, 1, 1)), () => GUILayout.EndArea(),
                                                   () => GUILayout.Label("x") })
                Assert.IsTrue(LayoutDriver.Raised(call) is ArgumentException);
            Assert.AreEqual(GUILayoutOption.Type.stretchHeight, GUILayout.ExpandHeight(true).type);
            Done();
        }
    }
}
