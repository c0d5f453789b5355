using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIElements
{
    // The layer's hit test: its camera's viewport, the greater local z, then the lower instance ID.
    public class GUILayerTests
    {
        [Test]
        public void TheGreatestZWinsTiesGoToTheLowerInstanceIDAndOutsideTheViewportIsNone()
        {
            GUIProbe.SetWindow(200, 100);
            GameObject cameraObject = new GameObject("camera");
            cameraObject.AddComponent(typeof(Camera));
            GUILayer layer = (GUILayer)cameraObject.AddComponent(typeof(GUILayer));
            Rect box = new Rect(0, 0, 50, 50);
            GUITexture a = GUIProbe.NewTexture("a", new Vector3(0, 0, 1), box);
            GUITexture b = GUIProbe.NewTexture("b", new Vector3(0, 0, 1), box);
            try
            {
                Assert.IsNull(layer.HitTest(new Vector3(10, 10, 0)), "added at the next draw");
                GUIProbe.Draw(layer);
                GUITexture lower = a.GetInstanceID() < b.GetInstanceID() ? a : b;
                GUITexture upper = lower == a ? b : a;
                Assert.AreEqual(lower, layer.HitTest(new Vector3(10, 10, 0)));
                upper.transform.localPosition = new Vector3(0, 0, 2);
                Assert.AreEqual(upper, layer.HitTest(new Vector3(10, 10, 0)));
                Assert.IsNull(layer.HitTest(new Vector3(60, 10, 0)), "outside both boxes");
                Assert.IsNull(layer.HitTest(new Vector3(-1, 10, 0)), "outside the viewport");
                Assert.IsNull(layer.HitTest(new Vector3(10, 100, 0)), "on the viewport's top");
            }
            finally
            {
                Object.DestroyImmediate(a.gameObject);
                Object.DestroyImmediate(b.gameObject);
                Object.DestroyImmediate(cameraObject);
            }
        }
    }
}
