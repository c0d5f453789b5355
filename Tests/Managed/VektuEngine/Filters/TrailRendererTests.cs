using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The trail renderer's stored lifetime, widths and autodestruct flag.
    public class TrailRendererTests
    {
        [Test]
        public void ValuesAreStoredUncheckedAndReadBack()
        {
            var go = new GameObject("Trail");
            var trail = (TrailRenderer)go.AddComponent(typeof(TrailRenderer));
            try
            {
                Assert.AreEqual(5f, trail.time, "the default lifetime");
                Assert.IsFalse(trail.autodestruct);
                foreach (float value in new[] { 0f, -2.5f, 0.125f, 1e9f })
                {
                    trail.time = value;
                    trail.startWidth = value;
                    trail.endWidth = -value;
                    Assert.AreEqual(value, trail.time, "time " + value);
                    Assert.AreEqual(value, trail.startWidth, "startWidth " + value);
                    Assert.AreEqual(-value, trail.endWidth, "endWidth " + value);
                }
                trail.autodestruct = true;
                Assert.IsTrue(trail.autodestruct);
                trail.autodestruct = true;
                Assert.IsTrue(trail.autodestruct, "set twice");
                trail.autodestruct = false;
                Assert.IsFalse(trail.autodestruct);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void EveryMemberOfADestroyedTrailRaisesTheNullReference()
        {
            var go = new GameObject("Trail");
            var trail = (TrailRenderer)go.AddComponent(typeof(TrailRenderer));
            Object.DestroyImmediate(go);
            Action[] calls = {
                () => { float f = trail.time; }, () => trail.time = 1, () => { float f = trail.startWidth; },
                () => trail.startWidth = 1, () => { float f = trail.endWidth; }, () => trail.endWidth = 1,
                () => { bool b = trail.autodestruct; }, () => trail.autodestruct = true,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
