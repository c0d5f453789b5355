using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class FisheyeTests
    {
        // (width, height, strength x, strength y) -> intensity vector.
        [Test]
        public void TheHorizontalStrengthIsScaledByTheAspect()
        {
            float[,] cases = { { 64, 32, 0.05f, 0.05f }, { 32, 32, 0.1f, 0.2f }, { 30, 40, 0.4f, 0.0f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    var fisheye = scene.Add<Fisheye>(scene.NewCamera());
                    fisheye.fisheyeShader = scene.NewShader("Test/Fisheye", 1);
                    fisheye.strengthX = cases[i, 2];
                    fisheye.strengthY = cases[i, 3];
                    RenderTexture source = scene.NewTexture((int)cases[i, 0], (int)cases[i, 1]);
                    fisheye.OnRenderImage(source, null);
                    float across = cases[i, 2] * cases[i, 0] / cases[i, 1] * 0.15625f, down = cases[i, 3] * 0.15625f;
                    Near.Equal(new Vector4(across, down, across, down), fisheye.FisheyeMaterial.GetVector(EffectProperties.kIntensity), "case " + i);
                    Assert.AreEqual("BlitMaterial", scene.device.Sequence());
                    Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].destination == null);
                    fisheye.enabled = false;
                }
            }
            using (var scene = new EffectScene())
            {
                var fisheye = scene.Add<Fisheye>(scene.NewCamera());
                fisheye.fisheyeShader = scene.NewShader("Test/Fisheye", 1);
                fisheye.OnRenderImage(scene.NewTexture(64, 32), null);
                Vector4 sent = fisheye.FisheyeMaterial.GetVector(EffectProperties.kIntensity);
                Near.Equal(2.0f * sent.y, sent.x, "equal strengths on 2:1 send twice the vertical across");
                fisheye.enabled = false;
            }
        }
    }
}
