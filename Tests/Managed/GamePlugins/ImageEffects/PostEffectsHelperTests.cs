using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    // On the device, whose shaders count the passes they can draw.
    public class PostEffectsHelperTests
    {
        public PostEffectsHelperTests()
        {
            Assert.IsTrue(EffectProbe.NewLevel(), "no headless GL device");
        }

        const string kFlippedCorners = "TexCoord2 0 1; Vertex3 {0} {2} {4}; TexCoord2 1 1; Vertex3 {1} {2} {4}; " +
                                       "TexCoord2 1 0; Vertex3 {1} {3} {4}; TexCoord2 0 0; Vertex3 {0} {3} {4}";

        static string Quad(float left, float right, float bottom, float top, float z)
        {
            return string.Format(kFlippedCorners, left, right, bottom, top, z);
        }

        [Test]
        public void ALowLevelQuadDrawsEveryPassFlippedInAnOrthographicFrame()
        {
            using (var scene = new EffectScene())
            {
                var material = new Material(scene.NewShader("Test/Helper", 2));
                RenderTexture source = scene.NewTexture(16, 16);
                RenderTexture destination = scene.NewTexture(16, 16);
                PostEffectsHelper.DrawLowLevelQuad(0.25f, 0.75f, 0.5f, 1.0f, source, destination, material);
                string pass = "Begin 7; " + Quad(0.25f, 0.75f, 0.5f, 1.0f, 0.1f) + "; End";
                Assert.AreEqual("Active; PushMatrix; LoadOrtho; SetPass 0; " + pass + "; SetPass 1; " + pass + "; PopMatrix",
                                scene.device.Sequence());
                Assert.IsTrue(scene.device.calls[0].destination == destination && material.mainTexture == source);
                Object.DestroyImmediate(material);
            }
        }

        [Test]
        public void ABorderIsFourOnePixelQuadsOfTheDestination()
        {
            using (var scene = new EffectScene())
            {
                var material = new Material(scene.NewShader("Test/Border", 1));
                PostEffectsHelper.DrawBorder(scene.NewTexture(4, 8), material);
                string quads = Quad(0, 0.25f, 0, 1, 0.1f) + "; " + Quad(0.75f, 1, 0, 1, 0.1f) + "; " +
                               Quad(0, 1, 0, 0.125f, 0.1f) + "; " + Quad(0, 1, 0.875f, 1, 0.1f);
                Assert.AreEqual("Active; PushMatrix; LoadOrtho; SetPass 0; Begin 7; " + quads + "; End; PopMatrix",
                                scene.device.Sequence());
                Object.DestroyImmediate(material);
            }
        }

        [Test]
        public void APlaneAlignedWithTheCameraSpansItsViewAtTheDistance()
        {
            using (var scene = new EffectScene())
            {
                var material = new Material(scene.NewShader("Test/Plane", 1));
                Camera camera = scene.NewCamera().GetComponent<Camera>();
                camera.fieldOfView = 90.0f;
                camera.aspect = 2.0f;
                PostEffectsHelper.DrawLowLevelPlaneAlignedWithCamera(3.0f, scene.NewTexture(8, 8), null, material, camera);
                var vertices = scene.device.Named("Vertex3");
                Assert.AreEqual(4, vertices.Count);
                string[] corner = vertices[0].text.Split(' ');
                Assert.IsTrue(Mathf.Abs(float.Parse(corner[0]) + 6.0f) < 1e-4f, vertices[0].text);
                Assert.IsTrue(Mathf.Abs(float.Parse(corner[1]) + 3.0f) < 1e-4f, vertices[0].text);
                Assert.AreEqual("-3", corner[2]);
                string[] opposite = vertices[2].text.Split(' ');
                Assert.IsTrue(Mathf.Abs(float.Parse(opposite[0]) - 6.0f) < 1e-4f && Mathf.Abs(float.Parse(opposite[1]) - 3.0f) < 1e-4f);
                Assert.AreEqual("LoadIdentity", scene.device.calls[2].name);
                Assert.AreEqual("LoadProjectionMatrix", scene.device.calls[3].name);
                Object.DestroyImmediate(material);
            }
        }

        [Test]
        public void AsAnEffectTheHelperDrawsNothing()
        {
            using (var scene = new EffectScene())
            {
                var helper = scene.Add<PostEffectsHelper>(scene.NewCamera());
                string console = ConsoleCapture.Of(() => helper.OnRenderImage(scene.NewTexture(8, 8), null),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsTrue(console.Contains("PostEffectsHelper draws nothing: use its static drawing helpers."), console);
                Assert.AreEqual(0, scene.device.calls.Count);
            }
        }
    }
}
