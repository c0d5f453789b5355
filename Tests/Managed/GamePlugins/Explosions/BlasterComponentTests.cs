using VektuEngine;
using VektuTesting;

namespace ExplosionTests
{
    public class BlasterComponentTests
    {
        [Test]
        public void SetStartValuesCopiesTheSevenWorkingValuesOnly()
        {
            using (new ExplosionScene())
            {
                var sub = new GameObject("Sub").AddComponent<RecordingSubEffect>();
                sub.size = 2;
                sub.force = new Vector3(1, 2, 3);
                sub.velocity = new Vector3(4, 5, 6);
                sub.duration = 7;
                sub.detail = 0.5f;
                sub.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
                sub.localPosition = new Vector3(-1, -2, -3);
                sub.explodeDelayMin = 0.25f;
                sub.timeScale = 3;
                sub.SetStartValues();
                Assert.AreEqual(2f, sub.startSize);
                Assert.AreEqual(new Vector3(1, 2, 3), sub.startForce);
                Assert.AreEqual(new Vector3(4, 5, 6), sub.startVelocity);
                Assert.AreEqual(7f, sub.startDuration);
                Assert.AreEqual(0.5f, sub.startDetail);
                Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), sub.startColor);
                Assert.AreEqual(new Vector3(-1, -2, -3), sub.startLocalPosition);
                Assert.AreEqual(0.25f, sub.explodeDelayMin, "delays are not start values");
                Assert.AreEqual(3f, sub.timeScale);
            }
        }

        [Test]
        public void AFreshSubEffectHasTheAuthoredDefaults()
        {
            using (new ExplosionScene())
            {
                var sub = new GameObject("Sub").AddComponent<RecordingSubEffect>();
                Assert.IsTrue(sub.effectOn && sub.scaledByBlaster);
                Assert.AreEqual(1f, sub.size);
                Assert.AreEqual(2f, sub.duration);
                Assert.AreEqual(2f, sub.startDuration);
                Assert.AreEqual(1f, sub.timeScale);
                Assert.AreEqual(1f, sub.detail);
                Assert.AreEqual(Color.white, sub.color);
                Assert.AreEqual(Vector3.zero, sub.velocity);
                Assert.AreEqual(0f, sub.detailThreshold);
            }
        }

        [Test]
        public void MyBlasterIsTheOrchestratorOfTheSameObjectOrNull()
        {
            using (new ExplosionScene())
            {
                var alone = new GameObject("Alone").AddComponent<RecordingSubEffect>();
                Assert.IsTrue(alone.MyBlaster() == null);
                var go = new GameObject("Explosion");
                var sub = go.AddComponent<RecordingSubEffect>();
                var blaster = go.AddComponent<Blaster>();
                Assert.IsTrue(ReferenceEquals(blaster, sub.MyBlaster()));
                var child = new GameObject("Child").AddComponent<RecordingSubEffect>();
                child.transform.parent = go.transform;
                Assert.IsTrue(child.MyBlaster() == null, "not the parent's");
            }
        }
    }
}
