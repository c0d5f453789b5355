using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The level-of-detail group's script members on groups made as scripts make them.
    public class LODGroupTests
    {
        public LODGroupTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static LODGroup NewGroup(Vector3 position)
        {
            GameObject gameObject = new GameObject("Group", typeof(LODGroup));
            gameObject.transform.position = position;
            return gameObject.GetComponent<LODGroup>();
        }

        [Test]
        public void TheReferencePointAndSizeAreStoredAndReachTheManagersEntry()
        {
            LODGroup group = NewGroup(new Vector3(1, 2, 3));
            group.localReferencePoint = new Vector3(1, 0, -1);
            Assert.AreEqual(new Vector3(1, 0, -1), group.localReferencePoint);
            group.size = 2;
            Assert.AreEqual(2f, group.size);

            Vector3 point;
            float atSize2;
            Assert.IsTrue(CullingProbe.LODEntry(group, out point, out atSize2), "an active group is registered");
            Assert.AreEqual(new Vector3(2, 2, 2), point, "the world reference point");
            group.size = 4;
            float atSize4;
            CullingProbe.LODEntry(group, out point, out atSize4);
            Assert.IsTrue(atSize2 > 0, "the first level reaches out from the group");
            Assert.IsTrue(Math.Abs(atSize4 - 2 * atSize2) < 1e-3f * atSize4,
                          "twice the size is drawn twice as far: " + atSize2 + ", " + atSize4);
            group.localReferencePoint = Vector3.zero;
            CullingProbe.LODEntry(group, out point, out atSize4);
            Assert.AreEqual(new Vector3(1, 2, 3), point, "moved back to the group's position");
            Object.DestroyImmediate(group.gameObject);
        }

        [Test]
        public void ASizeIsStoredUncheckedAndTheLevelsAreCounted()
        {
            LODGroup group = NewGroup(Vector3.zero);
            group.size = -5;
            Assert.AreEqual(-5f, group.size);
            Assert.AreEqual(3, group.lodCount, "a group made from a script starts with three empty levels");
            Object.DestroyImmediate(group.gameObject);
        }

        [Test]
        public void ADestroyedGroupRaisesTheNullObjectError()
        {
            LODGroup group = NewGroup(Vector3.zero);
            Object.DestroyImmediate(group.gameObject);
            var cases = new Action[] {
                () => { Vector3 v = group.localReferencePoint; },
                () => group.localReferencePoint = Vector3.one,
                () => { float f = group.size; },
                () => group.size = 1,
                () => { int n = group.lodCount; },
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
        }
    }
}
