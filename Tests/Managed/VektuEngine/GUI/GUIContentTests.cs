using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class GUIContentTests
    {
        [Test]
        public void EachConstructorFillsTheFieldsItIsGivenAndLeavesTheTextsEmpty()
        {
            GUIContent full = new GUIContent("text", (Texture)null, "tip");
            var cases = new[] {
                new { name = "()", content = new GUIContent(), text = "", tooltip = "" },
                new { name = "(text)", content = new GUIContent("label"), text = "label", tooltip = "" },
                new { name = "(null text)", content = new GUIContent((string)null), text = (string)null, tooltip = "" },
                new { name = "(image)", content = new GUIContent((Texture)null), text = "", tooltip = "" },
                new { name = "(text, image)", content = new GUIContent("label", (Texture)null), text = "label",
                      tooltip = "" },
                new { name = "(text, tooltip)", content = new GUIContent("label", "tip"), text = "label", tooltip = "tip" },
                new { name = "(image, tooltip)", content = new GUIContent((Texture)null, "tip"), text = "",
                      tooltip = "tip" },
                new { name = "(text, image, tooltip)", content = full, text = "text", tooltip = "tip" },
                new { name = "(content)", content = new GUIContent(full), text = "text", tooltip = "tip" },
                new { name = "none", content = GUIContent.none, text = "", tooltip = "" },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.text, c.content.text, c.name);
                Assert.AreEqual(c.tooltip, c.content.tooltip, c.name);
                Assert.IsNull(c.content.image, c.name);
            }
            GUIContent copy = new GUIContent(full);
            full.text = "changed";
            Assert.AreEqual("text", copy.text, "a copy keeps its own fields");
        }

        [Test]
        public void TheHashIsTheTextsHashTimes37AndZeroWithoutText()
        {
            var cases = new[] {
                new { text = (string)null, hash = 0 },
                new { text = "", hash = 0 },
                new { text = "Play", hash = unchecked("Play".GetHashCode() * 37) },
                new { text = "Grüße", hash = unchecked("Grüße".GetHashCode() * 37) },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.hash, new GUIContent(c.text).hash, c.text ?? "(null)");
        }

        [Test]
        public void TemporariesAreSharedAndTouchOnlyTheFieldsTheirFormSets()
        {
            GUIContent temp = GUIContent.Temp("first");
            Assert.IsTrue(ReferenceEquals(temp, GUIContent.Temp("second")), "one shared temporary");
            Assert.AreEqual("second", temp.text);
            Assert.AreEqual("", temp.tooltip);
            GUIContent image = GUIContent.Temp((Texture)null);
            Assert.IsFalse(ReferenceEquals(temp, image), "the image temporary is another one");
            Assert.AreEqual("", image.text, "the image form leaves the text");
            GUIContent both = GUIContent.Temp("both", null);
            Assert.IsFalse(ReferenceEquals(temp, both) || ReferenceEquals(image, both));
            Assert.AreEqual("both", both.text);
            Assert.AreEqual("second", temp.text, "the text temporary keeps its text");

            GUIContent[] many = GUIContent.Temp(new[] { "a", "b" });
            Assert.AreEqual(2, many.Length);
            Assert.IsFalse(ReferenceEquals(many[0], many[1]), "a new content per element");
            Assert.AreEqual("b", many[1].text);
            GUIContent[] images = GUIContent.Temp(new Texture[] { null, null, null });
            Assert.AreEqual(3, images.Length);
            Assert.AreEqual("", images[2].text);
        }
    }
}
