using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIDevice
{
    // Lays out what the test gives it in a column of the given width, with the built default skin
    // and font, and keeps the rectangles of the last repaint.
    public class MeasuredColumn : MonoBehaviour
    {
        public float width = 100;
        public Func<Rect[]> controls;
        public Rect[] placed;
        internal GUILayoutEntryList recorded;

        void OnGUI()
        {
            GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, new[] { GUILayout.Width(width) }, typeof(GUILayoutGroup));
            Rect[] rects = controls();
            if (Event.current.type == EventType.Layout)
                recorded = GUILayoutUtility.topLevel.entries;
            GUILayoutUtility.EndLayoutGroup();
            if (Event.current.type == EventType.Repaint)
                placed = rects;
        }

        public static MeasuredColumn Run(float width, Func<Rect[]> controls)
        {
            MeasuredColumn column = new GameObject("Column").AddComponent<MeasuredColumn>();
            column.width = width;
            column.controls = controls;
            DeviceProbe.Repaint();
            Object.DestroyImmediate(column.gameObject);
            return column;
        }
    }

    public class GUIWordWrapSizerTests
    {
        const string kText = "Rooms open and close while you wait for a match to start";

        [Test]
        public void AWrappedLabelIsTallerInANarrowColumnThanInAWideOne()
        {
            GUIStyle wrapped = null;
            GUIContent content = new GUIContent(kText);
            Func<Rect[]> label = () =>
            {
                wrapped = wrapped ?? new GUIStyle(GUI.skin.label) { wordWrap = true };
                return new[] { GUILayoutUtility.GetRect(content, wrapped) };
            };
            MeasuredColumn narrow = MeasuredColumn.Run(100, label);
            MeasuredColumn wide = MeasuredColumn.Run(300, label);
            Assert.IsTrue(narrow.recorded[0] is GUIWordWrapSizer, "a word-wrapped style records the sizer");
            Rect n = narrow.placed[0];
            Rect w = wide.placed[0];
            Assert.AreEqual(100f, n.width);
            Assert.AreEqual(300f, w.width);
            float oneLine = wrapped.CalcHeight(new GUIContent("Rooms"), 300);
            Assert.IsTrue(oneLine > 0, "the font measures a line");
            Assert.IsTrue(w.height >= oneLine && n.height > w.height,
                          "heights: narrow " + n.height + ", wide " + w.height + ", one line " + oneLine);
            Assert.AreEqual(wrapped.CalcHeight(content, 100), n.height);
            float min;
            float max;
            wrapped.CalcMinMaxWidth(content, out min, out max);
            Assert.AreEqual(min, narrow.recorded[0].minWidth, "the width range is the style's");
            Assert.AreEqual(max, narrow.recorded[0].maxWidth);
        }

        [Test]
        public void AWrappedLabelWithAFixedHeightIsNotMeasured()
        {
            GUIContent content = new GUIContent(kText);
            MeasuredColumn column = MeasuredColumn.Run(100, () => new[] {
                GUILayoutUtility.GetRect(content, new GUIStyle(GUI.skin.label) { wordWrap = true },
                                         GUILayout.Height(12)) });
            Assert.AreEqual(new Rect(0, 0, 100, 12), column.placed[0], "a height below the text's");
        }
    }

    public class GUIGridSizerTests
    {
        static readonly GUIContent[] kItems = { new GUIContent("A"), new GUIContent("Lobby"), new GUIContent("Go") };

        // The widest and the highest of the items in the button style.
        static Vector2 LargestCell(GUIStyle button)
        {
            Vector2 largest = Vector2.zero;
            foreach (GUIContent item in kItems)
            {
                Vector2 size = button.CalcSize(item);
                largest = new Vector2(Math.Max(largest.x, size.x), Math.Max(largest.y, size.y));
            }
            return largest;
        }

        [Test]
        public void CellsTakeTheLargestMeasuredItemAndOptionsBoundThem()
        {
            GUIStyle button = null;
            GUILayoutOption[][] options = { null, new[] { GUILayout.MaxWidth(40) }, new[] { GUILayout.MinHeight(100) } };
            GUILayoutEntryList[] grids = new GUILayoutEntryList[options.Length];
            for (int i = 0; i < options.Length; ++i)
            {
                GUILayoutOption[] given = options[i];
                grids[i] = MeasuredColumn.Run(300, () =>
                {
                    button = GUI.skin.button;
                    return new[] { GUIGridSizer.GetRect(kItems, 2, button, given) };
                }).recorded;
            }
            Vector2 cell = LargestCell(button);
            Assert.IsTrue(cell.x > button.CalcSize(kItems[0]).x, "the longest item is wider than the shortest");
            RectOffset m = button.margin;
            float gapX = Math.Max(m.left, m.right);
            float gapY = Math.Max(m.top, m.bottom);
            GUILayoutEntry measured = grids[0][0];
            Assert.AreEqual(cell.x * 2 + gapX, measured.minWidth, "two columns of the widest item");
            Assert.AreEqual(cell.x * 2 + gapX, measured.maxWidth);
            Assert.AreEqual(cell.y * 2 + gapY, measured.minHeight, "two rows of the highest item");
            Assert.AreEqual(cell.y * 2 + gapY, measured.maxHeight);
            GUILayoutEntry narrow = grids[1][0];
            Assert.AreEqual(40f, narrow.maxWidth, "a maximum below the measured width bounds the cells");
            Assert.AreEqual(40f, narrow.minWidth);
            GUILayoutEntry tall = grids[2][0];
            Assert.AreEqual(100f, tall.minHeight, "a minimum above the measured height");
            Assert.AreEqual(100f, tall.maxHeight, "the maximum rises to the cells' minimum");
        }
    }
}
