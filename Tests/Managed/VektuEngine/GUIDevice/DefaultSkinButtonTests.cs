using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIDevice
{
    // A button without a style of its own, in the default skin the data builder wrote.
    public class StartButton : MonoBehaviour
    {
        public static readonly Rect place = new Rect(8, 8, 112, 40);
        public int clicks;

        void Awake()
        {
            useGUILayout = false;
        }

        void OnGUI()
        {
            if (GUI.Button(place, "Start"))
                ++clicks;
        }
    }

    // The real GUI manager with queued events on the headless device.
    public class DefaultSkinButtonTests
    {
        static int Grey(int pixel)
        {
            return (((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255)) / 3;
        }

        [Test]
        public void APressedAndReleasedButtonIsClickedOnceAndItsRepaintShowsItsPanelAndText()
        {
            StartButton button = new GameObject("Menu").AddComponent<StartButton>();
            try
            {
                DeviceProbe.Mouse((int)EventType.MouseDown, 20, 28);
                DeviceProbe.Mouse((int)EventType.MouseUp, 20, 28);
                Assert.AreEqual(1, button.clicks, "a release over the button of a press over it");
                DeviceProbe.Mouse((int)EventType.MouseUp, 20, 28);
                Assert.AreEqual(1, button.clicks, "a release without a press");

                DeviceProbe.Repaint();
                Assert.AreEqual(0, DeviceProbe.Pixel(2, 2), "the cleared frame outside the button");
                // The panel's fill, inside its four-pixel border and left of the centred text.
                int fill = DeviceProbe.Pixel(14, 28);
                Assert.IsTrue(Grey(fill) > 70 && Grey(fill) < 115, "the button's grey, not " + fill.ToString("x6"));
                Assert.AreEqual(fill & 255, (fill >> 16) & 255, "a neutral grey");
                // The edge is lighter than the fill.
                Assert.IsTrue(Grey(DeviceProbe.Pixel(8, 28)) > Grey(fill) + 30, "the edge");
                int glyphs = 0;
                for (int y = 8; y < 48; ++y)
                    for (int x = 40; x < 88; ++x)
                        if (Grey(DeviceProbe.Pixel(x, y)) > 180)
                            ++glyphs;
                Assert.IsTrue(glyphs > 20, "the light glyphs of \"Start\": " + glyphs);
            }
            finally
            {
                Object.DestroyImmediate(button.gameObject);
            }
        }
    }
}
