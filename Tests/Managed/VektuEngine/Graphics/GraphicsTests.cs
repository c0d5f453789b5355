using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Graphics
{
    // Graphics' drawing on the 64 x 64 headless device: textures in GUI pixels (y downward) on the
    // screen, blits between small render textures, render targets and vertex lights.
    public partial class GraphicsTests
    {
        const string kTextureTimesConstant = "Shader \"Test/Tint\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { ZTest Always Cull Off ZWrite Off Lighting Off SetTexture [_MainTex] { constantColor (0, 1, 1, 1) combine texture * constant } } } }";
        // Pass 0 red, pass 1 adds blue; constant colours, since the blit quad brings white vertex colours.
        const string kTwoPasses = "Shader \"Test/TwoPasses\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { ZTest Always Cull Off ZWrite Off Lighting Off SetTexture [_MainTex] { constantColor (1, 0, 0, 1) combine constant } } Pass { ZTest Always Cull Off ZWrite Off Lighting Off Blend One One SetTexture [_MainTex] { constantColor (0, 0, 1, 1) combine constant } } } }";

        static readonly Color32 kBlack = new Color32(0, 0, 0, 255);
        static readonly Color32 kRed = new Color32(255, 0, 0, 255);
        static readonly Color32 kGreen = new Color32(0, 255, 0, 255);
        static readonly Color32 kBlue = new Color32(0, 0, 255, 255);
        static readonly Color32 kMagenta = new Color32(255, 0, 255, 255);

        public GraphicsTests()
        {
            Assert.IsTrue(GLProbe.NewLevel(), "no headless GL device");
            Assert.IsTrue(GLProbe.UseBuiltinShaders(), "the built-in shader files of the source tree");
        }

        // GUI pixels over the screen, cleared black.
        static void BeginGUISpace()
        {
            GL.LoadPixelMatrix(0, 64, 64, 0);
            GL.Clear(true, true, Color.black);
        }

        // A pixel of the screen at GUI coordinates.
        static Color32 GUIPixel(int x, int y)
        {
            return GLProbe.ReadPixel(null, x, 63 - y);
        }

        static RenderTexture Filled(Color colour)
        {
            RenderTexture texture = GLProbe.MakeRenderTexture(8, 8);
            GLProbe.SetActiveRenderTexture(texture);
            GL.Clear(true, true, colour);
            GLProbe.SetActiveRenderTexture(null);
            return texture;
        }

        static string Console(Action action)
        {
            return GLProbe.Console(action);
        }

        [Test]
        public void TheArgumentRecordsHaveTheEnginesFigures()
        {
            Type texture = typeof(VektuEngine.Graphics).Assembly.GetType("VektuEngine.InternalDrawTextureArguments");
            Assert.IsNotNull(texture);
            // The two references are 8 bytes each: 12 bytes more than with 4-byte references.
            var cases = new[] {
                new { type = texture, size = 72,
                      fields = new[] { "screenRect", "texture", "sourceRect", "leftBorder", "rightBorder", "topBorder", "bottomBorder", "color", "mat" },
                      offsets = new[] { 0, 16, 24, 40, 44, 48, 52, 56, 64 } },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.size, Marshal.SizeOf(c.type), c.type.Name);
                for (int i = 0; i < c.fields.Length; ++i)
                    Assert.AreEqual(c.offsets[i], (int)Marshal.OffsetOf(c.type, c.fields[i]), c.type.Name + "." + c.fields[i]);
            }
        }

        [Test]
        public void DrawTextureDrawsTheWholeTextureUnchangedByDefault()
        {
            Texture texture = GLProbe.MakeRowTexture(new[] { Color.red, Color.green });
            BeginGUISpace();
            int draws = GLProbe.CountingGL(() => VektuEngine.Graphics.DrawTexture(new Rect(8, 8, 48, 16), texture),
                                             () => GLProbe.GLCount("glDrawElements"));
            Assert.AreEqual(1, draws, "one pass of the GUI texture material");
            GLProbe.Near(kRed, GUIPixel(12, 10), 3, "the left texel at the top left");
            GLProbe.Near(kGreen, GUIPixel(50, 22), 3, "the right texel at the bottom right");
            GLProbe.Near(kBlack, GUIPixel(12, 26), 1, "below the rectangle");
            GLProbe.Near(kBlack, GUIPixel(4, 10), 1, "left of the rectangle");
        }

        [Test]
        public void BordersKeepTheirTexelsWhileTheMiddleStretches()
        {
            // Texels red, green, green, blue over 40 pixels: without borders each is 10 wide.
            Texture texture = GLProbe.MakeRowTexture(new[] { Color.red, Color.green, Color.green, Color.blue });
            var cases = new[] {
                new { name = "no borders", left = 0, right = 0, atLeft = kRed, atRight = kBlue },
                new { name = "one texel each side", left = 1, right = 1, atLeft = kGreen, atRight = kGreen },
            };
            foreach (var c in cases)
            {
                BeginGUISpace();
                VektuEngine.Graphics.DrawTexture(new Rect(10, 10, 40, 20), texture, c.left, c.right, 0, 0);
                GLProbe.Near(kRed, GUIPixel(10, 20), 3, c.name + ": first column");
                GLProbe.Near(c.atLeft, GUIPixel(13, 20), 3, c.name + ": 3 pixels in");
                GLProbe.Near(c.atRight, GUIPixel(46, 20), 3, c.name + ": 3 pixels from the right");
                GLProbe.Near(kBlue, GUIPixel(49, 20), 3, c.name + ": last column");
            }
        }

        [Test]
        public void TopAndBottomBordersKeepTheirTexelsWithTheTextureUpright()
        {
            // Texels red (bottom), green, green, blue (top) over 40 pixels, the top texel at the top.
            Texture texture = GLProbe.MakeColumnTexture(new[] { Color.red, Color.green, Color.green, Color.blue });
            var cases = new[] {
                new { name = "no borders", top = 0, bottom = 0, nearTop = kBlue, nearBottom = kRed },
                new { name = "a top texel", top = 1, bottom = 0, nearTop = kGreen, nearBottom = kRed },
                new { name = "a bottom texel", top = 0, bottom = 1, nearTop = kBlue, nearBottom = kGreen },
            };
            foreach (var c in cases)
            {
                BeginGUISpace();
                VektuEngine.Graphics.DrawTexture(new Rect(10, 10, 20, 40), texture, 0, 0, c.top, c.bottom);
                GLProbe.Near(kBlue, GUIPixel(20, 10), 3, c.name + ": top row");
                GLProbe.Near(c.nearTop, GUIPixel(20, 13), 3, c.name + ": 3 pixels down");
                GLProbe.Near(c.nearBottom, GUIPixel(20, 46), 3, c.name + ": 3 pixels from the bottom");
                GLProbe.Near(kRed, GUIPixel(20, 49), 3, c.name + ": bottom row");
            }
        }

        [Test]
        public void EdgesAreRoundedToWholePixels()
        {
            Texture texture = GLProbe.MakeRowTexture(new[] { Color.green });
            var cases = new[] {
                new { x = 10.5f, first = 11, last = 30 },
                new { x = 10.49f, first = 10, last = 29 },
            };
            foreach (var c in cases)
            {
                BeginGUISpace();
                VektuEngine.Graphics.DrawTexture(new Rect(c.x, 20, 20, 8), texture);
                string name = "left edge at " + c.x;
                GLProbe.Near(kBlack, GUIPixel(c.first - 1, 24), 1, name + ": before the first column");
                GLProbe.Near(kGreen, GUIPixel(c.first, 24), 3, name + ": first column");
                GLProbe.Near(kGreen, GUIPixel(c.last, 24), 3, name + ": last column");
                GLProbe.Near(kBlack, GUIPixel(c.last + 1, 24), 1, name + ": after the last column");
            }
        }

        [Test]
        public void DrawTextureTakesItsSourceRectColourAndMaterial()
        {
            Texture texture = GLProbe.MakeRowTexture(new[] { Color.red, Color.green });
            var cases = new[] {
                new { name = "right half", draw = (Action)(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), texture, new Rect(0.5f, 0, 0.5f, 1), 0, 0, 0, 0)),
                      expected = kGreen },
                new { name = "quarter colour, doubled", draw = (Action)(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), texture, new Rect(0.5f, 0, 0.5f, 1), 0, 0, 0, 0, new Color(0.25f, 0.25f, 0.25f, 0.5f))),
                      expected = new Color32(0, 126, 0, 255) },
                new { name = "a material of its own", draw = (Action)(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), texture, GLProbe.MakeMaterial(kTextureTimesConstant))),
                      expected = kBlack },
                new { name = "its own material on the right half", draw = (Action)(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), texture, new Rect(0.5f, 0, 0.5f, 1), 0, 0, 0, 0, GLProbe.MakeMaterial(kTextureTimesConstant))),
                      expected = kGreen },
                new { name = "every pass of its material", draw = (Action)(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), texture, GLProbe.MakeMaterial(kTwoPasses))),
                      expected = kMagenta },
            };
            foreach (var c in cases)
            {
                BeginGUISpace();
                c.draw();
                GLProbe.Near(c.expected, GUIPixel(8, 32), 3, c.name);
            }
        }

        [Test]
        public void DrawTextureWithoutATextureIsReportedAndDrawsNothing()
        {
            BeginGUISpace();
            int calls = 0;
            string log = Console(() => calls = GLProbe.CountingGL(() => VektuEngine.Graphics.DrawTexture(new Rect(0, 0, 64, 64), null),
                                                                   () => GLProbe.GLCount("glDrawElements")));
            Assert.IsTrue(log.Contains("DrawGUITexture: texture is null"), log);
            Assert.AreEqual(0, calls);
        }

        [Test]
        public void EachBlitFormDrawsIntoItsTarget()
        {
            RenderTexture source = Filled(Color.green);
            Material twoPasses = GLProbe.MakeMaterial(kTwoPasses);
            var cases = new[] {
                new { name = "copy", blit = (Action<RenderTexture>)(d => VektuEngine.Graphics.Blit(source, d)), expected = kGreen },
                new { name = "every pass", blit = (Action<RenderTexture>)(d => VektuEngine.Graphics.Blit(source, d, twoPasses)), expected = kMagenta },
                new { name = "pass 0", blit = (Action<RenderTexture>)(d => VektuEngine.Graphics.Blit(source, d, twoPasses, 0)), expected = kRed },
                new { name = "pass 1", blit = (Action<RenderTexture>)(d => VektuEngine.Graphics.Blit(source, d, twoPasses, 1)), expected = kBlue },
                new { name = "tinted copy", blit = (Action<RenderTexture>)(d => VektuEngine.Graphics.Blit(source, d, GLProbe.MakeMaterial(kTextureTimesConstant), -1)), expected = kGreen },
            };
            foreach (var c in cases)
            {
                RenderTexture destination = Filled(Color.black);
                GLProbe.SetActiveRenderTexture(null);
                c.blit(destination);
                GLProbe.Near(c.expected, GLProbe.ReadPixel(destination, 4, 4), 2, c.name);
                GLProbe.Near(c.expected, GLProbe.ReadPixel(destination, 0, 7), 2, c.name + " in the corner");
            }
        }

        [Test]
        public void BlitWithoutADestinationDrawsIntoTheActiveTarget()
        {
            RenderTexture source = Filled(Color.green);
            RenderTexture active = Filled(Color.black);
            Material twoPasses = GLProbe.MakeMaterial(kTwoPasses);
            GLProbe.SetActiveRenderTexture(active);
            VektuEngine.Graphics.Blit(source, twoPasses, 0);
            Assert.AreEqual(active, GLProbe.ActiveRenderTexture(), "the target is not switched");
            GLProbe.Near(kRed, GLProbe.ReadPixel(active, 4, 4), 2, "pass 0");
            VektuEngine.Graphics.Blit(source, twoPasses);
            GLProbe.Near(kMagenta, GLProbe.ReadPixel(active, 4, 4), 2, "every pass");

            RenderTexture destination = Filled(Color.black);
            GLProbe.SetActiveRenderTexture(active);
            VektuEngine.Graphics.Blit(source, destination, twoPasses, 0);
            Assert.AreEqual(destination, GLProbe.ActiveRenderTexture(), "a destination is made active");
            GLProbe.SetActiveRenderTexture(null);
        }

        [Test]
        public void BlitsWithoutAMaterialOrOffsetsAreRefused()
        {
            RenderTexture source = Filled(Color.green);
            RenderTexture destination = Filled(Color.black);
            Material material = GLProbe.MakeMaterial(kTwoPasses);
            var cases = new[] {
                new { name = "Blit with a null material", blit = (Action)(() => VektuEngine.Graphics.Blit(source, destination, null)), message = "Graphics.Blit: material is null" },
                new { name = "Blit into the active target with a null material", blit = (Action)(() => VektuEngine.Graphics.Blit(source, (Material)null, 0)), message = "Graphics.Blit: material is null" },
                new { name = "BlitMultiTap with a null material", blit = (Action)(() => VektuEngine.Graphics.BlitMultiTap(source, destination, null, Vector2.zero)), message = "Graphics.BlitMultiTap: material is null" },
                new { name = "BlitMultiTap without offsets", blit = (Action)(() => VektuEngine.Graphics.BlitMultiTap(source, destination, material)), message = "Graphics.BlitMultiTap: at least one offset is needed" },
                new { name = "BlitMultiTap with null offsets", blit = (Action)(() => VektuEngine.Graphics.BlitMultiTap(source, destination, material, null)), message = "Graphics.BlitMultiTap: at least one offset is needed" },
                new { name = "neither offsets nor a material", blit = (Action)(() => VektuEngine.Graphics.BlitMultiTap(source, destination, null, new Vector2[0])), message = "Graphics.BlitMultiTap: at least one offset is needed" },
            };
            foreach (var c in cases)
            {
                GLProbe.SetActiveRenderTexture(null);
                string log = Console(c.blit);
                Assert.IsTrue(log.Contains(c.message), c.name + ": " + log);
                Assert.IsNull(GLProbe.ActiveRenderTexture(), c.name + " keeps the target");
                GLProbe.Near(kBlack, GLProbe.ReadPixel(destination, 4, 4), 1, c.name + " draws nothing");
            }
        }

        [Test]
        public void BlitMultiTapSamplesTheSourceAtEachOffset()
        {
            // Texels 0-3 red, 4-7 green: one tap four texels to the left sees red on the right half.
            Texture source = GLProbe.MakeRowTexture(new[] { Color.red, Color.red, Color.red, Color.red, Color.green, Color.green, Color.green, Color.green });
            RenderTexture destination = Filled(Color.black);
            Material copy = GLProbe.MakeMaterial(kTextureTimesConstant.Replace("constantColor (0, 1, 1, 1)", "constantColor (1, 1, 1, 1)"));
            VektuEngine.Graphics.BlitMultiTap(source, destination, copy, new Vector2(-4, 0));
            GLProbe.Near(kRed, GLProbe.ReadPixel(destination, 6, 4), 2, "shifted by the offset");
            VektuEngine.Graphics.BlitMultiTap(source, destination, copy, Vector2.zero, new Vector2(-4, 0));
            GLProbe.Near(kGreen, GLProbe.ReadPixel(destination, 6, 4), 2, "the first unit decides in a one-stage pass");
        }

        [Test]
        public void SetRenderTargetActivatesTheTextureWithItsWholeViewportOrTheScreen()
        {
            RenderTexture texture = GLProbe.MakeRenderTexture(16, 8);
            GL.Viewport(new Rect(1, 2, 3, 4));
            VektuEngine.Graphics.SetRenderTarget(texture);
            Assert.AreEqual(texture, GLProbe.ActiveRenderTexture());
            Assert.AreEqual(new Rect(0, 0, 16, 8), GLProbe.Viewport());
            GL.Clear(true, true, Color.blue);
            VektuEngine.Graphics.SetRenderTarget(null);
            Assert.IsNull(GLProbe.ActiveRenderTexture());
            Assert.AreEqual(new Rect(0, 0, 64, 64), GLProbe.Viewport());
            GLProbe.Near(kBlue, GLProbe.ReadPixel(texture, 15, 7), 1, "drawn into the texture");
        }

        [Test]
        public void SetupVertexLightsLoadsTheLightsInOrderAndSwitchesTheRestOff()
        {
            RenderSettings.ambientLight = new Color(0.5f, 0.25f, 1, 1);
            Light first = new GameObject("First", typeof(Light)).light;
            Light second = new GameObject("Second", typeof(Light)).light;
            Light gone = new GameObject("Gone", typeof(Light)).light;
            VektuEngine.Object.DestroyImmediate(gone.gameObject);

            VektuEngine.Graphics.SetupVertexLights(new[] { first, null, gone, second });
            for (int light = 0; light < 8; ++light)
                Assert.AreEqual(light < 2, GLProbe.IsDeviceLightOn(light), "after four entries, light " + light);

            RenderSettings.ambientLight = new Color(0.2f, 0.4f, 0.6f, 1);
            VektuEngine.Graphics.SetupVertexLights(null);
            for (int light = 0; light < 8; ++light)
                Assert.IsFalse(GLProbe.IsDeviceLightOn(light), "after null, light " + light);
            Color ambient;
            GLProbe.DeviceAmbient(out ambient);
            Assert.IsTrue(Mathf.Abs(ambient.r - 0.1f) < 1e-4f && Mathf.Abs(ambient.g - 0.2f) < 1e-4f && Mathf.Abs(ambient.b - 0.3f) < 1e-4f,
                          "the ambient light halved: " + ambient);
        }

        [Test]
        public void TheDeviceStringsAreTheSystemsOwn()
        {
            Assert.AreEqual(SystemInfo.graphicsDeviceName, VektuEngine.Graphics.deviceName);
            Assert.AreEqual(SystemInfo.graphicsDeviceVendor, VektuEngine.Graphics.deviceVendor);
            Assert.AreEqual(SystemInfo.graphicsDeviceVersion, VektuEngine.Graphics.deviceVersion);
            Assert.AreEqual(SystemInfo.supportsVertexPrograms, VektuEngine.Graphics.supportsVertexProgram);
            Assert.IsTrue(VektuEngine.Graphics.deviceVersion.Contains("OpenGL ES"), VektuEngine.Graphics.deviceVersion);
        }
    }
}
