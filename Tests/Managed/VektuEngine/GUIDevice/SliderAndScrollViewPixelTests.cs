using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIDevice
{
    // Draws what the test gives it in the default skin, without automatic layout.
    public class PixelHost : MonoBehaviour
    {
        public Action draw;

        void Awake()
        {
            useGUILayout = false;
        }

        void OnGUI()
        {
            draw();
        }

        // A repaint of the drawing alone on the cleared frame.
        public static void Repaint(Action draw)
        {
            PixelHost host = new GameObject("Pixels").AddComponent<PixelHost>();
            host.draw = draw;
            try
            {
                DeviceProbe.Repaint();
            }
            finally
            {
                Object.DestroyImmediate(host.gameObject);
            }
        }

        public static int Grey(int x, int y)
        {
            int pixel = DeviceProbe.Pixel(x, y);
            return (((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255)) / 3;
        }
    }

    public class SliderPixelTests
    {
        // A trough of 112 x 12 at (8, 20): the skin's padding of -2 at either end and thumb of 12
        // give 1.04 pixels a unit, so the thumb's left edge is at 6 + 1.04 x value.
        [Test]
        public void TheThumbIsDrawnWhereItsValuePutsIt()
        {
            int[] values = { 0, 50, 100 };
            int[] thumbCentres = { 12, 64, 116 };
            for (int i = 0; i < values.Length; ++i)
            {
                float value = values[i];
                PixelHost.Repaint(() => GUI.HorizontalSlider(new Rect(8, 20, 112, 12), value, 0, 100));
                int thumb = PixelHost.Grey(thumbCentres[i], 26);
                int trough = PixelHost.Grey(thumbCentres[(i + 1) % 3], 26);
                Assert.IsTrue(thumb > trough + 40, "value " + value + ": thumb " + thumb + ", trough " + trough);
                Assert.IsTrue(trough > 0, "the trough is drawn");
                Assert.AreEqual(0, PixelHost.Grey(64, 40), "nothing below the slider");
            }
        }
    }

    public class ScrollViewPixelTests
    {
        [Test]
        public void ContentIsClippedToTheViewItIsScrolledIn()
        {
            // A 60 x 40 view at (10, 10) over a content 80 high, scrolled by 20: the vertical bar
            // leaves a clip 47 wide; panels at content y 10 and 50 cross its top and bottom edges.
            PixelHost.Repaint(() =>
            {
                GUI.BeginScrollView(new Rect(10, 10, 60, 40), new Vector2(0, 20), new Rect(0, 0, 40, 80));
                GUI.Box(new Rect(0, 10, 40, 20), GUIContent.none, GUI.skin.button);
                GUI.Box(new Rect(0, 50, 40, 20), GUIContent.none, GUI.skin.button);
                GUI.EndScrollView();
            });
            Assert.AreEqual(0, PixelHost.Grey(25, 5), "the upper panel above the view is cut");
            Assert.IsTrue(PixelHost.Grey(25, 15) > 40, "its part inside shows");
            Assert.IsTrue(PixelHost.Grey(25, 45) > 40, "the lower panel's part inside shows");
            Assert.AreEqual(0, PixelHost.Grey(25, 55), "and below the view it is cut");
            Assert.IsTrue(PixelHost.Grey(63, 30) > 0, "the vertical bar beside the clip");
        }

        [Test]
        public void OnlyFormsWithABackgroundAndGroupsWithAStyleDrawThemselves()
        {
            Rect view = new Rect(10, 10, 40, 40);
            Rect content = new Rect(0, 0, 10, 10);
            Func<bool, Action> scene = drawn => () =>
            {
                GUIStyle bar = GUI.skin.horizontalScrollbar;
                GUIStyle vertical = GUI.skin.verticalScrollbar;
                if (drawn)
                    GUI.BeginScrollView(view, Vector2.zero, content, false, false, bar, vertical, GUI.skin.button);
                else
                    GUI.BeginScrollView(view, Vector2.zero, content, false, false, bar, vertical);
                GUI.EndScrollView();
                if (drawn)
                    GUI.BeginGroup(new Rect(70, 10, 40, 40), GUI.skin.button);
                else
                    GUI.BeginGroup(new Rect(70, 10, 40, 40));
                GUI.EndGroup();
            };
            PixelHost.Repaint(scene(true));
            Assert.IsTrue(PixelHost.Grey(30, 30) > 40, "the background of the full form");
            Assert.IsTrue(PixelHost.Grey(90, 30) > 40, "a group with a style");
            PixelHost.Repaint(scene(false));
            Assert.AreEqual(0, PixelHost.Grey(30, 30), "no background in the form of two bools and two bars");
            Assert.AreEqual(0, PixelHost.Grey(90, 30), "a plain group draws nothing");
        }
    }
}
