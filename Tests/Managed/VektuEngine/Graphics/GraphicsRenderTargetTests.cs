using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Graphics
{
    // Render targets assembled from render buffers: where a clear goes (pixels), which surfaces the
    // device draws into, and what is refused with the target left as it was.
    public partial class GraphicsTests
    {
        const string kDepthFromTheScreen = "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.";
        const string kColorFromTheScreen = "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.";
        const string kInvalidCount = "Invalid color buffer count for SetRenderTarget";

        // Created, cleared black.
        static RenderTexture Target(int width, int height)
        {
            var texture = new RenderTexture(width, height, 16);
            Assert.IsTrue(texture.Create(), "created");
            GraphicsProbe.Clear(texture, Color.black);
            return texture;
        }

        static IntPtr Handle(RenderBuffer buffer)
        {
            return GraphicsProbe.BufferHandle(ref buffer);
        }

        static RenderTexture TextureOf(RenderBuffer buffer)
        {
            return GraphicsProbe.BufferTexture(ref buffer);
        }

        // The device's active render texture and the surfaces it draws into.
        static void AssertTarget(RenderTexture texture, RenderBuffer color, RenderBuffer depth, string what)
        {
            Assert.AreEqual(texture, GLProbe.ActiveRenderTexture(), what + ": active render texture");
            Assert.AreEqual(Handle(color), RenderTargetProbe.ActiveColorSurface(), what + ": colour surface");
            Assert.AreEqual(Handle(depth), RenderTargetProbe.ActiveDepthSurface(), what + ": depth surface");
        }

        static void AssertScreenTarget(string what)
        {
            Assert.IsNull(GLProbe.ActiveRenderTexture(), what + ": the screen");
            Assert.AreEqual(IntPtr.Zero, RenderTargetProbe.ActiveColorSurface(), what + ": colour surface");
            Assert.AreEqual(IntPtr.Zero, RenderTargetProbe.ActiveDepthSurface(), what + ": depth surface");
            Assert.AreEqual(new Rect(0, 0, 64, 64), GLProbe.Viewport(), what + ": the window's viewport");
        }

        // Clears whatever is active; reading pixels afterwards switches the target.
        static void ClearActiveTo(Color color)
        {
            GL.Clear(true, true, color);
        }

        // As ScriptingRenderBuffer: an array of buffers is read element by element at this size.
        [Test]
        public void RenderBuffersHaveTheEnginesFigures()
        {
            string[] fields = { "m_RenderTexture", "m_BufferPtr" };
            int[] figures = { 16, 0, 8 };
            Assert.AreSequenceEqual(figures, MeshDrawProbe.ManagedRecordFigures(typeof(RenderBuffer), fields), "in place");
            Assert.AreEqual(figures[0], Marshal.SizeOf(typeof(RenderBuffer)), "marshalled");
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual(figures[i + 1], (int)Marshal.OffsetOf(typeof(RenderBuffer), fields[i]), fields[i] + " marshalled");
        }

        [Test]
        public void BuffersOfOneTextureMakeItTheTargetWithItsWholeViewport()
        {
            RenderTexture texture = Target(16, 8);
            var forms = new[] {
                new { name = "two buffers", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(texture.colorBuffer, texture.depthBuffer)) },
                new { name = "an array of one", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { texture.colorBuffer }, texture.depthBuffer)) },
            };
            foreach (var form in forms)
            {
                GLProbe.SetActiveRenderTexture(null);
                GraphicsProbe.Clear(null, Color.black);
                GL.Viewport(new Rect(1, 2, 3, 4));
                form.set();
                AssertTarget(texture, texture.colorBuffer, texture.depthBuffer, form.name);
                Assert.AreEqual(new Rect(0, 0, 16, 8), GLProbe.Viewport(), form.name + ": the texture's viewport");
                ClearActiveTo(Color.blue);
                GLProbe.Near(kBlue, GLProbe.ReadPixel(texture, 15, 7), 1, form.name + ": cleared the texture");
                GLProbe.Near(kBlack, GLProbe.ReadPixel(null, 32, 32), 1, form.name + ": not the screen");
                GraphicsProbe.Clear(texture, Color.black);
            }
            GLProbe.SetActiveRenderTexture(null);
        }

        [Test]
        public void TheColourOfOneTextureMixesWithTheDepthOfAnother()
        {
            RenderTexture colorOwner = Target(16, 8);
            RenderTexture depthOwner = Target(16, 8);
            VektuEngine.Graphics.SetRenderTarget(colorOwner.colorBuffer, depthOwner.depthBuffer);
            AssertTarget(colorOwner, colorOwner.colorBuffer, depthOwner.depthBuffer, "mixed");
            Assert.AreEqual(new Rect(0, 0, 16, 8), GLProbe.Viewport(), "the colour's texture gives the viewport");
            ClearActiveTo(Color.green);
            GLProbe.Near(kGreen, GLProbe.ReadPixel(colorOwner, 3, 3), 1, "the colour buffer's texture is cleared");
            GLProbe.Near(kBlack, GLProbe.ReadPixel(depthOwner, 3, 3), 1, "the depth buffer's colour is not");
            GLProbe.SetActiveRenderTexture(null);
        }

        [Test]
        public void ScreenBuffersSelectTheScreen()
        {
            RenderTexture texture = Target(8, 8);
            GLProbe.SetActiveRenderTexture(null);
            RenderBuffer screenColor = VektuEngine.Graphics.activeColorBuffer;
            RenderBuffer screenDepth = VektuEngine.Graphics.activeDepthBuffer;
            var forms = new[] {
                new { name = "the active buffers of the screen", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(screenColor, screenDepth)) },
                new { name = "default buffers", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer())) },
                new { name = "an array of one", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { screenColor }, screenDepth)) },
                new { name = "an array of four", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { screenColor, screenColor, screenColor, screenColor }, screenDepth)) },
            };
            foreach (var form in forms)
            {
                GLProbe.SetActiveRenderTexture(texture);
                GL.Viewport(new Rect(1, 2, 3, 4));
                form.set();
                AssertScreenTarget(form.name);
                ClearActiveTo(Color.red);
                GLProbe.Near(kRed, GLProbe.ReadPixel(null, 40, 20), 1, form.name + ": cleared the screen");
                GLProbe.Near(kBlack, GLProbe.ReadPixel(texture, 3, 3), 1, form.name + ": not the texture");
                GraphicsProbe.Clear(null, Color.black);
            }
        }

        [Test]
        public void TheActiveBuffersNameTheActiveTextureAndRestoreItsTarget()
        {
            RenderTexture first = Target(8, 8);
            RenderTexture second = Target(16, 16);
            GLProbe.SetActiveRenderTexture(null);
            RenderBuffer color = VektuEngine.Graphics.activeColorBuffer;
            RenderBuffer depth = VektuEngine.Graphics.activeDepthBuffer;
            Assert.IsNull(TextureOf(color), "the screen has no texture");
            Assert.AreEqual(IntPtr.Zero, Handle(color), "nor a colour surface");
            Assert.IsNull(TextureOf(depth), "the screen's depth");
            Assert.AreEqual(IntPtr.Zero, Handle(depth), "the screen's depth surface");

            VektuEngine.Graphics.SetRenderTarget(first);
            color = VektuEngine.Graphics.activeColorBuffer;
            depth = VektuEngine.Graphics.activeDepthBuffer;
            Assert.AreEqual(first, TextureOf(color));
            Assert.AreEqual(Handle(first.colorBuffer), Handle(color), "the active colour surface");
            Assert.AreEqual(first, TextureOf(depth));
            Assert.AreEqual(Handle(first.depthBuffer), Handle(depth), "the active depth surface");

            // Saved, switched away, passed back: the same target.
            var saved = new[] {
                new { name = "one texture", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(first)), texture = first, color = first.colorBuffer, depth = first.depthBuffer, viewport = new Rect(0, 0, 8, 8) },
                new { name = "two textures mixed", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(second.colorBuffer, first.depthBuffer)), texture = second, color = second.colorBuffer, depth = first.depthBuffer, viewport = new Rect(0, 0, 16, 16) },
            };
            foreach (var c in saved)
            {
                c.set();
                RenderBuffer savedColor = VektuEngine.Graphics.activeColorBuffer;
                RenderBuffer savedDepth = VektuEngine.Graphics.activeDepthBuffer;
                Assert.AreEqual(c.texture, TextureOf(savedColor), c.name + ": the colour names the active texture");
                Assert.AreEqual(first, TextureOf(savedDepth), c.name + ": the depth names its own texture");
                foreach (RenderTexture elsewhere in new[] { null, first, second })
                {
                    string what = c.name + " after " + (elsewhere == null ? "the screen" : elsewhere.width + " wide");
                    GLProbe.SetActiveRenderTexture(elsewhere);
                    string log = Console(() => VektuEngine.Graphics.SetRenderTarget(savedColor, savedDepth));
                    Assert.AreEqual("", log, what);
                    AssertTarget(c.texture, c.color, c.depth, what);
                    Assert.AreEqual(c.viewport, GLProbe.Viewport(), what + ": viewport");
                }
            }
            GLProbe.SetActiveRenderTexture(null);
        }

        [Test]
        public void MixingTheScreenWithATextureOrABadCountLeavesTheTarget()
        {
            RenderTexture texture = Target(8, 8);
            RenderTexture previous = Target(16, 8);
            RenderBuffer screen = new RenderBuffer();
            RenderBuffer color = texture.colorBuffer;
            RenderBuffer depth = texture.depthBuffer;
            var cases = new[] {
                new { name = "texture colour, screen depth", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(color, screen)), message = kDepthFromTheScreen },
                new { name = "screen colour, texture depth", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(screen, depth)), message = kColorFromTheScreen },
                new { name = "an array of texture colour, screen depth", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { color, color }, screen)), message = kDepthFromTheScreen },
                new { name = "an array whose first is the screen's", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { screen, color }, depth)), message = kColorFromTheScreen },
                new { name = "a null array", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget((RenderBuffer[])null, depth)), message = kInvalidCount },
                new { name = "no colour buffers", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new RenderBuffer[0], depth)), message = kInvalidCount },
                new { name = "five colour buffers", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { color, color, color, color, color }, depth)), message = kInvalidCount },
                new { name = "five screen buffers", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { screen, screen, screen, screen, screen }, screen)), message = kInvalidCount },
            };
            foreach (var c in cases)
            {
                VektuEngine.Graphics.SetRenderTarget(previous);
                GL.Viewport(new Rect(1, 2, 3, 4));
                string log = Console(c.set);
                Assert.IsTrue(log.Contains(c.message), c.name + ": " + log);
                AssertTarget(previous, previous.colorBuffer, previous.depthBuffer, c.name);
                Assert.AreEqual(new Rect(1, 2, 3, 4), GLProbe.Viewport(), c.name + ": the viewport stays");
            }
            GLProbe.SetActiveRenderTexture(null);
        }

        // This device has one colour attachment: the first buffer is drawn into, and its texture
        // gives the viewport.
        [Test]
        public void OfSeveralColourBuffersTheFirstIsDrawnInto()
        {
            RenderTexture[] textures = { Target(16, 8), Target(8, 8), Target(8, 8), Target(8, 8) };
            for (int count = 2; count <= 4; ++count)
            {
                var buffers = new RenderBuffer[count];
                for (int i = 0; i < count; ++i)
                    buffers[i] = textures[i].colorBuffer;
                string what = count + " colour buffers";
                GLProbe.SetActiveRenderTexture(null);
                string log = Console(() => VektuEngine.Graphics.SetRenderTarget(buffers, textures[0].depthBuffer));
                Assert.AreEqual("", log, what);
                AssertTarget(textures[0], textures[0].colorBuffer, textures[0].depthBuffer, what);
                Assert.AreEqual(new Rect(0, 0, 16, 8), GLProbe.Viewport(), what + ": the first one's viewport");
                ClearActiveTo(Color.blue);
                GLProbe.Near(kBlue, GLProbe.ReadPixel(textures[0], 12, 4), 1, what + ": the first is cleared");
                for (int i = 1; i < textures.Length; ++i)
                    GLProbe.Near(kBlack, GLProbe.ReadPixel(textures[i], 3, 3), 1, what + ": not buffer " + i);
                GraphicsProbe.Clear(textures[0], Color.black);
            }
            GLProbe.SetActiveRenderTexture(null);
        }

        // A buffer's handle reaches the device only while it is a live surface of the right kind
        // of its own texture; a buffer kept past Release or destruction would otherwise be drawn
        // into after its surface is gone.
        [Test]
        public void BuffersNamingNoLiveSurfaceAreRefusedWithTheTargetKept()
        {
            RenderTexture live = Target(8, 8);
            RenderTexture previous = Target(16, 8);
            RenderTexture released = Target(8, 8);
            RenderTexture destroyed = Target(8, 8);
            RenderBuffer releasedColor = released.colorBuffer;
            RenderBuffer releasedDepth = released.depthBuffer;
            RenderBuffer destroyedColor = destroyed.colorBuffer;
            RenderBuffer liveColor = live.colorBuffer;
            RenderBuffer liveDepth = live.depthBuffer;
            // Nothing is created from here on, so no new surface can take a freed one's address.
            released.Release();
            VektuEngine.Object.DestroyImmediate(destroyed);
            string color = "is no live color buffer of a render texture";
            string depth = "the depth buffer is no live depth buffer of a render texture";
            var cases = new[] {
                new { name = "a colour buffer kept past Release", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(releasedColor, liveDepth)), message = "the color buffer " + color },
                new { name = "a depth buffer kept past Release", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(liveColor, releasedDepth)), message = depth },
                new { name = "both kept past Release", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(releasedColor, releasedDepth)), message = "the color buffer " + color },
                new { name = "a later array element kept past Release", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(new[] { liveColor, liveColor, releasedColor }, liveDepth)), message = "color buffer 2 " + color },
                new { name = "a colour buffer of a destroyed texture", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(destroyedColor, liveDepth)), message = "the color buffer " + color },
                new { name = "a depth buffer as the colour", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(liveDepth, liveDepth)), message = "the color buffer " + color },
                new { name = "a colour buffer as the depth", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(liveColor, liveColor)), message = depth },
                new { name = "a made-up handle", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(RenderTargetProbe.Forged(live, new IntPtr(64)), liveDepth)), message = "the color buffer " + color },
                new { name = "a screen buffer with a handle", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(RenderTargetProbe.Forged(null, Handle(liveColor)), new RenderBuffer())), message = "the color buffer " + color },
                new { name = "a colour surface of another texture", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(RenderTargetProbe.Forged(previous, Handle(liveColor)), liveDepth)), message = "the color buffer " + color },
                new { name = "a depth surface of another texture", set = (Action)(() => VektuEngine.Graphics.SetRenderTarget(liveColor, RenderTargetProbe.Forged(live, Handle(previous.depthBuffer)))), message = depth },
            };
            foreach (var c in cases)
            {
                VektuEngine.Graphics.SetRenderTarget(previous);
                GL.Viewport(new Rect(1, 2, 3, 4));
                string log = Console(c.set);
                Assert.IsTrue(log.Contains("SetRenderTarget: " + c.message), c.name + ": " + log);
                AssertTarget(previous, previous.colorBuffer, previous.depthBuffer, c.name);
                Assert.AreEqual(new Rect(1, 2, 3, 4), GLProbe.Viewport(), c.name + ": the viewport stays");
                GL.Viewport(new Rect(0, 0, 16, 8));
                ClearActiveTo(Color.green);
                GLProbe.Near(kGreen, GLProbe.ReadPixel(previous, 15, 7), 1, c.name + ": the previous target is drawn into");
                GLProbe.Near(kBlack, GLProbe.ReadPixel(live, 3, 3), 1, c.name + ": not the live one");
                GraphicsProbe.Clear(previous, Color.black);
            }
            Assert.IsFalse(released.IsCreated(), "a refused buffer does not create its texture again");
            GLProbe.SetActiveRenderTexture(null);
        }
    }
}
