using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    public class SkyboxTests
    {
        public SkyboxTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        [Test]
        public void TheMaterialIsKeptUntilItIsClearedOrGone()
        {
            Skybox skybox = new GameObject("Sky", typeof(Camera), typeof(Skybox)).GetComponent<Skybox>();
            Assert.IsNull(skybox.material, "none at first");
            Color blue = Color.blue;
            Material sky = CameraProbe.MakeMaterial(ref blue);
            skybox.material = sky;
            Assert.AreEqual(sky, skybox.material);
            skybox.material = null;
            Assert.IsNull(skybox.material);

            Material gone = CameraProbe.MakeMaterial(ref blue);
            Object.DestroyImmediate(gone);
            skybox.material = sky;
            skybox.material = gone;
            Assert.IsNull(skybox.material, "a destroyed material is stored as none");
            Object.DestroyImmediate(sky);
            Object.DestroyImmediate(skybox.gameObject);

            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { Material m = skybox.material; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => skybox.material = null).Message);
        }
    }
}
