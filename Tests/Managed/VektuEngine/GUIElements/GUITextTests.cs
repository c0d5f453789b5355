using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIElements
{
    // The text's fields as scripts set them, and its material: a copy of its own on first read.
    public class GUITextTests
    {
        static GUIText NewText()
        {
            GameObject go = new GameObject("Hint");
            return (GUIText)go.AddComponent(typeof(GUIText));
        }

        [Test]
        public void EveryPropertyReadsBackWhatWasSetInItsStoredWidth()
        {
            GUIText text = NewText();
            Font font = GUIProbe.NewTableFont();
            try
            {
                text.text = "Tap";
                text.font = font;
                text.pixelOffset = new Vector2(3, -4);
                text.lineSpacing = 2;
                text.tabSize = 8;
                text.fontSize = 12;
                text.fontStyle = FontStyle.Slanted;
                Assert.AreEqual("Tap", text.text);
                Assert.AreEqual(font, text.font);
                Assert.AreEqual(new Vector2(3, -4), text.pixelOffset);
                Assert.AreEqual(2f, text.lineSpacing);
                Assert.AreEqual(8f, text.tabSize);
                Assert.AreEqual(12, text.fontSize);
                Assert.AreEqual(FontStyle.Slanted, text.fontStyle);
                text.anchor = (TextAnchor)65537;
                text.alignment = (TextAlignment)65537;
                Assert.AreEqual((TextAnchor)1, text.anchor, "16 bits kept");
                Assert.AreEqual((TextAlignment)1, text.alignment);
                text.text = null;
                Assert.AreEqual("", text.text);
                text.font = null;
                Assert.AreEqual(GUIProbe.BuiltinFont(), text.font, "the built-in font");
            }
            finally
            {
                Object.DestroyImmediate(text.gameObject);
                Object.DestroyImmediate(font);
            }
        }

        [Test]
        public void TheFirstMaterialReadCopiesTheFontsMaterialAndLaterReadsKeepTheCopy()
        {
            GUIText text = NewText();
            Font font = GUIProbe.NewTableFont();
            Material fontMaterial = new Material("Shader \"Test/Font\" { SubShader { Pass { } } }");
            fontMaterial.name = "Font Material";
            font.material = fontMaterial;
            try
            {
                text.font = font;
                Material first = text.material;
                Assert.AreNotEqual(fontMaterial, first);
                Assert.AreEqual("Font Material (Instance)", first.name);
                Assert.AreEqual(first, text.material, "the same copy");
                text.material = null;
                Assert.AreNotEqual(first, text.material, "cleared, then copied anew");
            }
            finally
            {
                Object.DestroyImmediate(text.gameObject);
                Object.DestroyImmediate(font);
                Object.DestroyImmediate(fontMaterial);
            }
        }

        [Test]
        public void WithoutAnyMaterialToCopyTheMaterialIsNull()
        {
            GUIText text = NewText();
            try
            {
                if (GUIProbe.BuiltinFont() == null)
                    Assert.IsNull(text.material);
            }
            finally
            {
                Object.DestroyImmediate(text.gameObject);
            }
        }
    }
}
