using System;
using System.Security;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The 2D texture's script members on textures made as scripts make them, on a 64 x 64
    // headless device.
    public class Texture2DTests
    {
        const string NotReadable =
            "Texture '' is not readable, the texture memory can not be accessed from scripts. You " +
            "can make the texture readable in the Texture Import Settings.";
        const string ArrayTooShort = "Array size must be at least width*height";

        public Texture2DTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
        }

        static Color[] Filled(int count, Color color)
        {
            var colors = new Color[count];
            for (int i = 0; i < count; ++i)
                colors[i] = color;
            return colors;
        }

        // Pixel i has red i / 255 and alpha 1.
        static Color32[] Numbered(int count)
        {
            var colors = new Color32[count];
            for (int i = 0; i < count; ++i)
                colors[i] = new Color32((byte)i, (byte)(255 - i), 7, 255);
            return colors;
        }

        static Texture2D NumberedTexture(int width, int height, TextureFormat format)
        {
            var texture = new Texture2D(width, height, format, false);
            texture.SetPixels32(Numbered(width * height));
            return texture;
        }

        static void AssertLogged(string expected, Action action, string what)
        {
            string console = GraphicsProbe.Console(action);
            Assert.IsTrue(console.Contains(expected), what + " logs \"" + expected + "\": " + console);
        }

        [Test]
        public void ConstructorsMakeReadableTexturesOfTheirSizeAndFormat()
        {
            var cases = new[] {
                new { name = "two arguments", texture = new Texture2D(4, 4),
                      format = TextureFormat.ARGB32, mips = 3, cleared = new Color(0f, 0f, 0f, 0f) },
                new { name = "no mip maps", texture = new Texture2D(4, 4, TextureFormat.ARGB32, false),
                      format = TextureFormat.ARGB32, mips = 1, cleared = new Color(0f, 0f, 0f, 0f) },
                new { name = "RGB24 with mip maps, linear",
                      texture = new Texture2D(8, 2, TextureFormat.RGB24, true, true),
                      format = TextureFormat.RGB24, mips = 4, cleared = new Color(0f, 0f, 0f, 1f) },
                new { name = "the widest", texture = new Texture2D(10000, 1, TextureFormat.RGB24, false),
                      format = TextureFormat.RGB24, mips = 1, cleared = new Color(0f, 0f, 0f, 1f) },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.format, c.texture.format, c.name);
                Assert.AreEqual(c.mips, c.texture.mipmapCount, c.name);
                Assert.AreEqual(c.cleared, c.texture.GetPixel(0, 0), c.name + ": new pixels are cleared");
            }
        }

        [Test]
        public void InvalidConstructionLogsTheCauseAndThrows()
        {
            var cases = new[] {
                new { name = "width 10001", width = 10001, height = 4, format = TextureFormat.ARGB32,
                      cause = "Texture has out of range widht / height" },
                new { name = "height -1", width = 4, height = -1, format = TextureFormat.ARGB32,
                      cause = "Texture has out of range widht / height" },
                new { name = "width -1 (huge unsigned)", width = -1, height = 4,
                      format = TextureFormat.ARGB32, cause = "Texture has out of range widht / height" },
                new { name = "format 21", width = 4, height = 4, format = (TextureFormat)21,
                      cause = "TextureFormat is invalid!" },
                new { name = "format 0", width = 4, height = 4, format = (TextureFormat)0,
                      cause = "TextureFormat is invalid!" },
            };
            foreach (var c in cases)
            {
                VektuException error = null;
                string console = GraphicsProbe.Console(() => error = Assert.Throws<VektuException>(
                    () => new Texture2D(c.width, c.height, c.format, false), c.name));
                Assert.AreEqual("Failed to create texture because of invalid parameters.", error.Message,
                                c.name);
                Assert.IsTrue(console.Contains(c.cause), c.name + ": " + console);
            }
        }

        [Test]
        public void SinglePixelsAreWrittenReadAndFiltered()
        {
            var texture = new Texture2D(2, 1, TextureFormat.ARGB32, false);
            texture.SetPixel(0, 0, Color.red);
            texture.SetPixel(1, 0, Color.blue);
            Assert.AreEqual(Color.red, texture.GetPixel(0, 0));
            Assert.AreEqual(Color.blue, texture.GetPixel(3, 0), "coordinates repeat");
            texture.wrapMode = TextureWrapMode.Clamp;
            Assert.AreEqual(Color.blue, texture.GetPixel(5, 0), "coordinates clamp");
            // Texel i covers u from i / 2; the filter blends from the texels' lower left corners.
            Color between = texture.GetPixelBilinear(0.25f, 0f);
            Assert.IsTrue(GraphicsProbe.Near(new Color(0.5f, 0f, 0.5f, 1f), between),
                          "halfway between the two texels: " + between);
            Assert.AreEqual(Color.blue, texture.GetPixelBilinear(0.5f, 0f), "on texel 1");
            texture.SetPixel(-1, 0, Color.green);
            Assert.AreEqual(Color.green, texture.GetPixel(0, 0), "a clamped write lands on the edge");
        }

        [Test]
        public void BlocksAreWrittenAndReadByRectangleAndMipLevel()
        {
            var texture = new Texture2D(4, 4);
            texture.SetPixels(Filled(16, Color.black));
            texture.SetPixels(1, 2, 2, 1, new[] { Color.red, Color.green });
            Color[] all = texture.GetPixels();
            Assert.AreEqual(16, all.Length);
            Assert.AreEqual(Color.red, all[2 * 4 + 1], "the block's first pixel, row 2 from the bottom");
            Assert.AreEqual(Color.green, all[2 * 4 + 2]);
            Assert.AreEqual(Color.black, all[3 * 4 + 1], "outside the block");
            Assert.AreSequenceEqual(new[] { Color.red, Color.green }, texture.GetPixels(1, 2, 2, 1));

            texture.SetPixels(Filled(4, Color.blue), 1);
            Assert.AreSequenceEqual(Filled(4, Color.blue), texture.GetPixels(1), "level 1 is 2 x 2");
            Assert.AreEqual(1, texture.GetPixels(2).Length, "level 2 is 1 x 1");
            Assert.AreEqual(Color.red, texture.GetPixel(1, 2), "level 0 is untouched");
        }

        [Test]
        public void BlocksThatCannotBeReadOrWrittenAreRefused()
        {
            var texture = new Texture2D(4, 4);
            texture.SetPixels(Filled(16, Color.black));
            Color[] result = null;
            AssertLogged("Invalid mip level", () => result = texture.GetPixels(5),
                         "a mip level past the chain");
            Assert.AreSequenceEqual(new[] { new Color() }, result, "one pixel left at its default");
            AssertLogged("Invalid mip level", () => result = texture.GetPixels(-1), "a negative level");
            Assert.AreEqual(1, result.Length, "sized by the level's low five bits, 31");
            Assert.IsNull(texture.GetPixels(0, 0, 70000, 70000), "a block that overflows an int");
            AssertLogged("Texture rectangle is out of bounds", () => result = texture.GetPixels(3, 0, 2, 1),
                         "a block past the right edge");
            Assert.AreEqual(0, result.Length, "a refused block has no pixels");
            AssertLogged("Width and height must be positive",
                         () => texture.GetPixels(0, 0, -2, 2), "a negative width");

            var cases = new[] {
                new { name = "a short array", colors = Filled(3, Color.red), x = 0, w = 2, h = 2,
                      message = ArrayTooShort },
                new { name = "a null array", colors = (Color[])null, x = 0, w = 1, h = 1,
                      message = ArrayTooShort },
                new { name = "past the edge", colors = Filled(4, Color.red), x = 3, w = 2, h = 2,
                      message = "Texture rectangle is out of bounds" },
            };
            foreach (var c in cases)
                AssertLogged(c.message, () => texture.SetPixels(c.x, 0, c.w, c.h, c.colors), c.name);
            AssertLogged(ArrayTooShort, () => texture.SetPixels(Filled(15, Color.red)),
                         "a whole level from a short array");
            Assert.AreSequenceEqual(Filled(16, Color.black), texture.GetPixels(),
                                    "nothing was written by a refused block");
        }

        [Test]
        public void Pixels32CoverWholeLevelsAndRefuseShortArrays()
        {
            Texture2D texture = NumberedTexture(4, 2, TextureFormat.ARGB32);
            Assert.AreSequenceEqual(Numbered(8), texture.GetPixels32());
            Assert.AreEqual(new Color32(5, 250, 7, 255), (Color32)texture.GetPixel(1, 1),
                            "rows go from the bottom");

            AssertLogged(ArrayTooShort, () => texture.SetPixels32(new Color32[7]), "seven of eight");
            AssertLogged(ArrayTooShort, () => texture.SetPixels32(null), "a null array");
            Assert.AreSequenceEqual(Numbered(8), texture.GetPixels32(), "refused arrays write nothing");

            var mipped = new Texture2D(256, 256);
            Color32[] tiny = null;
            AssertLogged("Invalid mip level", () => tiny = mipped.GetPixels32(40), "level 40");
            Assert.AreEqual(1, tiny.Length, "the shift saturates at one pixel");
            AssertLogged("Invalid mip level", () => tiny = mipped.GetPixels32(int.MinValue),
                         "the lowest level");
            Assert.AreEqual(256 * 256, tiny.Length, "a negative level is sized as level 0");
            mipped.SetPixels32(Numbered(4), 7);
            Assert.AreSequenceEqual(Numbered(4), mipped.GetPixels32(7), "level 7 is 2 x 2");
            AssertLogged("Invalid mip level", () => mipped.SetPixels32(Numbered(1), 9), "level 9");
        }

        [Test]
        public void AnUnreadableTextureRefusesEveryPixelMember()
        {
            var texture = new Texture2D(4, 4);
            texture.Apply(false, true);
            var members = new Action[] {
                () => texture.GetPixel(0, 0),
                () => texture.SetPixel(0, 0, Color.red),
                () => texture.GetPixelBilinear(0f, 0f),
                () => texture.GetPixels(),
                () => texture.SetPixels(Filled(16, Color.red)),
                () => texture.GetPixels32(),
                () => texture.SetPixels32(new Color32[16]),
                () => texture.Apply(),
                () => texture.Resize(2, 2),
                () => texture.ReadPixels(new Rect(0, 0, 4, 4), 0, 0),
                () => texture.EncodeToPNG(),
            };
            for (int i = 0; i < members.Length; ++i)
            {
                var error = Assert.Throws<VektuException>(members[i], "member " + i);
                Assert.AreEqual(NotReadable, error.Message, "member " + i);
            }
            bool resized = true;
            AssertLogged("Texture is not readable.",
                         () => resized = texture.Resize(2, 2, TextureFormat.ARGB32, false),
                         "the four-argument resize");
            Assert.IsFalse(resized);
            AssertLogged("Texture '' is not readable, Compress will not work.",
                         () => texture.Compress(true), "compressing");
            Assert.AreEqual(4, texture.width);
        }

        [Test]
        public void ApplyUploadsAndRebuildsMipMapsOnlyWhenAsked()
        {
            var texture = new Texture2D(2, 2);
            texture.filterMode = FilterMode.Point;
            texture.SetPixels(new[] { Color.red, Color.green, Color.blue, Color.white });
            texture.SetPixels(new[] { Color.black }, 1);
            texture.Apply(false);
            Assert.AreEqual(Color.black, texture.GetPixels(1)[0], "Apply(false) keeps level 1");
            Assert.IsTrue(GraphicsProbe.Near(new Color32(0, 0, 255, 255),
                                             GraphicsProbe.DrawnPixel(texture, 2, 2, 0, 1)),
                          "the upload holds the pixels");
            texture.Apply();
            Assert.IsTrue(GraphicsProbe.Near(new Color(0.5f, 0.5f, 0.5f, 1f), texture.GetPixels(1)[0]),
                          "Apply() makes level 1 from level 0: " + texture.GetPixels(1)[0]);
            texture.SetPixel(0, 1, Color.red);
            Assert.IsTrue(GraphicsProbe.Near(new Color32(0, 0, 255, 255),
                                             GraphicsProbe.DrawnPixel(texture, 2, 2, 0, 1)),
                          "a change is not drawn before Apply");
            texture.Apply();
            Assert.IsTrue(GraphicsProbe.Near(new Color32(255, 0, 0, 255),
                                             GraphicsProbe.DrawnPixel(texture, 2, 2, 0, 1)),
                          "and is after it");
        }

        [Test]
        public void ResizeKeepsOrChangesTheFormatAndRefusesCompressedOnes()
        {
            var texture = new Texture2D(4, 4, TextureFormat.RGB24, true);
            Assert.IsTrue(texture.Resize(8, 2));
            Assert.AreEqual(8, texture.width);
            Assert.AreEqual(2, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
            Assert.AreEqual(4, texture.mipmapCount, "the mip flag stays");
            Assert.AreEqual(new Color(0f, 0f, 0f, 1f), texture.GetPixel(7, 1), "resized pixels are cleared");
            Assert.IsTrue(texture.Resize(2, 2, TextureFormat.Alpha8, false));
            Assert.AreEqual(TextureFormat.Alpha8, texture.format);
            Assert.AreEqual(1, texture.mipmapCount);
            bool resized = true;
            AssertLogged("Can't resize to a compressed texture format",
                         () => resized = texture.Resize(4, 4, TextureFormat.DXT1, false), "DXT1");
            Assert.IsFalse(resized);
            AssertLogged("Texture has out of range widht / height",
                         () => resized = texture.Resize(20000, 4), "too wide");
            Assert.IsFalse(resized);
            Assert.AreEqual(2, texture.width, "a refused resize keeps the texture");
        }

        [Test]
        public void CompressChangesNothingOnThisDevice()
        {
            Texture2D texture = NumberedTexture(4, 4, TextureFormat.ARGB32);
            texture.Compress(true);
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreSequenceEqual(Numbered(16), texture.GetPixels32());
        }

        [Test]
        public void LoadImageTakesPNGAndJPEGFilesAndUploadsThem()
        {
            Color32 red = new Color32(255, 0, 0, 255), half = new Color32(0, 0, 255, 128);
            Color32 green = new Color32(0, 255, 0, 255), white = new Color32(255, 255, 255, 255);
            var topFirst = new[] { red, half, green, white };

            var texture = new Texture2D(1, 1, TextureFormat.DXT1, false);
            Assert.IsTrue(texture.LoadImage(GraphicsProbe.WritePNG(2, 2, topFirst)), "PNG");
            Assert.AreEqual(2, texture.width);
            Assert.AreEqual(TextureFormat.ARGB32, texture.format, "a PNG decodes into ARGB32");
            Assert.AreSequenceEqual(new[] { green, white, red, half }, texture.GetPixels32(),
                                    "rows from the bottom");
            texture.filterMode = FilterMode.Point;
            Assert.IsTrue(GraphicsProbe.Near(green, GraphicsProbe.DrawnPixel(texture, 2, 2, 0, 0)),
                          "and is uploaded");

            var photo = new Color32[16 * 16];
            for (int i = 0; i < photo.Length; ++i)
                photo[i] = i < 128 ? new Color32(200, 40, 40, 255) : new Color32(40, 40, 200, 255);
            Assert.IsTrue(texture.LoadImage(GraphicsProbe.WriteJPEG(16, 16, photo)), "JPEG");
            Assert.AreEqual(16, texture.width);
            Assert.AreEqual(TextureFormat.RGB24, texture.format, "a JPEG decodes into RGB24");
            Assert.IsTrue(GraphicsProbe.Near(new Color32(200, 40, 40, 255),
                                             (Color32)texture.GetPixel(4, 12), 8), "the top half");
            Assert.IsTrue(GraphicsProbe.Near(new Color32(40, 40, 200, 255),
                                             (Color32)texture.GetPixel(4, 2), 8), "the bottom half");
        }

        [Test]
        public void LoadImageOfOtherBytesLeavesThePlaceholder()
        {
            byte[] png = GraphicsProbe.WritePNG(2, 2, new Color32[4]);
            var truncated = new byte[png.Length / 2];
            Array.Copy(png, truncated, truncated.Length);
            var cases = new[] {
                new { name = "text", bytes = System.Text.Encoding.ASCII.GetBytes("not an image") },
                new { name = "nothing", bytes = new byte[0] },
                new { name = "null", bytes = (byte[])null },
                new { name = "half a PNG file", bytes = truncated },
                new { name = "a JPEG start marker alone", bytes = new byte[] { 0xFF, 0xD8, 0xFF } },
            };
            foreach (var c in cases)
            {
                var texture = new Texture2D(4, 4);
                bool loaded = false;
                GraphicsProbe.Console(() => loaded = texture.LoadImage(c.bytes));
                Assert.IsTrue(loaded, c.name);
                Assert.AreEqual(8, texture.width, c.name);
                Assert.AreEqual(8, texture.height, c.name);
                Assert.AreEqual(TextureFormat.RGB24, texture.format, c.name);
            }
        }

        [Test]
        public void EncodeToPNGGivesTheSamePixelsToLibpng()
        {
            foreach (TextureFormat format in new[] { TextureFormat.ARGB32, TextureFormat.RGB24 })
            {
                Texture2D texture = NumberedTexture(3, 2, format);
                int width, height;
                Color32[] decoded =
                    GraphicsProbe.DecodePNGPixels(texture.EncodeToPNG(), out width, out height);
                Assert.IsNotNull(decoded, format + ": libpng reads the file");
                Assert.AreEqual(3, width, format.ToString());
                Assert.AreEqual(2, height, format.ToString());
                Color32[] bottomFirst = texture.GetPixels32();
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x)
                        Assert.AreEqual(bottomFirst[(1 - y) * 3 + x], decoded[y * 3 + x],
                                        format + " pixel " + x + ", " + y + " from the top");
            }
            byte[] none = new byte[1];
            AssertLogged("Unsupported image format - the texture needs to be ARGB32 or RGB24",
                         () => none = new Texture2D(2, 2, TextureFormat.RGBA32, false).EncodeToPNG(),
                         "RGBA32");
            Assert.IsNull(none);
        }

        [Test]
        public void ReadPixelsCopiesTheScreenUnlessReadingItIsForbidden()
        {
            GraphicsProbe.Clear(null, Color.green);
            var texture = new Texture2D(4, 4, TextureFormat.RGB24, true);
            texture.SetPixels(Filled(16, Color.black));
            texture.SetPixels(Filled(4, Color.black), 1);
            texture.ReadPixels(new Rect(10.9f, 20.5f, 2.9f, 2f), 1, 1);
            Assert.AreEqual(Color.green, texture.GetPixel(1, 1));
            Assert.AreEqual(Color.green, texture.GetPixel(2, 2), "the width truncates to 2");
            Assert.AreEqual(Color.black, texture.GetPixel(3, 1), "outside the copied rectangle");
            Assert.IsTrue(GraphicsProbe.Near(new Color(0f, 0.25f, 0f, 1f), texture.GetPixels(1)[3]),
                          "the mip maps are made again: " + texture.GetPixels(1)[3]);
            texture.ReadPixels(new Rect(float.NaN, float.PositiveInfinity, 1e30f, -1e30f), 0, 0);

            AssertLogged("Unsupported image format - the texture needs to be ARGB32 or RGB24",
                         () => new Texture2D(2, 2, TextureFormat.RGBA32, false)
                                   .ReadPixels(new Rect(0, 0, 2, 2), 0, 0), "RGBA32");

            GraphicsProbe.SetScreenReadAllowed(false);
            var error = Assert.Throws<SecurityException>(
                () => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0));
            Assert.AreEqual("Reading from the screen is not allowed when you have used a downloaded " +
                            "texture without proper crossdomain.xml authorization", error.Message);
        }

        [Test]
        public void PackTexturesPlacesEachTextureOnceAndSkipsWhatItCannotRead()
        {
            var red = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            red.SetPixels(Filled(16, Color.red));
            var green = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            green.SetPixels(Filled(64, Color.green));
            var unreadable = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            unreadable.Apply(false, true);
            var atlas = new Texture2D(1, 1);
            Rect[] rects = null;
            string console = GraphicsProbe.Console(
                () => rects = atlas.PackTextures(new[] { red, green, null, red, unreadable }, 2));
            Assert.AreEqual(5, rects.Length);
            Assert.AreEqual(rects[0], rects[3], "a texture listed twice shares its rectangle");
            Assert.AreEqual(new Rect(0, 0, 0, 0), rects[2], "null");
            Assert.AreEqual(new Rect(0, 0, 0, 0), rects[4], "unreadable");
            Assert.IsTrue(console.Contains("Texture atlas needs textures to have Readable flag set!"),
                          console);
            Assert.AreNotEqual(rects[0], rects[1]);
            var placed = new[] { new { rect = rects[0], color = Color.red, side = 4 },
                                 new { rect = rects[1], color = Color.green, side = 8 } };
            foreach (var p in placed)
            {
                Assert.AreEqual(p.side, (int)Math.Round(p.rect.width * atlas.width), p.color + " width");
                Assert.AreEqual(p.color, atlas.GetPixelBilinear(p.rect.center.x, p.rect.center.y),
                                p.color + " at its rectangle's centre");
            }
            Assert.IsTrue(rects[0].xMax <= rects[1].xMin || rects[1].xMax <= rects[0].xMin ||
                          rects[0].yMax <= rects[1].yMin || rects[1].yMax <= rects[0].yMin,
                          "the rectangles do not overlap");

            Rect[] refused = new Rect[0];
            AssertLogged("PackTextures needs a padding of at least 0",
                         () => refused = atlas.PackTextures(new[] { red }, -3), "a negative padding");
            Assert.IsNull(refused);
            atlas.PackTextures(new[] { new Texture2D(16, 16, TextureFormat.ARGB32, false) }, 0, 8);
            Assert.AreEqual(8, atlas.width, "a texture too big for the maximum is made smaller");
            atlas.PackTextures(new[] { red }, 0, 64, true);
            Assert.Throws<VektuException>(() => atlas.GetPixel(0, 0), "packed no longer readable");
        }

        [Test]
        public void ADestroyedTextureRaisesTheNullError()
        {
            var texture = new Texture2D(2, 2);
            Object.DestroyImmediate(texture);
            var members = new Action[] {
                () => { int m = texture.mipmapCount; },
                () => texture.GetPixel(0, 0),
                () => texture.SetPixels32(new Color32[4]),
                () => texture.LoadImage(new byte[0]),
                () => texture.Apply(),
                () => texture.Resize(4, 4, TextureFormat.ARGB32, false),
                () => texture.Compress(false),
                () => texture.PackTextures(new Texture2D[0], 0),
                () => texture.EncodeToPNG(),
            };
            for (int i = 0; i < members.Length; ++i)
            {
                var error = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", error.Message, "member " + i);
            }
        }
    }
}
