using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // A probe group keeps no positions at run time.
    public class LightProbeGroupTests
    {
        public LightProbeGroupTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        [Test]
        public void ProbePositionsReadEmptyAndAssignedOnesAreDropped()
        {
            var group = new GameObject("Probes").AddComponent<LightProbeGroup>();
            Vector3[] first = group.probePositions;
            Assert.IsNotNull(first);
            Assert.AreEqual(0, first.Length);
            Assert.IsFalse(ReferenceEquals(first, group.probePositions), "a new array each read");
            group.probePositions = new[] { new Vector3(1, 2, 3), Vector3.zero };
            Assert.AreEqual(0, group.probePositions.Length);
            group.probePositions = null;

            // The group is not looked at.
            Object.DestroyImmediate(group);
            Assert.AreEqual(0, group.probePositions.Length);
            group.probePositions = new Vector3[1];
        }
    }
}
