using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIElements
{
    public class GUITextureTests
    {
        [Test]
        public void ColourAndInsetReadBackAndANullTextureIsNone()
        {
            GUITexture element = GUIProbe.NewTexture("badge", Vector3.zero, new Rect(1, 2, 3, 4));
            try
            {
                Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), element.color);
                Assert.IsNull(element.texture);
                element.color = new Color(1, 0, 0.25f, 1);
                element.texture = null;
                Assert.AreEqual(new Color(1, 0, 0.25f, 1), element.color);
                Assert.IsNull(element.texture);
                Assert.AreEqual(new Rect(1, 2, 3, 4), element.pixelInset);
            }
            finally
            {
                Object.DestroyImmediate(element.gameObject);
            }
        }
    }
}
