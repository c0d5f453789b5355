using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUIElements
{
    // Hit tests and screen rectangles of an element against a camera or the whole window.
    public class GUIElementTests
    {
        [Test]
        public void WithoutACameraTheWindowIsMeasuredAndTheUpperEdgesAreOutside()
        {
            GUIProbe.SetWindow(200, 100);
            GUITexture element = GUIProbe.NewTexture("box", Vector3.zero, new Rect(10, 20, 30, 40));
            try
            {
                Assert.AreEqual(new Rect(10, 20, 30, 40), element.GetScreenRect());
                Vector3[] inside = { new Vector3(10, 20, 5), new Vector3(39.9f, 59.9f, 0) };
                Vector3[] outside = { new Vector3(40, 30, 0), new Vector3(20, 60, 0),
                                      new Vector3(9.9f, 30, 0) };
                foreach (Vector3 point in inside)
                {
                    Assert.IsTrue(element.HitTest(point), point.ToString());
                    Assert.IsTrue(element.HitTest(point, null), point.ToString());
                }
                foreach (Vector3 point in outside)
                    Assert.IsFalse(element.HitTest(point), point.ToString());
            }
            finally
            {
                Object.DestroyImmediate(element.gameObject);
            }
        }

        [Test]
        public void ACameraMeasuresAgainstItsPixelRectangle()
        {
            GUIProbe.SetWindow(200, 100);
            GameObject cameraObject = new GameObject("camera");
            Camera camera = (Camera)cameraObject.AddComponent(typeof(Camera));
            camera.rect = new Rect(0.5f, 0, 0.5f, 1);
            GUITexture element =
                GUIProbe.NewTexture("box", new Vector3(0.5f, 0.5f, 0), new Rect(-5, -5, 10, 10));
            try
            {
                Assert.AreEqual(new Rect(45, 45, 10, 10), element.GetScreenRect(camera));
                Assert.IsTrue(element.HitTest(new Vector3(50, 50, 0), camera));
                Object.DestroyImmediate(cameraObject);
                Assert.AreEqual(new Rect(95, 45, 10, 10), element.GetScreenRect(camera),
                                "a destroyed camera is none");
            }
            finally
            {
                Object.DestroyImmediate(element.gameObject);
                if (cameraObject != null)
                    Object.DestroyImmediate(cameraObject);
            }
        }
    }
}
