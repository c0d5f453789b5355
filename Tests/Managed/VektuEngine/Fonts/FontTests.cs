using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Fonts
{
    // The font asset as scripts see it: its material, family names and glyphs.
    public class FontTests
    {
        [Test]
        public void ABitmapFontAnswersWhichCharactersItHas()
        {
            Font font = FontsProbe.NewBitmapFont();
            try
            {
                Assert.IsTrue(font.HasCharacter('A'));
                Assert.IsTrue(font.HasCharacter(' '));
                Assert.IsFalse(font.HasCharacter('B'));
                Assert.IsFalse(font.HasCharacter('\u4E00'));
            }
            finally
            {
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void ADynamicFontHasNoCharactersOnThisDevice()
        {
            Font font = null;
            string console = FontsProbe.Console(() => font = FontsProbe.NewDynamicFont());
            try
            {
                Assert.IsTrue(console.Contains("Dynamic Font Rendering is not supported on this platform!"), console);
                Assert.AreSequenceEqual(new[] { "Arial" }, font.fontNames, "the name a font without names gets");
                foreach (char c in "A \u4E00")
                    Assert.IsFalse(font.HasCharacter(c), "character " + (int)c);
                console = FontsProbe.Console(() => font.fontNames = new[] { "Sans", null });
                Assert.IsTrue(console.Contains("Dynamic Font Rendering is not supported on this platform!"), console);
                Assert.AreSequenceEqual(new[] { "Sans", "" }, font.fontNames, "a null name is empty");
                font.fontNames = null;
                Assert.AreEqual(0, font.fontNames.Length);
            }
            finally
            {
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void TheNamesOfABitmapFontStayAsTheyAre()
        {
            Font font = FontsProbe.NewBitmapFont();
            try
            {
                string console = FontsProbe.Console(() => font.fontNames = new[] { "Sans" });
                Assert.IsTrue(console.Contains("Font.names can only be set for dynamic fonts."), console);
                Assert.AreEqual(0, font.fontNames.Length);
            }
            finally
            {
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void TheMaterialIsStoredByItsInstanceID()
        {
            Font font = FontsProbe.NewBitmapFont();
            var material = new Material("Shader \"Plain\" { SubShader { Pass { } } }");
            try
            {
                Assert.IsNull(font.material);
                font.material = material;
                Assert.AreEqual(material.GetInstanceID(), FontsProbe.StoredMaterialID(font));
                Assert.AreEqual(material, font.material);
                font.material = null;
                Assert.AreEqual(0, FontsProbe.StoredMaterialID(font));
                Assert.IsNull(font.material);
            }
            finally
            {
                Object.DestroyImmediate(material);
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void AConstructedFontHasNoNativeFont()
        {
            var font = new Font();
            Assert.Throws<NullReferenceException>(() => { Material m = font.material; });
            Assert.Throws<NullReferenceException>(() => font.material = null);
            Assert.Throws<NullReferenceException>(() => { string[] names = font.fontNames; });
            Assert.Throws<NullReferenceException>(() => font.fontNames = new[] { "Sans" });
            Assert.Throws<NullReferenceException>(() => font.HasCharacter('A'));
        }
    }
}
