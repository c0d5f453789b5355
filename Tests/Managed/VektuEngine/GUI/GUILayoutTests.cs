using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class GUILayoutOptionTests
    {
        [Test]
        public void OptionsApplyInOrderAndKeepTheRangesOrdered()
        {
            var cases = new[] {
                new { options = new[] { GUILayout.Width(50), GUILayout.MinWidth(80) }, min = 80f, max = 80f, stretch = 0 },
                new { options = new[] { GUILayout.Width(50), GUILayout.MinWidth(80), GUILayout.MaxWidth(30) },
                      min = 30f, max = 30f, stretch = 0 },
                new { options = new[] { GUILayout.MinWidth(40) }, min = 40f, max = 40f, stretch = 1 },
                new { options = new[] { GUILayout.ExpandWidth(false) }, min = 10f, max = 20f, stretch = 0 },
                new { options = new[] { new GUILayoutOption(GUILayoutOption.Type.stretchWidth, 3) }, min = 10f,
                      max = 20f, stretch = 3 },
                new { options = new[] { new GUILayoutOption(GUILayoutOption.Type.alignMiddle, 0) }, min = 10f,
                      max = 20f, stretch = 1 },
            };
            foreach (var c in cases)
            {
                GUILayoutEntry e = new GUILayoutEntry(10, 20, 0, 0, GUIStyle.none, c.options);
                string name = c.options[c.options.Length - 1].type.ToString();
                Assert.AreEqual(c.min, e.minWidth, name);
                Assert.AreEqual(c.max, e.maxWidth, name);
                Assert.AreEqual(c.stretch, e.stretchWidth, name);
            }
            GUILayoutEntry heights = new GUILayoutEntry(
                0, 0, 10, 20, GUIStyle.none, new[] { GUILayout.Height(50), GUILayout.MaxHeight(30) });
            Assert.AreEqual(30f, heights.minHeight);
            Assert.AreEqual(30f, heights.maxHeight);
            Assert.AreEqual(0, heights.stretchHeight);
        }

        [Test]
        public void AValueOfTheWrongBoxedTypeRaisesAndKeepsTheOptionsBeforeIt()
        {
            GUILayoutEntry e = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none);
            Exception raised = LayoutDriver.Raised(() => e.ApplyOptions(new[] {
                GUILayout.MinHeight(12), new GUILayoutOption(GUILayoutOption.Type.fixedWidth, 5) }));
            Assert.IsTrue(raised is InvalidCastException, raised == null ? "nothing raised" : raised.ToString());
            Assert.AreEqual(12f, e.minHeight);
            Assert.AreEqual(0f, e.minWidth);
        }

        [Test]
        public void AGroupNotesWidthAndHeightOptionsAndTakesSpacing()
        {
            GUILayoutGroup g = new GUILayoutGroup(GUIStyle.none, new[] {
                GUILayout.MaxWidth(40), new GUILayoutOption(GUILayoutOption.Type.spacing, 6) });
            Assert.AreEqual(6f, g.spacing);
            Assert.AreEqual(40f, g.maxWidth);
            Assert.AreEqual(0, g.stretchWidth);
        }
    }

    public class GUILayoutGroupTests
    {
        public GUILayoutGroupTests()
        {
            GUIProbe.Init();
        }

        [Test]
        public void AColumnStacksItsEntriesAndStretchesThemAcrossItsWidth()
        {
            List<Rect> rects = LayoutDriver.Run(
                () => new[] { GUILayoutUtility.GetRect(50, 20), GUILayoutUtility.GetRect(80, 30) });
            Assert.AreSequenceEqual(new[] { new Rect(0, 0, 80, 20), new Rect(0, 20, 80, 30) }, rects);
        }

        [Test]
        public void NeighbouringMarginsInARowCollapseToTheLarger()
        {
            GUIStyle style = LayoutDriver.StyleWithMargin(4);
            List<Rect> rects = LayoutDriver.Run(() =>
            {
                LayoutDriver.Horizontal();
                Rect[] row = { GUILayoutUtility.GetRect(30, 20, style), GUILayoutUtility.GetRect(30, 20, style),
                               GUILayoutUtility.GetRect(30, 20, style) };
                GUILayoutUtility.EndLayoutGroup();
                return row;
            });
            Assert.AreSequenceEqual(
                new[] { new Rect(0, 0, 30, 20), new Rect(34, 0, 30, 20), new Rect(68, 0, 30, 20) }, rects);
        }

        [Test]
        public void ARowSharesItsWidthByRangeThenByStretchWeight()
        {
            GUIStyle fixedStyle = LayoutDriver.StyleWithMargin(0);
            var cases = new[] {
                // 100 pixels past both maxima go to the weights 1 and 3 as 25 and 75.
                new { width = 160f, a = new[] { 30f, 30f }, b = new[] { 30f, 30f }, weights = new[] { 1, 3 },
                      expected = new[] { new Rect(0, 0, 55, 10), new Rect(55, 0, 105, 10) } },
                // Halfway between the combined minimum 30 and maximum 90, each child is halfway too.
                new { width = 60f, a = new[] { 10f, 30f }, b = new[] { 20f, 60f }, weights = new[] { 0, 0 },
                      expected = new[] { new Rect(0, 0, 20, 10), new Rect(20, 0, 40, 10) } },
                // Below the combined minimum the children keep their minima and run past the edge.
                new { width = 20f, a = new[] { 30f, 40f }, b = new[] { 30f, 40f }, weights = new[] { 0, 0 },
                      expected = new[] { new Rect(0, 0, 30, 10), new Rect(30, 0, 30, 10) } },
            };
            foreach (var c in cases)
            {
                List<Rect> rects = LayoutDriver.Run(() =>
                {
                    LayoutDriver.Horizontal(null, GUILayout.Width(c.width));
                    Rect[] row = {
                        GUILayoutUtility.GetRect(c.a[0], c.a[1], 10, 10, fixedStyle,
                                                 new GUILayoutOption(GUILayoutOption.Type.stretchWidth, c.weights[0])),
                        GUILayoutUtility.GetRect(c.b[0], c.b[1], 10, 10, fixedStyle,
                                                 new GUILayoutOption(GUILayoutOption.Type.stretchWidth, c.weights[1])),
                    };
                    GUILayoutUtility.EndLayoutGroup();
                    return row;
                });
                Assert.AreSequenceEqual(c.expected, rects, "width " + c.width);
            }
        }

        [Test]
        public void PositionsRoundHalvesToEven()
        {
            List<Rect> rects = LayoutDriver.Run(() =>
            {
                LayoutDriver.Horizontal();
                Rect[] row = { GUILayoutUtility.GetRect(10.5f, 10), GUILayoutUtility.GetRect(1, 10),
                               GUILayoutUtility.GetRect(5, 10) };
                GUILayoutUtility.EndLayoutGroup();
                return row;
            });
            Assert.AreEqual(10f, rects[0].width);
            Assert.AreEqual(10f, rects[1].x);
            Assert.AreEqual(12f, rects[2].x);
        }

        [Test]
        public void AColumnClampsAnEntryWithoutStretchToItsRange()
        {
            GUIStyle fixedStyle = LayoutDriver.StyleWithMargin(0);
            List<Rect> rects = LayoutDriver.Run(() => new[] {
                GUILayoutUtility.GetRect(300, 10, fixedStyle), GUILayoutUtility.GetRect(50, 80, 10, 10, fixedStyle),
                GUILayoutUtility.GetRect(50, 80, 10, 10) });
            Assert.AreEqual(80f, rects[1].width);
            Assert.AreEqual(300f, rects[2].width);
        }

        // Across its axis a group takes its largest child as Math.Max would: a size that is not a
        // number, once met, stays whatever follows it.
        [Test]
        public void AGroupTakesItsLargestChildAcrossAndKeepsASizeThatIsNotANumber()
        {
            var cases = new[] {
                new { sizes = new[] { 10f, 30f, 20f }, expected = 30f },
                new { sizes = new[] { float.NaN, 30f }, expected = float.NaN },
                new { sizes = new[] { 30f, float.NaN }, expected = float.NaN },
                new { sizes = new[] { 20f, float.NaN, 40f }, expected = float.NaN },
                new { sizes = new[] { float.PositiveInfinity, 40f }, expected = float.PositiveInfinity },
            };
            foreach (var c in cases)
            {
                GUILayoutGroup column = new GUILayoutGroup();
                GUILayoutGroup row = new GUILayoutGroup();
                row.vertical = false;
                foreach (float size in c.sizes)
                {
                    column.Add(new GUILayoutEntry(size, size, 0, 0, GUIStyle.none));
                    row.Add(new GUILayoutEntry(0, 0, size, size, GUIStyle.none));
                }
                column.CalcWidth();
                row.CalcHeight();
                string name = string.Join(", ", Array.ConvertAll(c.sizes, size => size.ToString()));
                Assert.AreEqual(c.expected, column.minWidth, "column's minimum over " + name);
                Assert.AreEqual(c.expected, column.maxWidth, "column's maximum over " + name);
                Assert.AreEqual(c.expected, row.minHeight, "row's minimum over " + name);
                Assert.AreEqual(c.expected, row.maxHeight, "row's maximum over " + name);
            }
        }

        [Test]
        public void AnEmptyGroupTakesItsPaddingOnly()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(3, 4, 5, 6);
            padded.fixedWidth = 90;
            GUILayoutGroup g = new GUILayoutGroup(padded, null);
            g.CalcWidth();
            g.CalcHeight();
            Assert.AreEqual(7f, g.minWidth);
            Assert.AreEqual(7f, g.maxWidth);
            Assert.AreEqual(11f, g.minHeight);
            Assert.AreEqual(11f, g.maxHeight);
        }

        [Test]
        public void TheCursorRaisesPastTheRecordedEntriesAndLogsForGetLast()
        {
            Event saved = Event.current;
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            Event.current = repaint;
            GUILayoutGroup g = new GUILayoutGroup();
            g.Add(new GUILayoutEntry(1, 1, 1, 1, GUIStyle.none));
            string console = GUIProbe.Console(() => Assert.AreEqual(GUILayoutEntry.dummyRect, g.GetLast()));
            Assert.IsTrue(console.Contains("GetLast"), console);
            g.GetNext();
            Exception raised = LayoutDriver.Raised(() => g.GetNext());
            Event.current = saved;
            Assert.IsTrue(raised is ArgumentException, raised == null ? "nothing raised" : raised.ToString());
            Assert.IsTrue(raised.Message.Contains("control 1") && raised.Message.Contains("only 1") &&
                              raised.Message.Contains("Repaint"),
                          raised.Message);
            Assert.AreEqual(1, g.cursor);
        }

        [Test]
        public void TheDebugTextNamesEachEntryIndented()
        {
            GUILayoutGroup g = new GUILayoutGroup();
            g.Add(new GUILayoutEntry(5, 6, 7, 8, GUIStyle.none));
            string text = g.ToString();
            Assert.IsTrue(text.Contains("GUILayoutGroup") && text.Contains("\n    ") && text.Contains("w 5-6"), text);
        }
    }

    public class GUILayoutUtilityTests
    {
        public GUILayoutUtilityTests()
        {
            GUIProbe.Init();
        }

        [Test]
        public void TheLayoutEventAnswersTheDummyRectangleAndTheRepaintThePlacedOnes()
        {
            Rect[] inLayout = null;
            LayoutDriver.Run(() =>
            {
                Rect[] rects = { GUILayoutUtility.GetRect(20, 20), GUILayoutUtility.GetLastRect() };
                if (Event.current.type == EventType.Layout)
                    inLayout = rects;
                return rects;
            });
            Assert.AreSequenceEqual(new[] { new Rect(0, 0, 1, 1), new Rect(0, 0, 1, 1) }, inLayout);
            List<Rect> replayed = LayoutDriver.Run(
                () => new[] { GUILayoutUtility.GetRect(20, 20), GUILayoutUtility.GetLastRect() });
            Assert.AreEqual(replayed[0], replayed[1]);
            Assert.AreEqual(new Rect(0, 0, 20, 20), replayed[0]);
        }

        // A control as GetRect records it.
        struct Control
        {
            public float minWidth, maxWidth, minHeight, maxHeight;
            public GUIStyle style;
            public GUILayoutOption[] options;

            public Control(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                           params GUILayoutOption[] options)
            {
                this.minWidth = minWidth;
                this.maxWidth = maxWidth;
                this.minHeight = minHeight;
                this.maxHeight = maxHeight;
                this.style = style;
                this.options = options.Length > 0 ? options : null;
            }

            public Rect Record()
            {
                return GUILayoutUtility.GetRect(minWidth, maxWidth, minHeight, maxHeight, style, options);
            }

            public GUILayoutEntry NewEntry()
            {
                return new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options);
            }
        }

        // A layout group as BeginLayoutGroup records it.
        struct Group
        {
            public GUIStyle style;
            public bool vertical;
            public GUILayoutOption[] options;

            public Group(GUIStyle style, bool vertical, params GUILayoutOption[] options)
            {
                this.style = style;
                this.vertical = vertical;
                this.options = options.Length > 0 ? options : null;
            }

            public GUILayoutGroup NewGroup()
            {
                GUILayoutGroup g = new GUILayoutGroup();
                g.style = style;
                if (options != null)
                    g.ApplyOptions(options);
                g.vertical = vertical;
                return g;
            }
        }

        // A frame's controls inside nested groups, the first outermost.
        struct Frame
        {
            public Group[] groups;
            public Control[] controls;

            public Rect[] Record()
            {
                foreach (Group g in groups)
                    GUILayoutUtility.BeginLayoutGroup(g.style, g.options, typeof(GUILayoutGroup)).vertical = g.vertical;
                Rect[] rects = Array.ConvertAll(controls, c => c.Record());
                foreach (Group g in groups)
                    GUILayoutUtility.EndLayoutGroup();
                return rects;
            }

            public Rect[] AddNew()
            {
                GUILayoutGroup parent = GUILayoutUtility.topLevel;
                foreach (Group g in groups)
                {
                    GUILayoutGroup made = g.NewGroup();
                    parent.Add(made);
                    parent = made;
                }
                foreach (Control c in controls)
                    parent.Add(c.NewEntry());
                return new Rect[0];
            }
        }

        // A layout event records into the entries and groups of the tree it replaces; each table
        // row is a frame, recorded once into what the frame before left and once into new entries
        // and groups, and the two trees must read the same.
        [Test]
        public void AnEntryOfAReplacedTreeRecordsAControlAsANewEntryDoes()
        {
            GUIStyle wide = LayoutDriver.StyleWithMargin(6);
            wide.stretchWidth = true;
            wide.stretchHeight = true;
            GUIStyle narrow = LayoutDriver.StyleWithMargin(1);
            GUIStyle fixedSize = LayoutDriver.StyleWithMargin(3);
            fixedSize.fixedWidth = 25;
            fixedSize.fixedHeight = 15;
            GUIStyle padded = LayoutDriver.StyleWithMargin(2);
            padded.padding = new RectOffset(4, 5, 6, 7);
            Control[] controls = {
                new Control(5, 50, 5, 50, wide, GUILayout.MaxWidth(30), GUILayout.ExpandHeight(false)),
                new Control(70, 70, 8, 8, narrow, GUILayout.Width(90), GUILayout.MinHeight(40)),
                new Control(8, 8, 8, 8, fixedSize),
            };
            Frame earlier = new Frame {
                groups = new[] { new Group(padded, false, GUILayout.Width(200), new GUILayoutOption(GUILayoutOption.Type.spacing, 7)),
                                 new Group(narrow, true, GUILayout.MinHeight(90)) },
                controls = controls,
            };
            Group plainColumn = new Group(GUIStyle.none, true);
            Group plainRow = new Group(GUIStyle.none, false);
            Frame[] frames = {
                new Frame { groups = new Group[0], controls = new[] { controls[2], controls[0], controls[1] } },
                new Frame { groups = new[] { plainColumn, plainRow },
                            controls = new[] { new Control(10, 20, 3, 3, narrow), new Control(1, 100, 2, 3, wide) } },
                new Frame { groups = new[] { plainRow, plainColumn, new Group(wide, false, GUILayout.MaxHeight(50)) },
                            controls = new[] { new Control(12, 12, 12, 12, GUIStyle.none, GUILayout.ExpandWidth(true),
                                                           GUILayout.MaxHeight(6)),
                                               new Control(4, 4, 4, 4, fixedSize, GUILayout.MinWidth(40)),
                                               new Control(0, 0, 0, 0, null) } },
            };
            int savedID = LayoutDriver.instanceID;
            try
            {
                for (int f = 0; f < frames.Length; ++f)
                {
                    Frame frame = frames[f];
                    LayoutDriver.instanceID = 700;
                    LayoutDriver.Run(earlier.Record);
                    LayoutDriver.Pass(EventType.Layout, frame.Record);
                    string recycled = Described(GUILayoutUtility.topLevel);
                    LayoutDriver.instanceID = 701 + f;
                    LayoutDriver.Pass(EventType.Layout, frame.AddNew);
                    Assert.AreEqual(Described(GUILayoutUtility.topLevel), recycled, "frame " + f);
                }
            }
            finally
            {
                LayoutDriver.instanceID = savedID;
            }
        }

        // The tree's entries and placed rectangles, and the margin each entry lays out with.
        static string Described(GUILayoutGroup root)
        {
            string text = root.ToString();
            for (int i = 0; i < root.entries.Count; ++i)
            {
                GUILayoutEntry e = root.entries[i];
                text += " | margin " + e.margin.left + " " + e.margin.top + " " + ReferenceEquals(e.margin, e.style.margin);
                GUILayoutGroup g = e as GUILayoutGroup;
                if (g != null)
                    text += " spacing " + g.spacing + " vertical " + g.vertical + " [" + Described(g) + "]";
            }
            return text;
        }

        [Test]
        public void TheRootIsLimitedByItsContentAndByTheScreen()
        {
            GUIProbe.SetScreenSize(480, 320);
            Assert.AreEqual(480, Screen.width);
            Assert.AreEqual(320, Screen.height);
            Assert.AreEqual(200f, LayoutDriver.Run(() => new[] { GUILayoutUtility.GetRect(100, 200, 10, 10) })[0].width);
            Assert.AreEqual(480f, LayoutDriver.Run(() => new[] { GUILayoutUtility.GetRect(100, 1000, 10, 10) })[0].width);
        }

        [Test]
        public void BehavioursKeepSeparateTreesAndAReplayAsksForNoMoreThanWasRecorded()
        {
            LayoutDriver.instanceID = 1;
            LayoutDriver.Pass(EventType.Layout, () => new[] { GUILayoutUtility.GetRect(10, 10) });
            LayoutDriver.instanceID = 2;
            LayoutDriver.Pass(EventType.Layout, () => new[] { GUILayoutUtility.GetRect(30, 30) });
            LayoutDriver.instanceID = 1;
            Event saved = Event.current;
            Rect[] first = LayoutDriver.Pass(EventType.Repaint, () => new[] { GUILayoutUtility.GetRect(10, 10) });
            Assert.AreEqual(new Rect(0, 0, 10, 10), first[0]);
            Exception raised = LayoutDriver.Raised(() => LayoutDriver.Pass(EventType.Repaint, () => new[] {
                GUILayoutUtility.GetRect(10, 10), GUILayoutUtility.GetRect(10, 10) }));
            Event.current = saved;
            LayoutDriver.instanceID = 9001;
            Assert.IsTrue(raised is ArgumentException && raised.Message.Contains("Repaint"),
                          raised == null ? "nothing raised" : raised.ToString());
        }

        [Test]
        public void AReplayedGroupMustBeAGroup()
        {
            LayoutDriver.Pass(EventType.Layout, () => new[] { GUILayoutUtility.GetRect(10, 10) });
            Event saved = Event.current;
            Exception raised = LayoutDriver.Raised(() => LayoutDriver.Pass(EventType.Repaint, () =>
            {
                LayoutDriver.Horizontal();
                return new Rect[0];
            }));
            Event.current = saved;
            Assert.IsTrue(raised is ArgumentException && raised.Message.Contains("Repaint"),
                          raised == null ? "nothing raised" : raised.ToString());
            Assert.IsTrue(LayoutDriver.Raised(() => GUILayoutUtility.CreateGUILayoutGroupInstanceOfType(
                              typeof(GUILayoutEntry))) is ArgumentException);
        }

        [Test]
        public void AnUnbalancedEndRaisesAndAGroupLeftOpenIsReportedAndLaidOutFromTheRoot()
        {
            Event saved = Event.current;
            Exception raised = LayoutDriver.Raised(() => LayoutDriver.Pass(EventType.Layout, () =>
            {
                GUILayoutUtility.EndLayoutGroup();
                return new Rect[0];
            }));
            Assert.IsTrue(raised is ArgumentException, raised == null ? "nothing raised" : raised.ToString());
            string console = GUIProbe.Console(() => LayoutDriver.Pass(EventType.Layout, () =>
            {
                GUILayoutUtility.GetRect(40, 10);
                LayoutDriver.Horizontal();
                GUILayoutUtility.GetRect(20, 10);
                return new Rect[0];
            }));
            Assert.IsTrue(console.Contains("left 1 layout group"), console);
            Rect[] rects = LayoutDriver.Pass(EventType.Repaint, () =>
            {
                Rect top = GUILayoutUtility.GetRect(40, 10);
                LayoutDriver.Horizontal();
                Rect inner = GUILayoutUtility.GetRect(20, 10);
                GUILayoutUtility.EndLayoutGroup();
                return new[] { top, inner };
            });
            Event.current = saved;
            Assert.AreSequenceEqual(new[] { new Rect(0, 0, 40, 10), new Rect(0, 10, 40, 10) }, rects);
        }

        [Test]
        public void AnAreaKeepsItsRequestedSizeWhateverItsContentNeeds()
        {
            List<Rect> rects = LayoutDriver.Run(() =>
            {
                GUILayoutGroup area = GUILayoutUtility.BeginLayoutArea(GUIStyle.none, typeof(GUILayoutGroup));
                if (Event.current.type == EventType.Layout)
                {
                    area.rect = new Rect(5, 6, 0, 0);
                    area.minWidth = area.maxWidth = 100;
                    area.minHeight = area.maxHeight = 50;
                }
                GUILayoutUtility.GetRect(150, 70);
                GUILayoutUtility.EndLayoutGroup();
                return new[] { area.rect };
            });
            Assert.AreEqual(new Rect(5, 6, 100, 50), rects[0]);
        }

        [Test]
        public void AWindowGroupGrowsToItsContentAndWritesItsRectangleBack()
        {
            VektuEngine.GUI._WindowList saved = VektuEngine.GUI._WindowList.instance;
            VektuEngine.GUI._WindowList list = new VektuEngine.GUI._WindowList();
            VektuEngine.GUI._Window window = new VektuEngine.GUI._Window(7, 0);
            window.rect = new Rect(10, 20, 50, 30);
            list.windows[7] = window;
            VektuEngine.GUI._WindowList.instance = list;
            Event savedEvent = Event.current;
            try
            {
                Event layout = new Event();
                layout.type = EventType.Layout;
                Event.current = layout;
                GUIStyle style = LayoutDriver.StyleWithMargin(0);
                GUILayoutUtility.BeginWindow(7, style, new[] { GUILayout.MinHeight(35) });
                GUILayoutGroup root = GUILayoutUtility.topLevel;
                Assert.AreEqual(7, root.windowID);
                Assert.AreEqual(style, root.style);
                Assert.AreEqual(35f, root.minHeight);
                root.windowGroup = true;
                GUILayoutUtility.GetRect(100, 40);
                GUILayoutUtility.Layout();
            }
            finally
            {
                Event.current = savedEvent;
                VektuEngine.GUI._WindowList.instance = saved;
            }
            Assert.AreEqual(new Rect(10, 20, 100, 40), window.rect);
            Assert.IsTrue(window.moved);
        }
    }

    public class GUIAspectSizerTests
    {
        [Test]
        public void AnAspectRectangleFollowsItsPlacedWidthAndRefusesBadAspects()
        {
            GUIProbe.Init();
            List<Rect> rects = LayoutDriver.Run(
                () => new[] { GUILayoutUtility.GetRect(300, 10), GUILayoutUtility.GetAspectRect(2) });
            Assert.AreEqual(new Rect(0, 10, 300, 150), rects[1]);
            foreach (float aspect in new[] { 0f, -1f, float.NaN, float.PositiveInfinity })
                Assert.IsTrue(LayoutDriver.Raised(() => new GUIAspectSizer(aspect, null)) is ArgumentException,
                              aspect.ToString());
        }
    }
}
