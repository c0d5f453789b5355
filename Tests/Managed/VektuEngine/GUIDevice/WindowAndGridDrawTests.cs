using System;
using VektuEngine;
using VektuTesting;
using EngineGUI = VektuEngine.GUI;
using Object = VektuEngine.Object;

namespace VektuTests.GUIDevice
{
    // Runs what the test gives it in every OnGUI call, with automatic layout, so that it draws
    // the windows at the end of its calls.
    public class DrawHost : MonoBehaviour
    {
        public Action onGUI;

        void OnGUI()
        {
            if (onGUI != null)
                onGUI();
        }
    }

    // Windows, toolbars and selection grids drawn on the headless device, in styles of solid
    // colours so that a probed pixel tells which style drew it.
    public class WindowAndGridDrawTests
    {
        const int kGrey = 0x808080;
        const int kGreen = 0x00ff00;
        const int kRed = 0xff0000;
        const int kBlue = 0x0000ff;
        const int kYellow = 0xffff00;

        static Texture2D Solid(int rgb)
        {
            Texture2D texture = new Texture2D(4, 4);
            Color color = new Color(((rgb >> 16) & 255) / 255f, ((rgb >> 8) & 255) / 255f, (rgb & 255) / 255f, 1);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    texture.SetPixel(x, y, color);
            texture.Apply();
            return texture;
        }

        // Normal in one colour, on in another; hover and active look like normal.
        static GUIStyle Style(string name, int normal, int on = kGreen)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.normal.background = style.hover.background = style.active.background = Solid(normal);
            style.onNormal.background = style.onHover.background = style.onActive.background = Solid(on);
            return style;
        }

        static void Near(int expected, int x, int y, string what)
        {
            int pixel = DeviceProbe.Pixel(x, y);
            for (int shift = 0; shift <= 16; shift += 8)
                Assert.IsTrue(Math.Abs(((pixel >> shift) & 255) - ((expected >> shift) & 255)) <= 8,
                              what + " at (" + x + ", " + y + "): " + pixel.ToString("x6") + " for " +
                                  expected.ToString("x6"));
        }

        static DrawHost Host(Action onGUI)
        {
            DrawHost host = new GameObject("Draw").AddComponent<DrawHost>();
            host.onGUI = onGUI;
            return host;
        }

        [Test]
        public void AfterAPressOnTheBackWindowsVisiblePartItIsDrawnOnTopInItsFocusedFrame()
        {
            EngineGUI.mainWindowList.windows.Clear();
            EngineGUI.focusedWindow = -1;
            GUIStyle frame = Style("frame", kGrey);
            Texture2D red = Solid(kRed), blue = Solid(kBlue);
            Func<Texture2D, EngineGUI.WindowFunction> fill = texture => id =>
                EngineGUI.DrawTexture(new Rect(4, 4, 52, 32), texture);
            DrawHost host = Host(() =>
            {
                EngineGUI.Window(1, new Rect(4, 4, 60, 40), fill(red), "", frame);
                EngineGUI.Window(2, new Rect(40, 20, 60, 40), fill(blue), "", frame);
            });
            try
            {
                DeviceProbe.Repaint();
                Near(kRed, 50, 30, "the first window in front over the overlap");
                Near(kGrey, 6, 6, "an unfocused frame");
                DeviceProbe.Mouse((int)EventType.MouseDown, 90, 50);
                DeviceProbe.Mouse((int)EventType.MouseUp, 90, 50);
                Assert.AreEqual(2, EngineGUI.focusedWindow);
                DeviceProbe.Repaint();
                Near(kBlue, 50, 30, "the pressed window on top");
                Near(kGreen, 42, 58, "its frame in the on state");
                Near(kGrey, 6, 6, "the other frame");
                Near(kRed, 20, 20, "the other window's contents where nothing covers them");
            }
            finally
            {
                Object.DestroyImmediate(host.gameObject);
                EngineGUI.mainWindowList.windows.Clear();
                EngineGUI.focusedWindow = -1;
            }
        }

        [Test]
        public void TheSelectedCellIsDrawnLastInItsOnStateAndToolbarEndsTakeTheirOwnStyles()
        {
            DeviceProbe.RegisterScript(typeof(GUISkin));
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.customStyles = new[] { Style("barFirst", kRed), Style("barMiddle", kBlue),
                                        Style("barLast", kYellow) };
            GUIStyle bar = Style("bar", kGrey);
            GUIStyle cell = Style("cell", kGrey);
            // Every cell's background reaches 3 pixels into each neighbour.
            cell.overflow = new RectOffset(3, 3, 0, 0);
            GUIContent[] three = { new GUIContent(), new GUIContent(), new GUIContent() };
            DrawHost host = Host(() =>
            {
                EngineGUI.skin = skin;
                EngineGUI.SelectionGrid(new Rect(0, 0, 90, 10), 1, three, 3, cell);
                EngineGUI.Toolbar(new Rect(0, 20, 90, 10), -1, three, bar);
                EngineGUI.Toolbar(new Rect(0, 40, 30, 10), -1, new[] { new GUIContent() }, bar);
            });
            try
            {
                DeviceProbe.Mouse((int)EventType.MouseMove, 120, 60);
                DeviceProbe.Repaint();
                Near(kGreen, 45, 5, "the selected cell in its on state");
                Near(kGreen, 61, 5, "drawn over its right neighbour's overflow");
                Near(kGreen, 28, 5, "and over its left neighbour's");
                Near(kGrey, 75, 5, "an unselected cell");
                Near(kRed, 15, 25, "the toolbar's first button");
                Near(kBlue, 45, 25, "its middle one");
                Near(kYellow, 75, 25, "its last one");
                Near(kGrey, 15, 45, "a single button in the base style");
            }
            finally
            {
                Object.DestroyImmediate(host.gameObject);
            }
        }
    }
}
