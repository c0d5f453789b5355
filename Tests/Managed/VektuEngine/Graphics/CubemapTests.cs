using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The cube texture's script members on cube textures made as scripts make them.
    public class CubemapTests
    {
        public CubemapTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
        }

        static Color FaceColor(int face)
        {
            return new Color(face / 8f, 1f - face / 8f, 0.5f, 1f);
        }

        static Color[] Filled(int count, Color color)
        {
            var colors = new Color[count];
            for (int i = 0; i < count; ++i)
                colors[i] = color;
            return colors;
        }

        static void AssertLogged(string expected, Action action, string what)
        {
            string console = GraphicsProbe.Console(action);
            Assert.IsTrue(console.Contains(expected), what + " logs \"" + expected + "\": " + console);
        }

        [Test]
        public void ConstructionMakesSixSquareFacesOrThrows()
        {
            var cubemap = new Cubemap(4, TextureFormat.ARGB32, true);
            Assert.AreEqual(TextureFormat.ARGB32, cubemap.format);
            Assert.AreEqual(4, cubemap.width);
            Assert.AreEqual(16, cubemap.GetPixels(CubemapFace.NegativeZ).Length);
            Assert.AreEqual(new Color(0f, 0f, 0f, 0f), cubemap.GetPixel(CubemapFace.PositiveY, 3, 3),
                            "new faces are cleared");

            var refused = new[] {
                new { name = "not a power of two", size = 6, format = TextureFormat.RGB24 },
                new { name = "too big", size = 16384, format = TextureFormat.RGB24 },
                new { name = "negative", size = -4, format = TextureFormat.RGB24 },
                new { name = "format 21", size = 4, format = (TextureFormat)21 },
            };
            foreach (var c in refused)
            {
                VektuException error = null;
                GraphicsProbe.Console(() => error = Assert.Throws<VektuException>(
                    () => new Cubemap(c.size, c.format, false), c.name));
                Assert.AreEqual("Failed to create texture because of invalid parameters.", error.Message,
                                c.name);
            }
        }

        [Test]
        public void EachFaceKeepsItsOwnPixelsAtEachMipLevel()
        {
            var cubemap = new Cubemap(4, TextureFormat.ARGB32, true);
            for (int face = 0; face < 6; ++face)
            {
                cubemap.SetPixels(Filled(16, FaceColor(face)), (CubemapFace)face);
                cubemap.SetPixels(Filled(4, FaceColor(5 - face)), (CubemapFace)face, 1);
            }
            cubemap.SetPixel(CubemapFace.NegativeX, 2, 3, Color.red);
            for (int face = 0; face < 6; ++face)
            {
                Color[] level0 = cubemap.GetPixels((CubemapFace)face);
                Color expected = FaceColor(face);
                Assert.IsTrue(GraphicsProbe.Near(expected, level0[0]), "face " + face);
                Assert.IsTrue(GraphicsProbe.Near(FaceColor(5 - face), cubemap.GetPixels((CubemapFace)face, 1)[3]),
                              "face " + face + " level 1");
                Assert.IsTrue(GraphicsProbe.Near(face == 1 ? Color.red : expected, level0[3 * 4 + 2]),
                              "face " + face + ": only face 1 has the red pixel");
            }
            Assert.AreEqual(Color.red, cubemap.GetPixel(CubemapFace.NegativeX, 2, 3));

            cubemap.Apply(false);
            Assert.IsTrue(GraphicsProbe.Near(FaceColor(4), cubemap.GetPixels(CubemapFace.NegativeX, 1)[0]),
                          "Apply(false) keeps level 1");
            cubemap.Apply();
            Assert.IsTrue(GraphicsProbe.Near(FaceColor(0), cubemap.GetPixels(CubemapFace.PositiveX, 1)[0]),
                          "Apply() makes level 1 from level 0");
        }

        [Test]
        public void FacesAndMipLevelsOutsideTheTextureAreRefused()
        {
            var cubemap = new Cubemap(4, TextureFormat.RGB24, false);
            for (int face = 0; face < 6; ++face)
                cubemap.SetPixels(Filled(16, Color.white), (CubemapFace)face);
            foreach (int face in new[] { 6, -1, int.MaxValue })
            {
                string name = "face " + face;
                AssertLogged("SetPixel called on an undefined image (valid values are 0 - 5",
                             () => cubemap.SetPixel((CubemapFace)face, 0, 0, Color.red), name);
                Color read = Color.clear;
                AssertLogged("GetPixel called on an undefined image (valid values are 0 - 5",
                             () => read = cubemap.GetPixel((CubemapFace)face, 0, 0), name);
                Assert.AreEqual(Color.white, read, name + " reads white");
                Color[] pixels = null;
                AssertLogged("undefined image", () => pixels = cubemap.GetPixels((CubemapFace)face), name);
                Assert.AreSequenceEqual(new Color[16], pixels, name + " leaves the array at its defaults");
                AssertLogged("undefined image",
                             () => cubemap.SetPixels(Filled(16, Color.red), (CubemapFace)face), name);
            }
            for (int face = 0; face < 6; ++face)
                Assert.AreSequenceEqual(Filled(16, Color.white), cubemap.GetPixels((CubemapFace)face),
                                        "face " + face + " is untouched");

            Color[] tiny = null;
            AssertLogged("Invalid mip level", () => tiny = cubemap.GetPixels(CubemapFace.PositiveX, 40),
                         "level 40");
            Assert.AreEqual(1, tiny.Length, "the shift saturates at one pixel");
            AssertLogged("Array size must be at least width*height",
                         () => cubemap.SetPixels(Filled(15, Color.red), CubemapFace.PositiveX),
                         "a short array");
            AssertLogged("Array size must be at least width*height",
                         () => cubemap.SetPixels(null, CubemapFace.PositiveX), "a null array");
            Assert.AreSequenceEqual(Filled(16, Color.white), cubemap.GetPixels(CubemapFace.PositiveX));
        }

        [Test]
        public void ADestroyedCubemapRaisesTheNullError()
        {
            var cubemap = new Cubemap(4, TextureFormat.RGB24, false);
            Object.DestroyImmediate(cubemap);
            var members = new Action[] {
                () => { TextureFormat f = cubemap.format; },
                () => cubemap.SetPixel(CubemapFace.PositiveX, 0, 0, Color.red),
                () => cubemap.GetPixels(CubemapFace.PositiveX),
                () => cubemap.Apply(),
            };
            for (int i = 0; i < members.Length; ++i)
                Assert.Throws<NullReferenceException>(members[i], "member " + i);
        }
    }
}
