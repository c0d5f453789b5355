using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // The portal's open state, alone and as the gate of the level's occlusion data.
    public class OcclusionPortalTests
    {
        public OcclusionPortalTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static OcclusionPortal NewPortal()
        {
            return new GameObject("Door", typeof(OcclusionPortal)).GetComponent<OcclusionPortal>();
        }

        [Test]
        public void APortalTheDataDoesNotKnowOnlyStoresItsState()
        {
            OcclusionPortal portal = NewPortal();
            Assert.IsTrue(portal.open, "open by default");
            portal.open = false;
            Assert.IsFalse(portal.open);
            Assert.AreEqual(-1, CullingProbe.PortalIndexOf(portal));
            Assert.AreEqual(-1, CullingProbe.GateState(0), "no gate states");
            Object.DestroyImmediate(portal.gameObject);
        }

        [Test]
        public void TheGateFollowsThePortalWhileItsGameObjectIsActive()
        {
            OcclusionPortal portal = NewPortal();
            portal.open = false;
            CullingProbe.GiveSceneAGate(portal);
            Assert.AreEqual(0, CullingProbe.PortalIndexOf(portal));
            Assert.AreEqual(0, CullingProbe.GateState(0), "placed with the state set before");
            portal.open = true;
            Assert.AreEqual(1, CullingProbe.GateState(0));
            portal.open = false;
            Assert.AreEqual(0, CullingProbe.GateState(0));

            portal.gameObject.active = false;
            Assert.AreEqual(1, CullingProbe.GateState(0), "an inactive portal passes everything");
            portal.open = false;
            Assert.AreEqual(1, CullingProbe.GateState(0), "shut while inactive");
            Assert.IsFalse(portal.open);
            portal.gameObject.active = true;
            portal.open = false;
            Assert.AreEqual(0, CullingProbe.GateState(0));
            Object.DestroyImmediate(portal.gameObject);
        }

        [Test]
        public void ADestroyedPortalRaisesTheNullObjectError()
        {
            OcclusionPortal portal = NewPortal();
            Object.DestroyImmediate(portal.gameObject);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { bool b = portal.open; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => portal.open = true).Message);
        }
    }
}
