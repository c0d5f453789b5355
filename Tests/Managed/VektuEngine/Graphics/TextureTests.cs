using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // The texture base's members on textures made as scripts make them: sampling settings, size,
    // texel size, device texture and the two global settings.
    public class TextureTests
    {
        public TextureTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
        }

        [Test]
        public void SamplingSettingsAreKeptAsSet()
        {
            Texture texture = new Texture2D(4, 4);
            Assert.AreEqual(FilterMode.Bilinear, texture.filterMode, "a new texture's filter");
            Assert.AreEqual(1, texture.anisoLevel, "a new texture's anisotropy");
            Assert.AreEqual(TextureWrapMode.Repeat, texture.wrapMode, "a new texture's wrap mode");
            Assert.AreEqual(0f, texture.mipMapBias, "a new texture's bias");
            texture.filterMode = FilterMode.Point;
            texture.anisoLevel = 9;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.mipMapBias = -0.5f;
            Assert.AreEqual(FilterMode.Point, texture.filterMode);
            Assert.AreEqual(9, texture.anisoLevel);
            Assert.AreEqual(TextureWrapMode.Clamp, texture.wrapMode);
            Assert.AreEqual(-0.5f, texture.mipMapBias);
        }

        [Test]
        public void SizeAndTexelSizeFollowTheDataAndTheDeviceTexture()
        {
            // 5 x 3 is uploaded as 8 x 4.
            var cases = new[] {
                new { width = 4, height = 2, texelX = 0.25f, texelY = 0.5f },
                new { width = 5, height = 3, texelX = 0.125f, texelY = 0.25f },
            };
            foreach (var c in cases)
            {
                Texture texture = new Texture2D(c.width, c.height, TextureFormat.ARGB32, false);
                string name = c.width + " x " + c.height;
                Assert.AreEqual(c.width, texture.width, name);
                Assert.AreEqual(c.height, texture.height, name);
                Assert.AreEqual(new Vector2(c.texelX, c.texelY), texture.texelSize, name);
            }
            Texture cube = new Cubemap(8, TextureFormat.RGB24, false);
            Assert.AreEqual(8, cube.width, "a cube texture through the base");
            Assert.AreEqual(8, cube.height, "a cube texture through the base");
        }

        [Test]
        public void SettingTheSizeThrows()
        {
            Texture texture = new Texture2D(4, 4);
            Assert.Throws<Exception>(() => texture.width = 8, "width");
            Assert.Throws<Exception>(() => texture.height = 8, "height");
            Assert.AreEqual(4, texture.width);
        }

        [Test]
        public void EachTextureHasItsOwnDeviceTexture()
        {
            int first = new Texture2D(2, 2).GetNativeTextureID();
            int second = new Texture2D(2, 2).GetNativeTextureID();
            Assert.AreNotEqual(0, first);
            Assert.AreNotEqual(first, second);
        }

        [Test]
        public void TheGlobalSettingsAreKeptAndReachTheDrawnTextures()
        {
            var texture = new Texture2D(4, 4);
            texture.filterMode = FilterMode.Point;
            var red = new Color[16];
            for (int i = 0; i < red.Length; ++i)
                red[i] = Color.red;
            texture.SetPixels(red, 0);
            var blue = new Color[4];
            for (int i = 0; i < blue.Length; ++i)
                blue[i] = Color.blue;
            texture.SetPixels(blue, 1);
            texture.Apply(false);
            Assert.IsTrue(GraphicsProbe.Near(new Color32(255, 0, 0, 255),
                                             GraphicsProbe.DrawnPixel(texture, 4, 4, 1, 1)),
                          "level 0 is drawn");

            Texture.masterTextureLimit = 1;
            try
            {
                Assert.AreEqual(1, Texture.masterTextureLimit);
                Assert.IsTrue(GraphicsProbe.Near(new Color32(0, 0, 255, 255),
                                                 GraphicsProbe.DrawnPixel(texture, 4, 4, 1, 1)),
                              "with one level left out the loaded texture draws its level 1");
            }
            finally
            {
                Texture.masterTextureLimit = 0;
            }

            foreach (AnisotropicFiltering mode in new[] { AnisotropicFiltering.Off,
                                                          AnisotropicFiltering.ForAllTextures,
                                                          AnisotropicFiltering.PerTexture })
            {
                Texture.anisotropicFiltering = mode;
                Assert.AreEqual(mode, Texture.anisotropicFiltering);
            }
        }

        [Test]
        public void ADestroyedTextureRaisesTheNullError()
        {
            Texture texture = new Texture2D(2, 2);
            Object.DestroyImmediate(texture);
            var members = new Action[] {
                () => { int w = texture.width; },
                () => { int h = texture.height; },
                () => { FilterMode f = texture.filterMode; },
                () => texture.anisoLevel = 2,
                () => texture.wrapMode = TextureWrapMode.Clamp,
                () => { float b = texture.mipMapBias; },
                () => { Vector2 t = texture.texelSize; },
                () => texture.GetNativeTextureID(),
            };
            for (int i = 0; i < members.Length; ++i)
            {
                var error = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", error.Message, "member " + i);
            }
        }
    }
}
