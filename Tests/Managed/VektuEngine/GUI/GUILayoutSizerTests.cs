using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class GUIScrollGroupTests
    {
        public GUIScrollGroupTests()
        {
            GUIProbe.Init();
        }

        static GUIStyle Bar(float thickness)
        {
            GUIStyle bar = new GUIStyle();
            bar.fixedWidth = thickness;
            bar.fixedHeight = thickness;
            bar.margin = new RectOffset(1, 1, 1, 1);
            return bar;
        }

        // A scroll view in a column of the given options around one content entry.
        static GUIScrollGroup ScrollView(GUILayoutOption[] column, float contentWidth, float contentHeight)
        {
            GUIScrollGroup view = null;
            GUIStyle fixedStyle = LayoutDriver.StyleWithMargin(0);
            LayoutDriver.Run(() =>
            {
                GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, column, typeof(GUILayoutGroup));
                view = (GUIScrollGroup)GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, null, typeof(GUIScrollGroup));
                if (Event.current.type == EventType.Layout)
                {
                    view.horizontalBarStyle = Bar(15);
                    view.verticalBarStyle = Bar(15);
                }
                Rect content = GUILayoutUtility.GetRect(contentWidth, contentHeight, fixedStyle);
                GUILayoutUtility.EndLayoutGroup();
                GUILayoutUtility.EndLayoutGroup();
                return new[] { content };
            });
            return view;
        }

        [Test]
        public void AWideContentAsksLittleOfItsParentAndShowsTheHorizontalBar()
        {
            GUIScrollGroup measured = new GUIScrollGroup();
            measured.Add(new GUILayoutEntry(500, 500, 20, 20, LayoutDriver.StyleWithMargin(0)));
            measured.CalcWidth();
            Assert.AreEqual(32f, measured.minWidth);
            Assert.AreEqual(500f, measured.contentMinWidth);
            GUIScrollGroup view = ScrollView(new[] { GUILayout.Width(200) }, 500, 20);
            Assert.AreEqual(200f, view.rect.width);
            Assert.IsTrue(view.showsHorizontalBar);
            Assert.AreEqual(500f, view.clientWidth);
            Assert.AreEqual(500f, view.entries[0].rect.width);
            Assert.AreEqual(view.rect.height - 16, view.clientHeight);
        }

        [Test]
        public void AHighContentTakesTheVerticalBarsRoomFromTheWidthAndKeepsTheHorizontalBarOff()
        {
            GUIScrollGroup view = ScrollView(new[] { GUILayout.Width(200), GUILayout.Height(50) }, 100, 100);
            Assert.IsFalse(view.showsHorizontalBar);
            Assert.AreEqual(new Rect(0, 0, 200, 50), view.rect);
            Assert.AreEqual(184f, view.clientWidth);
            Assert.AreEqual(100f, view.clientHeight);
            GUIScrollGroup fits = ScrollView(new[] { GUILayout.Width(200), GUILayout.Height(150) }, 100, 100);
            Assert.AreEqual(200f, fits.clientWidth);
            Assert.AreEqual(100f, fits.clientHeight);
            Assert.AreEqual(100f, fits.rect.height);
        }
    }

    public class GUIGridSizerTests
    {
        [Test]
        public void ThreeItemsInTwoColumnsMakeTwoRowsWithCollapsedMargins()
        {
            GUIProbe.Init();
            GUIStyle button = LayoutDriver.StyleWithMargin(4);
            button.fixedWidth = 30;
            button.fixedHeight = 20;
            GUIContent[] items = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c") };
            List<Rect> rects = LayoutDriver.Run(() => new[] { GUIGridSizer.GetRect(items, 2, button, null) });
            Assert.AreEqual(new Rect(0, 0, 64, 44), rects[0]);
            List<Rect> empty = LayoutDriver.Run(() => new[] {
                GUIGridSizer.GetRect(new GUIContent[0], 2, button, new[] { GUILayout.Width(10) }),
                GUIGridSizer.GetRect(items, 0, button, null) });
            Assert.AreEqual(10f, empty[0].width);
            Assert.AreEqual(0f, empty[1].height);
        }
    }
}

namespace VektuTests.GUI
{
    public class GUIWordWrapSizerTests
    {
        static Rect Wrapped(float columnWidth, GUIStyle style, GUIContent content)
        {
            return LayoutDriver.Run(() =>
            {
                GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, new[] { GUILayout.Width(columnWidth) },
                                                  typeof(GUILayoutGroup));
                Rect rect = new Rect(0, 0, 1, 1);
                if (Event.current.type == EventType.Layout)
                    GUILayoutUtility.topLevel.Add(new GUIWordWrapSizer(style, content, null));
                else
                    rect = GUILayoutUtility.topLevel.GetNext().rect;
                GUILayoutUtility.EndLayoutGroup();
                return new[] { rect };
            })[0];
        }

        [Test]
        public void WrappedTextIsMeasuredAtTheWidthItIsPlacedAt()
        {
            GUIProbe.Init();
            GUIStyle style = new GUIStyle();
            style.wordWrap = true;
            GUIContent content = new GUIContent("one two three four five six seven eight nine ten eleven");
            Rect narrow = Wrapped(100, style, content);
            Rect wide = Wrapped(300, style, content);
            Assert.AreEqual(100f, narrow.width);
            Assert.AreEqual(300f, wide.width);
            Assert.AreEqual(style.CalcHeight(content, 100), narrow.height);
            Assert.AreEqual(style.CalcHeight(content, 300), wide.height);
            content.text = "changed";
            GUIWordWrapSizer copy = new GUIWordWrapSizer(style, content, new[] { GUILayout.MinHeight(40) });
            content.text = "changed again and again and again";
            copy.CalcWidth();
            float min;
            float max;
            style.CalcMinMaxWidth(new GUIContent("changed"), out min, out max);
            Assert.AreEqual(max, copy.maxWidth, "the sizer measures its own copy");
            copy.CalcHeight();
            Assert.AreEqual(40f, copy.minHeight);
        }
    }
}
