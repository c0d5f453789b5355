using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using EngineGUI = VektuEngine.GUI;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    // Toolbars and selection grids in real behaviours, and their cell arithmetic.
    public class GUIButtonGridTests
    {
        readonly GUISkin m_Skin = GUISkinTests.NewSkin();
        readonly List<GameObject> m_Made = new List<GameObject>();

        public GUIButtonGridTests()
        {
            GUIProbe.Init();
            GUIUtility.hotControl = 0;
        }

        static GUIStyle Named(string name, int left = 0, int right = 0, int top = 0, int bottom = 0)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.margin = new RectOffset(left, right, top, bottom);
            return style;
        }

        // A behaviour running the grid code in every OnGUI call with the test's skin.
        void Host(Action onGUI)
        {
            GUIRecorder host = GUIRecorder.Make("grid");
            host.onGUI = () =>
            {
                EngineGUI.skin = m_Skin;
                onGUI();
            };
            m_Made.Add(host.gameObject);
        }

        void Clean()
        {
            foreach (GameObject made in m_Made)
                Object.DestroyImmediate(made);
            m_Made.Clear();
            GUIUtility.hotControl = 0;
        }

        static void Send(EventType type, float x, float y)
        {
            GUIProbe.Mouse(type, x, y);
            GUIProbe.SendQueuedEvents();
        }

        static void Click(float x, float y, float releaseX, float releaseY)
        {
            Send(EventType.MouseDown, x, y);
            Send(EventType.MouseUp, releaseX, releaseY);
        }

        [Test]
        public void FindStylesTakesTheSuffixedStylesAndFallsBackToTheMiddleThenTheBase()
        {
            m_Skin.customStyles = new[] { Named("tab"),  Named("tabFirst"), Named("tabMiddle"), Named("tabLast"),
                                          Named("solo"), Named("half"),     Named("halfMiddle"), Named("ends"),
                                          Named("endsFirst") };
            var cases = new[] {
                new { style = "tab", expected = "tab: tabfirst tabmiddle tablast" },
                new { style = "solo", expected = "solo: solo solo solo" },
                new { style = "half", expected = "half: halfmiddle halfmiddle halfmiddle" },
                new { style = "ends", expected = "ends: endsfirst ends ends" },
                new { style = (string)null, expected = "button: button button button" },
            };
            List<string> found = new List<string>();
            Host(() =>
            {
                if (Event.current.type != EventType.Layout)
                    return;
                foreach (var c in cases)
                {
                    GUIStyle style = c.style == null ? null : m_Skin.FindStyle(c.style);
                    GUIStyle first, mid, last;
                    EngineGUI.FindStyles(ref style, out first, out mid, out last, "First", "Middle", "Last");
                    found.Add(style.name.ToLower() + ": " + first.name.ToLower() + " " + mid.name.ToLower() + " " +
                              last.name.ToLower());
                }
            });
            Send(EventType.MouseUp, 500, 500);
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual(cases[i].expected, found[i]);
            Clean();
        }

        [Test]
        public void TheRowsGapsAreTheLargerFacingMargins()
        {
            GUIStyle first = Named("f", 0, 3), mid = Named("m", 4, 6), last = Named("l", 5, 0), none = Named("s");
            var cases = new[] {
                new { xCount = 1, expected = 0 },
                new { xCount = 2, expected = 5 },   // max(first.right 3, last.left 5)
                new { xCount = 3, expected = 10 },  // max(3, 4) + max(6, 5)
                new { xCount = 5, expected = 22 },  // 10 + max(4, 6) * 2
            };
            foreach (var c in cases)
                Assert.AreEqual(c.expected, EngineGUI.CalcTotalHorizSpacing(c.xCount, none, first, mid, last),
                                "xCount " + c.xCount);
        }

        [Test]
        public void CellsFillRowsFromTheLeftOnWholePixelsWithHalvesToEven()
        {
            GUIStyle s = Named("s");
            Rect[] five = EngineGUI.CalcMouseRects(new Rect(0, 0, 100, 90), 5, 2, 50, 30, s, s, s, s, false);
            Assert.AreSequenceEqual(new[] { new Rect(0, 0, 50, 30), new Rect(50, 0, 50, 30), new Rect(0, 30, 50, 30),
                                            new Rect(50, 30, 50, 30), new Rect(0, 60, 50, 30) },
                                    five, "5 cells, 2 to a row: the last row holds one at the left");
            // Cells at 0.5 and 51 of width 50.5: 0.5 and 101.5 round to the even 0 and 102.
            Rect[] halves = EngineGUI.CalcMouseRects(new Rect(0.5f, 0, 101, 10), 2, 2, 50.5f, 10, s, s, s, s, false);
            Assert.AreSequenceEqual(new[] { new Rect(0, 0, 51, 10), new Rect(51, 0, 51, 10) }, halves);
            GUIStyle spaced = Named("m", 2, 2, 1, 1);
            Rect[] bordered = EngineGUI.CalcMouseRects(new Rect(0, 0, 44, 10), 2, 2, 20, 10, s, spaced, spaced, spaced,
                                                       true);
            Assert.AreEqual(new Rect(-2, -1, 24, 12), bordered[0], "with borders, the cell's margin grown around it");
            Assert.AreEqual(new Rect(20, -1, 24, 12), bordered[1]);
        }

        [Test]
        public void ThePointerSelectsTheCellUnderItOrTheNearestEarliestCell()
        {
            Rect[] cells = { new Rect(0, 0, 10, 10), new Rect(20, 0, 10, 10), new Rect(40, 0, 10, 10) };
            var cases = new[] {
                new { x = 25f, y = 5f, nearest = false, expected = 1 },
                new { x = 15f, y = 5f, nearest = false, expected = -1 },
                new { x = 15f, y = 5f, nearest = true, expected = 0 },   // equally far from 0 and 1
                new { x = 18f, y = 5f, nearest = true, expected = 1 },
                new { x = 90f, y = 70f, nearest = true, expected = 2 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.expected,
                                EngineGUI.GetButtonGridMouseSelection(cells, new Vector2(c.x, c.y), c.nearest),
                                c.x + " " + c.y + " " + c.nearest);
            Assert.AreEqual(-1, EngineGUI.GetButtonGridMouseSelection(new Rect[0], Vector2.zero, true), "no cells");
        }

        [Test]
        public void AClickSelectsItsCellAndAReleaseAnywhereSelectsTheNearestAndSetsChanged()
        {
            int selected = 0;
            bool changed = false;
            GUIStyle gapped = Named("g", 10, 10, 5, 5);
            // Two columns of width 50 with a gap of 10; three rows of 20 with gaps of 5.
            Rect place = new Rect(0, 0, 110, 70);
            Host(() =>
            {
                selected = EngineGUI.SelectionGrid(place, selected, new[] { "a", "b", "c", "d", "e" }, 2, gapped);
                changed |= EngineGUI.changed;
            });
            Click(80, 30, 80, 30);
            Assert.AreEqual(3, selected, "the cell under the click");
            Assert.IsTrue(changed);
            Click(10, 60, 10, 60);
            Assert.AreEqual(4, selected, "the third row's one cell");
            Click(70, 68, 70, 68);
            Assert.AreEqual(4, selected, "the empty place beside it selects its nearest cell");

            Send(EventType.MouseDown, 55, 10);
            Assert.AreNotEqual(0, GUIUtility.hotControl, "a press in a gap captures the grid");
            Send(EventType.MouseDrag, 300, 5);
            Send(EventType.MouseUp, 300, 5);
            Assert.AreEqual(1, selected, "released far right of the first row");
            Assert.AreEqual(0, GUIUtility.hotControl);

            changed = false;
            Click(60, 10, 200, 10);
            Assert.AreEqual(1, selected);
            Assert.IsTrue(changed, "changed even when the selection stays");

            Click(300, 300, 10, 10);
            Assert.AreEqual(1, selected, "a press outside the grid selects nothing");
            Clean();
        }

        [Test]
        public void BadGridArgumentsGetTheirResultOrAClearError()
        {
            Rect place = new Rect(0, 0, 90, 30);
            GUIStyle s = Named("s");
            Func<int>[] cases = {
                () => EngineGUI.SelectionGrid(place, 1, new[] { "a", "b" }, 0, s),
                () => EngineGUI.SelectionGrid(place, 1, new[] { "a", "b" }, -3, s),
                () => EngineGUI.SelectionGrid(place, 1, (string[])null, 2, s),
                () => EngineGUI.Toolbar(place, 1, (Texture[])null),
                () => EngineGUI.Toolbar(place, 1, (GUIContent[])null, s),
                () => EngineGUI.SelectionGrid(place, 7, new string[0], 0, s),
                () => EngineGUI.Toolbar(place, -1, new GUIContent[0]),
                () => EngineGUI.Toolbar(place, 7, new[] { "a", "b", "c" }, s),
            };
            object[] expected = { typeof(ArgumentOutOfRangeException), typeof(ArgumentOutOfRangeException),
                                  typeof(ArgumentNullException), typeof(ArgumentNullException),
                                  typeof(ArgumentNullException), 7, -1, 7 };
            object[] seen = new object[cases.Length];
            Host(() =>
            {
                if (Event.current.type != EventType.MouseUp)
                    return;
                for (int i = 0; i < cases.Length; ++i)
                {
                    try
                    {
                        seen[i] = cases[i]();
                    }
                    catch (Exception e)
                    {
                        seen[i] = e.GetType();
                    }
                }
            });
            Send(EventType.MouseUp, 500, 500);
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual(expected[i], seen[i], "case " + i);
            Clean();
        }

        [Test]
        public void AnEmptyGridTakesNoControlIDAndAnOutOfRangeSelectionLastsUntilAClick()
        {
            Rect empty = new Rect(3, 4, 77, 11);
            Rect toolbar = new Rect(0, 20, 90, 30);
            int selected = 7;
            Host(() =>
            {
                EngineGUI.Toolbar(empty, 2, new string[0], GUIStyle.none);
                selected = EngineGUI.Toolbar(toolbar, selected, new[] { "a", "b", "c" }, Named("s"));
            });
            GUIUtility.s_ControlRects.Clear();
            Send(EventType.MouseUp, 500, 500);
            Assert.IsFalse(GUIUtility.s_ControlRects.ContainsValue(empty), "the empty toolbar took no control ID");
            Assert.IsTrue(GUIUtility.s_ControlRects.ContainsValue(toolbar), "the other one did");
            Send(EventType.MouseDown, 10, 12);
            Assert.AreEqual(0, GUIUtility.hotControl, "nothing to press on the empty one");
            Assert.AreEqual(7, selected, "kept until a click");
            Click(50, 30, 50, 30);
            Assert.AreEqual(1, selected);
            Clean();
        }
    }
}
