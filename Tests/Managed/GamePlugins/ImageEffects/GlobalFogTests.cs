using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class GlobalFogTests
    {
        static GlobalFog NewFog(EffectScene scene)
        {
            GameObject holder = scene.NewCamera();
            Camera camera = holder.GetComponent<Camera>();
            camera.fieldOfView = 60.0f;
            camera.aspect = 1.5f;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100.0f;
            holder.transform.position = new Vector3(1.0f, 2.0f, 3.0f);
            var fog = scene.Add<GlobalFog>(holder);
            fog.fogShader = scene.NewShader("Test/Fog", 3);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            return fog;
        }

        [Test]
        public void TheCornerRowsReachTheFarPlaneAndTheOtherVectorsFollowTheFields()
        {
            using (var scene = new EffectScene())
            {
                GlobalFog fog = NewFog(scene);
                fog.startDistance = 50.0f;
                fog.heightScale = 20.0f;
                fog.fogHeight = 4.0f;
                fog.globalDensity = 3.0f;
                fog.fogColor = new Color(0.2f, 0.3f, 0.4f, 1.0f);
                fog.OnRenderImage(scene.NewTexture(30, 20), null);
                Assert.AreSequenceEqual(new[] { 0.3f, 100.0f, 60.0f, 1.5f },
                                        new[] { fog.cameraNear, fog.cameraFar, fog.cameraFov, fog.cameraAspect }, "the camera's, copied");
                float t = Mathf.Tan(30.0f * 0.0174532924f);
                float x = 0.3f * t * 1.5f, y = 0.3f * t;
                var nearCorner = new Vector3(-x, y, 0.3f);
                float scale = nearCorner.magnitude * 100.0f / 0.3f;
                Matrix4x4 corners = fog.FogMaterial.GetMatrix(GlobalFog.kFrustumCornersProperty);
                Vector3[] expected = { new Vector3(-x, y, 0.3f), new Vector3(x, y, 0.3f), new Vector3(x, -y, 0.3f), new Vector3(-x, -y, 0.3f) };
                for (int row = 0; row < 4; row++)
                {
                    Vector3 ray = expected[row].normalized * scale;
                    Near.Equal(new Vector4(ray.x, ray.y, ray.z, 0.0f), corners.GetRow(row), "row " + row);
                }
                Near.Equal(100.0f / 0.3f * nearCorner.magnitude, corners.GetRow(0).magnitude, "scale: far over near times the corner ray");
                Near.Equal(new Vector4(1.0f, 2.0f, 3.0f, 0.0f), fog.FogMaterial.GetVector(GlobalFog.kCameraPositionProperty));
                Near.Equal(new Vector4(1.0f / 50.0f, scale - 50.0f, 0.0f, 0.0f), fog.FogMaterial.GetVector(GlobalFog.kStartDistanceProperty));
                Near.Equal(new Vector4(4.0f, 1.0f / 20.0f, 0.0f, 0.0f), fog.FogMaterial.GetVector(GlobalFog.kHeightProperty));
                Near.Equal(0.03f, fog.FogMaterial.GetFloat(GlobalFog.kDensityProperty));
                Assert.AreEqual(new Color(0.2f, 0.3f, 0.4f, 1.0f), fog.FogMaterial.GetColor(GlobalFog.kFogColorProperty));
                fog.enabled = false;
            }
        }

        // fog mode -> the pass set, unchanged.
        [Test]
        public void TheQuadsCornersCarryTheirRowsAndTheFogModeIsThePass()
        {
            foreach (int mode in new[] { 0, 2, 7 })
            {
                using (var scene = new EffectScene())
                {
                    GlobalFog fog = NewFog(scene);
                    fog.fogMode = mode;
                    RenderTexture source = scene.NewTexture(30, 20);
                    RenderTexture destination = scene.NewTexture(30, 20);
                    fog.OnRenderImage(source, destination);
                    Assert.AreEqual("Active; PushMatrix; LoadOrtho; SetPass " + mode + "; Begin 7; TexCoord2 0 0; Vertex3 0 0 3; " +
                                    "TexCoord2 1 0; Vertex3 1 0 2; TexCoord2 1 1; Vertex3 1 1 1; TexCoord2 0 1; Vertex3 0 1 0; End; PopMatrix",
                                    scene.device.Sequence(), "mode " + mode);
                    Assert.IsTrue(scene.device.calls[0].destination == destination);
                    Assert.IsTrue(fog.FogMaterial.mainTexture == source);
                    Assert.IsTrue(scene.device.calls[3].material == fog.FogMaterial);
                    fog.enabled = false;
                }
            }
        }
    }
}
