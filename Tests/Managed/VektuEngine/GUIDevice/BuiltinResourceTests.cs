using VektuEngine;
using VektuTesting;

namespace VektuTests.GUIDevice
{
    // The built data's built-in resources, where one name stands for objects of several classes.
    public class BuiltinResourceTests
    {
        [Test]
        public void ABuiltinResourceIsFoundByItsClassAndName()
        {
            var font = Resources.GetBuiltinResource(typeof(Font), "Arial.ttf") as Font;
            Assert.IsNotNull(font, "the built-in font");
            var material = Resources.GetBuiltinResource(typeof(Material), "Arial.ttf") as Material;
            Assert.IsNotNull(material, "the font's material under the same name");
            Assert.AreEqual(material, font.material);
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Font), "arial.ttf"), "names are exact");
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Mesh), "Arial.ttf"), "no mesh of that name");
        }
    }
}
