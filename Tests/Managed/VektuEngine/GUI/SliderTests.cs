using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    using GUI = VektuEngine.GUI;

    // One behaviour without automatic layout running the control under test, real events through
    // the GUI manager, and the repeat clock in the test's hands.
    public class SliderFixture
    {
        public double now;
        public readonly GUIRecorder host;

        public SliderFixture()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
            GUIUtility.hotControl = 0;
            GUI.scrollControlID = 0;
            GUIRepeatClock.source = () => now;
            host = GUIRecorder.Make("sliders");
            host.useGUILayout = false;
        }

        public void Clean()
        {
            Object.DestroyImmediate(host.gameObject);
            GUIRepeatClock.source = null;
            GUIUtility.hotControl = 0;
        }

        public static void Mouse(EventType type, float x, float y)
        {
            GUIProbe.Mouse(type, x, y);
            GUIProbe.SendQueuedEvents();
        }

        // A repaint at the given time, with the pointer where the last event left it.
        public void RepaintAt(double milliseconds)
        {
            now = milliseconds;
            GUIProbe.Repaint();
        }

        public static GUIStyle Thumb(float size)
        {
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = size;
            thumb.fixedHeight = size;
            return thumb;
        }

        public static GUIStyle Button(float width)
        {
            GUIStyle button = new GUIStyle();
            button.fixedWidth = width;
            return button;
        }

        public static void Near(float expected, float actual, string message)
        {
            Assert.IsTrue(Math.Abs(expected - actual) < 1e-3f, message + ": expected " + expected + ", was " + actual);
        }
    }

    public class SliderHandlerTests
    {
        struct ThumbCase
        {
            public string name;
            public Rect position;
            public float value;
            public float size;
            public float start;
            public float end;
            public RectOffset padding;
            public float thumb;
            public bool horiz;
            public Rect expected;

            public ThumbCase(string name, Rect position, float value, float size, float start, float end, float thumb,
                             Rect expected, RectOffset padding = null, bool horiz = true)
            {
                this.name = name;
                this.position = position;
                this.value = value;
                this.size = size;
                this.start = start;
                this.end = end;
                this.thumb = thumb;
                this.expected = expected;
                this.padding = padding;
                this.horiz = horiz;
            }
        }

        static readonly Rect kTrough = new Rect(0, 0, 100, 20);

        [Test]
        public void TheThumbSitsWhereItsValueMapsAndAtTheTroughsStartWhenNoPlaceCanBeComputed()
        {
            ThumbCase[] cases = {
                new ThumbCase("0.9 pixels a unit", kTrough, 50, 0, 0, 100, 10, new Rect(45, 0, 10, 20)),
                new ThumbCase("a trough elsewhere", new Rect(20, 5, 100, 20), 50, 0, 0, 100, 10, new Rect(65, 5, 10, 20)),
                new ThumbCase("a reversed range", kTrough, 25, 0, 100, 0, 10, new Rect(67.5f, 0, 10, 20)),
                new ThumbCase("a scrollbar's thumb", kTrough, 10, 20, 0, 100, 10, new Rect(9, 0, 28, 20)),
                new ThumbCase("a reversed scrollbar", kTrough, 10, 20, 100, 0, 10, new Rect(63, 0, 28, 20)),
                new ThumbCase("the trough's padding", kTrough, 50, 0, 0, 100, 10, new Rect(45, 2, 10, 16),
                              new RectOffset(5, 5, 2, 2)),
                new ThumbCase("a clamped value", kTrough, 150, 0, 0, 100, 10, new Rect(90, 0, 10, 20)),
                new ThumbCase("vertical", new Rect(0, 0, 20, 100), 50, 0, 0, 100, 10, new Rect(0, 45, 20, 10), null,
                              false),
                new ThumbCase("an empty range", kTrough, 5, 0, 5, 5, 10, new Rect(0, 0, 10, 20)),
                new ThumbCase("an empty vertical range", new Rect(0, 0, 20, 100), 5, 0, 5, 5, 10,
                              new Rect(0, 0, 20, 10), null, false),
                new ThumbCase("a value that is not a number", kTrough, float.NaN, 0, 0, 100, 10, new Rect(0, 0, 10, 20)),
                new ThumbCase("an infinite size", kTrough, 0, float.PositiveInfinity, 0, 100, 10, new Rect(0, 0, 10, 20)),
                new ThumbCase("no room beyond the thumb", new Rect(0, 0, 10, 20), 50, 0, 0, 100, 10,
                              new Rect(0, 0, 10, 20)),
                new ThumbCase("a size larger than the range", kTrough, 50, 200, 0, 100, 10, new Rect(0, 0, 190, 20)),
            };
            foreach (ThumbCase c in cases)
            {
                GUIStyle trough = new GUIStyle();
                if (c.padding != null)
                    trough.padding = c.padding;
                SliderHandler handler = new SliderHandler(c.position, c.value, c.size, c.start, c.end, trough,
                                                          SliderFixture.Thumb(c.thumb), c.horiz, 1);
                Assert.AreEqual(c.expected, handler.ThumbRect(), c.name);
            }
        }

        [Test]
        public void AThumbTakesItsSizeFromItsPaddingWithoutAFixedOneAndAThinOneIsGrabbedInABand()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(3, 3, 0, 0);
            SliderHandler handler = new SliderHandler(kTrough, 50, 0, 0, 100, new GUIStyle(), padded, true, 1);
            Assert.AreEqual(new Rect(47, 0, 6, 20), handler.ThumbRect());
            SliderHandler thin = new SliderHandler(kTrough, 50, 0, 0, 100, new GUIStyle(), SliderFixture.Thumb(4), true, 1);
            Assert.AreEqual(new Rect(48, 0, 4, 20), thin.ThumbRect());
            Assert.AreEqual(new Rect(44, 0, 12, 20), thin.ThumbSelectionRect(), "12 pixels wide, centred");
            SliderHandler flat = new SliderHandler(new Rect(0, 0, 100, 6), 50, 0, 0, 100, new GUIStyle(),
                                                   SliderFixture.Thumb(20), true, 1);
            Assert.AreEqual(new Rect(40, -3, 20, 12), flat.ThumbSelectionRect(), "and 12 high");
        }

        [Test]
        public void APressOnAPlainTroughPutsTheThumbUnderThePointerAndDrags()
        {
            SliderFixture f = new SliderFixture();
            float value = 0;
            bool changed = false;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            f.host.onGUI = () =>
            {
                value = GUI.HorizontalSlider(kTrough, value, 0, 100, trough, thumb);
                changed = GUI.changed;
            };
            SliderFixture.Mouse(EventType.MouseDown, 80, 10);
            SliderFixture.Near(75 / 0.9f, value, "the thumb's centre under the pointer");
            Assert.IsTrue(changed, "a trough press changes the value");
            Assert.IsTrue(GUIUtility.hotControl != 0, "the slider holds the pointer");
            SliderFixture.Mouse(EventType.MouseDrag, 89, 10);
            SliderFixture.Near(75 / 0.9f + 10, value, "the drag goes on from the jump");
            SliderFixture.Mouse(EventType.MouseUp, 89, 10);
            Assert.AreEqual(0, GUIUtility.hotControl, "released");
            Assert.IsFalse(changed, "a release changes nothing");
            float before = value;
            SliderFixture.Mouse(EventType.MouseDown, 90, 10);
            Assert.AreEqual(before, value, "a press on the thumb only grabs it");
            Assert.IsFalse(changed);
            SliderFixture.Mouse(EventType.MouseDrag, 60, 10);
            SliderFixture.Near(before - 30 / 0.9f, value, "dragged left");
            SliderFixture.Mouse(EventType.MouseDrag, -50, 10);
            Assert.AreEqual(0f, value, "clamped to the range");
            SliderFixture.Mouse(EventType.MouseUp, -50, 10);
            f.Clean();
        }

        [Test]
        public void AReversedVerticalSliderLowersItsValueWhenDraggedTowardsItsEnd()
        {
            SliderFixture f = new SliderFixture();
            float value = 50;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            f.host.onGUI = () => value = GUI.VerticalSlider(new Rect(0, 0, 20, 100), value, 100, 0, trough, thumb);
            SliderFixture.Mouse(EventType.MouseDown, 10, 50);
            Assert.AreEqual(50f, value, "the thumb is grabbed");
            SliderFixture.Mouse(EventType.MouseDrag, 10, 59);
            SliderFixture.Near(40, value, "down is towards the end, 0");
            SliderFixture.Mouse(EventType.MouseUp, 10, 59);
            f.Clean();
        }

        [Test]
        public void AHeldScrollbarTroughPagesAtOnceAfter250msThenEvery30msUntilTheThumbReachesThePointer()
        {
            SliderFixture f = new SliderFixture();
            float value = 0;
            bool changed = false;
            int id = 0;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            f.host.onGUI = () =>
            {
                id = GUIUtility.GetControlID(FocusType.Passive);
                value = GUI.Slider(kTrough, value, 20, 0, 100, trough, thumb, true, id);
                changed = GUI.changed;
            };
            SliderFixture.Mouse(EventType.MouseDown, 90, 10);
            SliderFixture.Near(18, value, "0.9 of the thumb's size at once");
            Assert.IsTrue(changed);
            double[] times = { 100, 250, 270, 280, 309, 310, 340 };
            float[] values = { 18, 36, 36, 54, 54, 72, 72 };
            for (int i = 0; i < times.Length; ++i)
            {
                f.RepaintAt(times[i]);
                SliderFixture.Near(values[i], value, "at " + times[i] + " ms");
                Assert.AreEqual(i == 1 || i == 3 || i == 5, changed, "changed at " + times[i] + " ms");
            }
            Assert.AreEqual(0, GUIUtility.hotControl, "the thumb under the pointer ends the press");
            f.Clean();
        }

        [Test]
        public void PagingStopsWhileThePointerIsOnTheThumbsOtherSideAndThePressIsKept()
        {
            SliderFixture f = new SliderFixture();
            float value = 0;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            f.host.onGUI = () =>
                value = GUI.Slider(kTrough, value, 20, 0, 100, trough, thumb, true, GUIUtility.GetControlID(FocusType.Passive));
            SliderFixture.Mouse(EventType.MouseDown, 90, 10);
            int holder = GUIUtility.hotControl;
            SliderFixture.Mouse(EventType.MouseDrag, 5, 10);
            f.RepaintAt(250);
            f.RepaintAt(400);
            SliderFixture.Near(18, value, "no page towards the other side");
            Assert.AreEqual(holder, GUIUtility.hotControl, "still held");
            SliderFixture.Mouse(EventType.MouseUp, 5, 10);
            Assert.AreEqual(0, GUIUtility.hotControl);
            f.Clean();
        }

        // A horizontal scroller 140 wide: arrows of 20 at both ends around a 100-pixel trough.
        static float Scroll(float value, float left, float right, GUIStyle trough, GUIStyle thumb, GUIStyle button,
                            float y = 0)
        {
            return GUI.Scroller(new Rect(0, y, 140, 20), value, 20, left, right, trough, thumb, button, button, true);
        }

        [Test]
        public void AHeldArrowStepsTenWhenFirstSeenHeldAfter250msThenEvery30ms()
        {
            SliderFixture f = new SliderFixture();
            float value = 0;
            bool changed = false;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            GUIStyle button = SliderFixture.Button(20);
            f.host.onGUI = () =>
            {
                value = Scroll(value, 0, 100, trough, thumb, button);
                changed = GUI.changed;
            };
            SliderFixture.Mouse(EventType.MouseDown, 130, 10);
            Assert.AreEqual(0f, value, "the press itself steps nothing");
            double[] times = { 0, 100, 249, 250, 279, 280, 310 };
            float[] values = { 10, 10, 10, 20, 20, 30, 40 };
            for (int i = 0; i < times.Length; ++i)
            {
                f.RepaintAt(times[i]);
                Assert.AreEqual(values[i], value, "at " + times[i] + " ms");
                Assert.AreEqual(i != 1 && i != 2 && i != 4, changed, "changed at " + times[i] + " ms");
            }
            SliderFixture.Mouse(EventType.MouseUp, 130, 10);
            Assert.AreEqual(0, GUI.scrollControlID, "a used release lets the scrollbar go");
            SliderFixture.Mouse(EventType.MouseDown, 10, 10);
            f.RepaintAt(311);
            Assert.AreEqual(30f, value, "the left arrow steps back at once");
            SliderFixture.Mouse(EventType.MouseUp, 10, 10);
            value = 75;
            SliderFixture.Mouse(EventType.MouseDown, 130, 10);
            f.RepaintAt(400);
            Assert.AreEqual(80f, value, "clamped to the end less the size");
            SliderFixture.Mouse(EventType.MouseUp, 130, 10);
            f.Clean();
        }

        [Test]
        public void ArrowsOfAReversedRangeStepBackwardsAndEachScrollbarsFirstHoldStepsAtOnce()
        {
            SliderFixture f = new SliderFixture();
            float first = 50;
            float second = 50;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            GUIStyle button = SliderFixture.Button(20);
            f.host.onGUI = () =>
            {
                first = Scroll(first, 100, 0, trough, thumb, button);
                second = Scroll(second, 0, 100, trough, thumb, button, 30);
            };
            SliderFixture.Mouse(EventType.MouseDown, 130, 10);
            f.RepaintAt(0);
            Assert.AreEqual(40f, first, "the right arrow of a range from 100 to 0 lowers the value");
            SliderFixture.Mouse(EventType.MouseUp, 130, 10);
            SliderFixture.Mouse(EventType.MouseDown, 130, 40);
            f.RepaintAt(10);
            Assert.AreEqual(60f, second, "the other scrollbar's hold is a first click");
            SliderFixture.Mouse(EventType.MouseUp, 130, 40);
            SliderFixture.Mouse(EventType.MouseDown, 130, 40);
            f.RepaintAt(20);
            Assert.AreEqual(70f, second, "so is the same one's after a release");
            SliderFixture.Mouse(EventType.MouseUp, 130, 40);
            f.Clean();
        }

        [Test]
        public void AScrollbarWithItsOwnStyleFindsItsPartsByName()
        {
            GUIStyleProbe.RegisterScript(typeof(GUISkin));
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            GUIStyle bar = new GUIStyle();
            bar.name = "bar";
            GUIStyle thumb = SliderFixture.Thumb(10);
            thumb.name = "barthumb";
            GUIStyle left = SliderFixture.Button(20);
            left.name = "barleftbutton";
            GUIStyle right = SliderFixture.Button(20);
            right.name = "barrightbutton";
            skin.customStyles = new[] { bar, thumb, left, right };
            SliderFixture f = new SliderFixture();
            float value = 0;
            GUIStyle lost = new GUIStyle();
            lost.name = "lost";
            f.host.onGUI = () =>
            {
                GUI.skin = skin;
                value = GUI.HorizontalScrollbar(new Rect(0, 0, 140, 20), value, 20, 0, 100, bar);
                GUI.VerticalScrollbar(new Rect(0, 30, 20, 140), 0, 20, 0, 100, lost);
            };
            string console = GUIProbe.Console(() =>
            {
                SliderFixture.Mouse(EventType.MouseDown, 130, 10);
                f.RepaintAt(0);
            });
            Assert.AreEqual(10f, value, "the right arrow found by its name");
            foreach (string missing in new[] { "lostthumb", "lostupbutton", "lostdownbutton" })
                Assert.IsTrue(console.Contains("Unable to find style '" + missing + "'"), missing + " in: " + console);
            Assert.IsFalse(console.Contains("'bar"), "the bar's parts are all found");
            SliderFixture.Mouse(EventType.MouseUp, 130, 10);
            f.Clean();
            Object.DestroyImmediate(skin);
        }

        struct BadCase
        {
            public string name;
            public float value;
            public float size;
            public float start;
            public float end;
            public bool trough;
            public bool thumb;
            public float expected;
            public float thumbSize;

            public BadCase(string name, float value, float size, float start, float end, float expected,
                           bool trough = true, bool thumb = true, float thumbSize = 10)
            {
                this.thumbSize = thumbSize;
                this.name = name;
                this.value = value;
                this.size = size;
                this.start = start;
                this.end = end;
                this.expected = expected;
                this.trough = trough;
                this.thumb = thumb;
            }
        }

        [Test]
        public void BadArgumentsLeaveTheValueOrAValueInTheRangeAndNeverHold()
        {
            BadCase[] cases = {
                new BadCase("no trough style", 5, 0, 0, 10, 5, false),
                new BadCase("no thumb style", 5, 0, 0, 10, 5, true, false),
                new BadCase("an empty range", 5, 0, 5, 5, 5),
                new BadCase("a value that is not a number", float.NaN, 0, 0, 10, 0),
                new BadCase("an infinite value", float.PositiveInfinity, 0, 0, 10, 5),
                new BadCase("a size larger than the range", 5, 20, 0, 10, 0),
                new BadCase("an infinite size", 5, float.PositiveInfinity, 0, 10, 0),
                new BadCase("a negative size", 5, -20, 0, 10, 0),
                new BadCase("a range that is not a number", 5, 0, float.NaN, 10, 10),
                new BadCase("a trough with no room beyond its thumb", 5, 0, 0, 10, 5, true, true, 100),
            };
            foreach (BadCase c in cases)
            {
                SliderFixture f = new SliderFixture();
                float value = c.value;
                GUIStyle trough = c.trough ? new GUIStyle() : null;
                GUIStyle thumb = c.thumb ? SliderFixture.Thumb(c.thumbSize) : null;
                Exception raised = null;
                f.host.onGUI = () =>
                {
                    try
                    {
                        value = GUI.Scroller(new Rect(0, 0, 100, 20), value, c.size, c.start, c.end, trough, thumb,
                                             null, null, true);
                    }
                    catch (Exception e)
                    {
                        raised = e;
                    }
                };
                f.RepaintAt(0);
                value = c.value;
                SliderFixture.Mouse(EventType.MouseDown, 0, 10);
                SliderFixture.Mouse(EventType.MouseDrag, 50, 10);
                f.RepaintAt(1000);
                SliderFixture.Mouse(EventType.MouseUp, 50, 10);
                Assert.IsNull(raised, c.name + ": " + raised);
                Assert.AreEqual(c.expected, value, c.name);
                Assert.AreEqual(0, GUIUtility.hotControl, c.name + " leaves nothing held");
                f.Clean();
            }
        }

        [Test]
        public void SlidersRaiseOutsideOnGUI()
        {
            GUIStyle style = new GUIStyle();
            Assert.Throws<ArgumentException>(() => GUI.HorizontalSlider(kTrough, 0, 0, 1, style, style));
            Assert.Throws<ArgumentException>(() => GUI.Slider(kTrough, 0, 0, 0, 1, style, style, true, 1));
            Assert.Throws<ArgumentException>(() => GUI.Scroller(kTrough, 0, 0, 0, 1, style, style, style, style, false));
        }
    }

    public class SliderStateTests
    {
        [Test]
        public void EachSliderKeepsItsOwnDragUnderItsControlID()
        {
            SliderFixture f = new SliderFixture();
            float a = 0;
            float b = 0;
            int idA = 0;
            int idB = 0;
            GUIStyle trough = new GUIStyle();
            GUIStyle thumb = SliderFixture.Thumb(10);
            f.host.onGUI = () =>
            {
                idA = GUIUtility.GetControlID(FocusType.Passive);
                a = GUI.Slider(new Rect(0, 0, 100, 20), a, 0, 0, 100, trough, thumb, true, idA);
                idB = GUIUtility.GetControlID(FocusType.Passive);
                b = GUI.Slider(new Rect(0, 30, 100, 20), b, 0, 0, 100, trough, thumb, true, idB);
            };
            f.RepaintAt(0);
            Assert.IsNull(IDList.QueryStateObject(typeof(SliderState), idA), "made on first use only");
            SliderFixture.Mouse(EventType.MouseDown, 2, 10);
            SliderState state = (SliderState)IDList.QueryStateObject(typeof(SliderState), idA);
            Assert.IsTrue(state != null && state.dragging, "a drag of the first");
            Assert.AreEqual(2f, state.dragStartPosition);
            Assert.AreEqual(0f, state.dragStartValue);
            Assert.IsNull(IDList.QueryStateObject(typeof(SliderState), idB), "none for the other");
            SliderFixture.Mouse(EventType.MouseDrag, 11, 40);
            SliderFixture.Near(10, a, "the held one follows along its own axis");
            Assert.AreEqual(0f, b, "the other stays");
            SliderFixture.Mouse(EventType.MouseUp, 11, 40);
            f.Clean();
        }
    }
}
