using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class EdgeDetectEffectNormalsTests
    {
        // edge mode -> pass.
        [Test]
        public void TheModeChoosesThePassAndTheSourceIsLeftPointFiltered()
        {
            int[,] cases = { { 0, 0 }, { 1, 1 }, { 5, 1 }, { -1, 1 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    var edges = scene.Add<EdgeDetectEffectNormals>(scene.NewCamera());
                    edges.edgeShader = scene.NewShader("Test/EdgeNormals", 2);
                    scene.device.formats.Add(RenderTextureFormat.Depth);
                    edges.edgeMode = cases[i, 0];
                    edges.depthSensitivity = 2.0f;
                    edges.normalSensitivity = 3.0f;
                    edges.edgesOnly = 0.25f;
                    edges.edgesOnlyColor = new Color(0.1f, 0.2f, 0.3f, 0.4f);
                    RenderTexture source = scene.NewTexture(16, 16);
                    source.filterMode = FilterMode.Bilinear;
                    RenderTexture destination = scene.NewTexture(16, 16);
                    edges.OnRenderImage(source, destination);
                    string label = "mode " + cases[i, 0];
                    Assert.AreEqual("BlitPass " + cases[i, 1], scene.device.Sequence(), label);
                    Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].destination == destination, label);
                    Assert.AreEqual(FilterMode.Point, source.filterMode, label);
                    Near.Equal(new Vector4(2.0f, 3.0f, 1.0f, 3.0f), edges.EdgeMaterial.GetVector(EdgeDetectEffectNormals.kSensitivityProperty), label);
                    Assert.AreEqual(0.25f, edges.EdgeMaterial.GetFloat(EdgeDetectEffectNormals.kEdgesOnlyProperty), label);
                    Near.Equal(new Vector4(0.1f, 0.2f, 0.3f, 0.4f), edges.EdgeMaterial.GetVector(EdgeDetectEffectNormals.kBackgroundProperty), label);
                    edges.enabled = false;
                }
            }
        }
    }
}
