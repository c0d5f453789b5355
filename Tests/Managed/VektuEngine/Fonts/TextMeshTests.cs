using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Fonts
{
    // The text mesh's properties as scripts set them: each stores its value, and only a changed
    // value rebuilds the mesh.
    public class TextMeshTests
    {
        static TextMesh NewTextMesh(out GameObject go)
        {
            go = new GameObject("Text");
            return (TextMesh)go.AddComponent(typeof(TextMesh));
        }

        [Test]
        public void EveryPropertyReadsBackWhatWasSet()
        {
            GameObject go;
            TextMesh textMesh = NewTextMesh(out go);
            Font font = FontsProbe.NewBitmapFont();
            try
            {
                textMesh.text = "A A";
                textMesh.font = font;
                textMesh.fontSize = 12;
                textMesh.fontStyle = FontStyle.Slanted;
                textMesh.offsetZ = 1.5f;
                textMesh.alignment = TextAlignment.Right;
                textMesh.anchor = TextAnchor.MiddleCentre;
                textMesh.characterSize = 2.0f;
                textMesh.lineSpacing = 0.5f;
                textMesh.tabSize = 8.0f;
                Assert.AreEqual("A A", textMesh.text);
                Assert.AreEqual(font, textMesh.font);
                Assert.AreEqual(12, textMesh.fontSize);
                Assert.AreEqual(FontStyle.Slanted, textMesh.fontStyle);
                Assert.AreEqual(1.5f, textMesh.offsetZ);
                Assert.AreEqual(TextAlignment.Right, textMesh.alignment);
                Assert.AreEqual(TextAnchor.MiddleCentre, textMesh.anchor);
                Assert.AreEqual(2.0f, textMesh.characterSize);
                Assert.AreEqual(0.5f, textMesh.lineSpacing);
                Assert.AreEqual(8.0f, textMesh.tabSize);
                Assert.AreEqual(12, FontsProbe.MeshVertexCount(textMesh), "four slots per character");

                textMesh.anchor = (TextAnchor)65544;
                Assert.AreEqual(TextAnchor.LowerRight, textMesh.anchor, "16 bits kept");
                textMesh.alignment = (TextAlignment)65537;
                Assert.AreEqual(TextAlignment.Centre, textMesh.alignment);
                textMesh.text = null;
                Assert.AreEqual("", textMesh.text);
                Assert.AreEqual(0, FontsProbe.MeshVertexCount(textMesh));
                textMesh.font = null;
                Assert.AreEqual(FontsProbe.BuiltinFont(), textMesh.font, "the built-in font");
            }
            finally
            {
                Object.DestroyImmediate(go);
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void SettingTheValueAPropertyHasRebuildsNothing()
        {
            GameObject go;
            TextMesh textMesh = NewTextMesh(out go);
            Font font = FontsProbe.NewBitmapFont();
            try
            {
                textMesh.font = font;
                textMesh.text = "AA";
                Action[] sameValues =
                {
                    () => textMesh.text = "AA",
                    () => textMesh.font = font,
                    () => textMesh.fontSize = 0,
                    () => textMesh.fontStyle = FontStyle.Normal,
                    () => textMesh.offsetZ = 0,
                    () => textMesh.alignment = TextAlignment.Left,
                    () => textMesh.anchor = TextAnchor.UpperLeft,
                    () => textMesh.characterSize = 1,
                    () => textMesh.lineSpacing = 1,
                    () => textMesh.tabSize = 4,
                };
                for (int i = 0; i < sameValues.Length; ++i)
                {
                    FontsProbe.ClearMesh(textMesh);
                    sameValues[i]();
                    Assert.AreEqual(0, FontsProbe.MeshVertexCount(textMesh), "setter " + i);
                }
                textMesh.characterSize = 3;
                Assert.AreEqual(8, FontsProbe.MeshVertexCount(textMesh), "a new value rebuilds");
            }
            finally
            {
                Object.DestroyImmediate(go);
                FontsProbe.DestroyFont(font);
            }
        }

        [Test]
        public void ADestroyedTextMeshRaisesTheNullObjectError()
        {
            GameObject go;
            TextMesh textMesh = NewTextMesh(out go);
            Object.DestroyImmediate(go);
            Assert.Throws<NullReferenceException>(() => { string t = textMesh.text; });
            Assert.Throws<NullReferenceException>(() => textMesh.text = "A");
            Assert.Throws<NullReferenceException>(() => { Font f = textMesh.font; });
            Assert.Throws<NullReferenceException>(() => textMesh.anchor = TextAnchor.LowerLeft);
        }
    }
}
