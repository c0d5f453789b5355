using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    public class OcclusionAreaTests
    {
        [Test]
        public void TheBoxStartsAsAUnitCubeAndKeepsWhatIsSet()
        {
            OcclusionArea area = new GameObject("Area", typeof(OcclusionArea)).GetComponent<OcclusionArea>();
            Assert.AreEqual(Vector3.zero, area.center);
            Assert.AreEqual(Vector3.one, area.size);
            area.center = new Vector3(1, 2, 3);
            area.size = new Vector3(-4, 0, 6);
            Assert.AreEqual(new Vector3(1, 2, 3), area.center);
            Assert.AreEqual(new Vector3(-4, 0, 6), area.size, "stored unchecked");
            Object.DestroyImmediate(area.gameObject);

            var cases = new Action[] {
                () => { Vector3 v = area.center; },
                () => area.center = Vector3.one,
                () => { Vector3 v = area.size; },
                () => area.size = Vector3.one,
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
        }
    }
}
