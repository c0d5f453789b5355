using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The render texture's script members on render textures made as scripts make them and
    // borrowed from the pool, on a 64 x 64 headless device.
    public class RenderTextureTests
    {
        public RenderTextureTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
        }

        static void AssertLogged(string expected, Action action, string what)
        {
            string console = GraphicsProbe.Console(action);
            Assert.IsTrue(console.Contains(expected), what + " logs \"" + expected + "\": " + console);
        }

        [Test]
        public void TheConstructorsDescribeATextureWithoutSurfaces()
        {
            var cases = new[] {
                new { bits = 24, depth = 24 }, new { bits = 17, depth = 24 }, new { bits = 16, depth = 16 },
                new { bits = 8, depth = 16 }, new { bits = 0, depth = 0 }, new { bits = -5, depth = 0 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.depth, new RenderTexture(4, 4, c.bits).depth, c.bits + " bits");

            var texture = new RenderTexture(256, 128, 16, RenderTextureFormat.ARGB32);
            Assert.AreEqual(256, texture.width);
            Assert.AreEqual(128, texture.height);
            Assert.AreEqual(RenderTextureFormat.ARGB32, texture.format);
            Assert.IsFalse(texture.IsCreated(), "no surfaces until Create");
            Assert.IsFalse(texture.sRGB, "the colour space is gamma here");
            Assert.IsFalse(new RenderTexture(4, 4, 0, RenderTextureFormat.ARGB32,
                                             RenderTextureReadWrite.sRGB).sRGB,
                           "sRGB only in the linear colour space");
            Assert.AreNotEqual(RenderTextureFormat.Default, new RenderTexture(4, 4, 0).format,
                               "the default format is the device's");
            Assert.AreEqual(new Vector2(1f / 256, 1f / 128), texture.texelSize);
        }

        [Test]
        public void PowerOfTwoFollowsTheSizeAlone()
        {
            var cases = new[] { new { w = 256, h = 128, pot = true }, new { w = 100, h = 128, pot = false },
                                new { w = 1, h = 1, pot = true }, new { w = 64, h = 96, pot = false } };
            foreach (var c in cases)
            {
                var texture = new RenderTexture(c.w, c.h, 0);
                Assert.AreEqual(c.pot, texture.isPowerOfTwo, c.w + " x " + c.h);
                texture.isPowerOfTwo = !c.pot;
                Assert.AreEqual(c.pot, texture.isPowerOfTwo, c.w + " x " + c.h + " after setting it");
            }
        }

        [Test]
        public void TheDescriptionIsRefusedWhileCreated()
        {
            var texture = new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32);
            Assert.IsTrue(texture.Create());
            Assert.IsTrue(texture.IsCreated());
            var cases = new[] {
                new { name = "width", change = (Action)(() => texture.width = 32),
                      message = "Resizing of render texture that is loaded not supported!" },
                new { name = "height", change = (Action)(() => texture.height = 32),
                      message = "Resizing of render texture that is loaded not supported!" },
                new { name = "depth", change = (Action)(() => texture.depth = 24),
                      message = "Setting depth of render texture that is loaded not supported!" },
                new { name = "format", change = (Action)(() => texture.format = RenderTextureFormat.RGB565),
                      message = "Changing format of render texture that is loaded not supported!" },
                new { name = "cube map", change = (Action)(() => texture.isCubemap = true),
                      message = "Setting cubemap mode of render texture that is loaded not supported!" },
            };
            foreach (var c in cases)
                AssertLogged(c.message, c.change, c.name);
            Assert.AreEqual(16, texture.width);
            Assert.AreEqual(16, texture.height);
            Assert.AreEqual(0, texture.depth);
            Assert.AreEqual(RenderTextureFormat.ARGB32, texture.format);
            Assert.IsFalse(texture.isCubemap);

            texture.Release();
            Assert.IsFalse(texture.IsCreated());
            texture.width = 32;
            texture.isCubemap = true;
            Assert.AreEqual(32, texture.width, "released, the texture takes a new size");
            Assert.IsTrue(texture.isCubemap);
            texture.useMipMap = true;
            Assert.IsFalse(texture.useMipMap, "this device has no mip-mapped render targets");

            AssertLogged("99 is not a render texture format",
                         () => texture.format = (RenderTextureFormat)99, "format 99");
            Assert.AreEqual(RenderTextureFormat.ARGB32, texture.format);
        }

        [Test]
        public void ActiveTargetsAreDrawnIntoAndReleasingTheActiveOneIsReported()
        {
            var texture = new RenderTexture(8, 8, 16);
            Assert.IsNull(RenderTexture.active, "the screen");
            RenderTexture.active = texture;
            Assert.AreEqual(texture, RenderTexture.active);
            Assert.IsTrue(texture.IsCreated(), "becoming the target creates it");
            GraphicsProbe.Clear(texture, Color.red);
            Assert.IsTrue(GraphicsProbe.Near(new Color32(255, 0, 0, 255),
                                             GraphicsProbe.ReadPixel(texture, 3, 3)));

            var copy = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            copy.ReadPixels(new Rect(0, 0, 8, 8), 0, 0);
            Assert.IsTrue(GraphicsProbe.Near(Color.red, copy.GetPixel(5, 6)),
                          "ReadPixels reads the active render texture: " + copy.GetPixel(5, 6));

            AssertLogged("Releasing render texture that is set to be RenderTexture.active!",
                         () => texture.Release(), "releasing the active texture");
            Assert.IsNull(RenderTexture.active, "the screen is the target again");
            Assert.IsFalse(texture.IsCreated());

            RenderTexture.active = texture;
            RenderTexture.active = null;
            Assert.IsNull(RenderTexture.active, "null makes the screen the target");
            Object.DestroyImmediate(texture);
            RenderTexture.active = texture;
            Assert.IsNull(RenderTexture.active, "a destroyed texture counts as the screen");
        }

        [Test]
        public void TemporaryTexturesComeBackFromThePool()
        {
            RenderTexture first = RenderTexture.GetTemporary(256, 256);
            RenderTexture second = RenderTexture.GetTemporary(256, 256);
            Assert.IsNotNull(first);
            Assert.AreNotEqual(first, second, "a taken texture is not lent twice");
            Assert.IsTrue(first.name.StartsWith("TempBuffer "), first.name);
            RenderTexture.ReleaseTemporary(first);
            Assert.AreEqual(first, RenderTexture.GetTemporary(256, 256), "the released one again");
            RenderTexture deep = RenderTexture.GetTemporary(256, 256, 24, RenderTextureFormat.ARGB32);
            Assert.AreNotEqual(first, deep);
            Assert.AreEqual(24, deep.depth);
            RenderTexture.ReleaseTemporary(first);
            RenderTexture.ReleaseTemporary(second);
            RenderTexture.ReleaseTemporary(deep);

            AssertLogged("Attempting to release RenderTexture that were not gotten as a temp buffer",
                         () => RenderTexture.ReleaseTemporary(new RenderTexture(4, 4, 0)), "made by new");
            Assert.AreEqual("", GraphicsProbe.Console(() => RenderTexture.ReleaseTemporary(null)),
                            "null does nothing");

            var refused = new[] { new { w = 0, h = 16 }, new { w = 16, h = -5 }, new { w = -1, h = -1 } };
            foreach (var r in refused)
            {
                RenderTexture none = first;
                GraphicsProbe.Console(() => none = RenderTexture.GetTemporary(r.w, r.h));
                Assert.IsNull(none, r.w + " x " + r.h + " (no current camera for -1)");
            }
            AssertLogged("needs a positive width and height",
                         () => RenderTexture.GetTemporary(0, 0), "size 0");
            AssertLogged("42 is not a render texture format",
                         () => RenderTexture.GetTemporary(8, 8, 0, (RenderTextureFormat)42), "format 42");
        }

        [Test]
        public void BuffersCreateTheTextureAndNameItsSurfaces()
        {
            var texture = new RenderTexture(8, 8, 24);
            RenderBuffer color = texture.colorBuffer;
            Assert.IsTrue(texture.IsCreated(), "reading a buffer creates the texture");
            Assert.AreEqual(texture, GraphicsProbe.BufferTexture(ref color));
            Assert.AreNotEqual(IntPtr.Zero, GraphicsProbe.BufferHandle(ref color));
            RenderBuffer depth = texture.depthBuffer;
            Assert.AreEqual(texture, GraphicsProbe.BufferTexture(ref depth));
            Assert.AreNotEqual(IntPtr.Zero, GraphicsProbe.BufferHandle(ref depth));
            Assert.AreNotEqual(GraphicsProbe.BufferHandle(ref color), GraphicsProbe.BufferHandle(ref depth));
            RenderBuffer again = texture.colorBuffer;
            Assert.AreEqual(GraphicsProbe.BufferHandle(ref color), GraphicsProbe.BufferHandle(ref again),
                            "the same surface again");

            Object.DestroyImmediate(texture);
            RenderBuffer gone = texture.colorBuffer;
            Assert.IsNull(GraphicsProbe.BufferTexture(ref gone), "a destroyed texture gives no buffer");
            Assert.AreEqual(IntPtr.Zero, GraphicsProbe.BufferHandle(ref gone));
        }

        [Test]
        public void TheRestOfTheMembers()
        {
            var texture = new RenderTexture(8, 4, 0);
            Assert.AreEqual(Vector2.zero, texture.GetTexelOffset(), "no half-texel offsets here");
            texture.SetBorderColor(Color.red);
            texture.DiscardContents();

            Assert.IsTrue(RenderTexture.enabled);
            Assert.IsTrue(texture.Create());
            RenderTexture.active = texture;
            RenderTexture.enabled = false;
            try
            {
                Assert.IsFalse(RenderTexture.enabled);
                Assert.IsNull(RenderTexture.active, "switching off gives the screen back");
                Assert.IsFalse(texture.IsCreated(), "and releases every render texture");
                Assert.IsFalse(texture.Create(), "none is created while switched off");
            }
            finally
            {
                RenderTexture.enabled = true;
            }
            Assert.IsTrue(texture.Create());
        }

        [Test]
        public void SetGlobalShaderPropertyBindsTheTextureOnTheGlobalSheet()
        {
            var texture = new RenderTexture(8, 4, 0);
            texture.SetGlobalShaderProperty("_TestRenderTexture");
            Assert.AreEqual(texture.GetNativeTextureID(),
                            GraphicsProbe.GlobalTextureID("_TestRenderTexture"));
            Assert.IsTrue(GraphicsProbe.HasIdentityGlobalTextureMatrix("_TestRenderTexture"));
            Assert.Throws<ArgumentNullException>(() => texture.SetGlobalShaderProperty(null), "null name");
            Object.DestroyImmediate(texture);
            Assert.Throws<NullReferenceException>(() => texture.SetGlobalShaderProperty("_X"), "destroyed");
        }

        [Test]
        public void ADestroyedRenderTextureRaisesTheNullError()
        {
            var texture = new RenderTexture(4, 4, 0);
            Object.DestroyImmediate(texture);
            var members = new Action[] {
                () => { int w = texture.width; },
                () => texture.height = 8,
                () => { int d = texture.depth; },
                () => texture.format = RenderTextureFormat.ARGB32,
                () => { bool s = texture.sRGB; },
                () => texture.Create(),
                () => texture.Release(),
                () => texture.IsCreated(),
            };
            for (int i = 0; i < members.Length; ++i)
            {
                var error = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", error.Message, "member " + i);
            }
        }
    }
}
