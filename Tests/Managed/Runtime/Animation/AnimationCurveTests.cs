using System;
using System.Reflection;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Animation
{
    // A script's float curve over its native curve: keys in and out as copies, sorting, the index
    // checks, key editing, wrap modes and the two line builders.
    public class AnimationCurveTests
    {
        static void AreKeysEqual(Keyframe[] expected, Keyframe[] actual, string message)
        {
            Assert.AreSequenceEqual(expected, actual, message);
        }

        [Test]
        public void TheCurveHoldsOnePointerSizedField()
        {
            Assert.AreEqual(IntPtr.Size, Marshal.SizeOf(typeof(AnimationCurve)));
            Assert.AreEqual(IntPtr.Zero, Marshal.OffsetOf(typeof(AnimationCurve), "m_Ptr"));
        }

        [Test]
        public void KeysAreSortedCopies()
        {
            var curve = new AnimationCurve(new Keyframe(3, 30), new Keyframe(1, 10),
                                           new Keyframe(2, 20));
            AreKeysEqual(new[] { new Keyframe(1, 10), new Keyframe(2, 20), new Keyframe(3, 30) },
                         curve.keys, "sorted by the constructor");
            Assert.AreEqual(3, curve.length);

            Keyframe[] copy = curve.keys;
            copy[0].value = 99;
            Assert.AreEqual(10f, curve[0].value, "a read array is a copy");
            Assert.IsFalse(ReferenceEquals(copy, curve.keys), "every read is a new array");

            curve.keys = new[] { new Keyframe(3, 0), new Keyframe(1, 0), new Keyframe(2, 0) };
            Assert.AreEqual(1f, curve[0].time);
            Assert.AreEqual(2f, curve[1].time);
            Assert.AreEqual(3f, curve[2].time);

            curve.keys = null;
            Assert.AreEqual(0, curve.length, "null leaves no keys");
            Assert.IsNotNull(curve.keys);
            Assert.AreEqual(0, curve.keys.Length);
            Assert.AreEqual(0, new AnimationCurve().keys.Length, "a new curve has no keys");
        }

        [Test]
        public void AnIndexOutsideTheKeysRaisesAndChangesNothing()
        {
            var curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
            Keyframe[] before = curve.keys;
            foreach (int index in new[] { -1, 2, int.MinValue, int.MaxValue })
            {
                var cases = new Action[] {
                    () => { Keyframe k = curve[index]; },
                    () => curve.MoveKey(index, new Keyframe(0.5f, 5)),
                    () => curve.RemoveKey(index),
                    () => curve.SmoothTangents(index, 0),
                };
                for (int i = 0; i < cases.Length; ++i)
                    Assert.AreEqual("", Assert.Throws<IndexOutOfRangeException>(
                                            cases[i], "index " + index + ", case " + i).Message);
            }
            AreKeysEqual(before, curve.keys, "unchanged");
        }

        [Test]
        public void KeysAreAddedMovedRemovedAndSmoothed()
        {
            var curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 2));
            Assert.AreEqual(1, curve.AddKey(1, 5), "added between");
            Assert.AreEqual(-1, curve.AddKey(1, 7), "the time is taken");
            Assert.AreEqual(5f, curve[1].value);
            Assert.AreEqual(1f, curve[1].inTangent, "smoothed: the mean of its chords 5 and -3");

            Assert.AreEqual(3, curve.AddKey(new Keyframe(3, 1, 4, -4)), "appended");
            Assert.AreEqual(new Keyframe(3, 1, 4, -4), curve[3], "its tangents kept unchanged");
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(3, 9)));

            Assert.AreEqual(0, curve.MoveKey(3, new Keyframe(-1, 8)), "moved to the front");
            Assert.AreEqual(new Keyframe(-1, 8), curve[0], "with the given tangents");
            Assert.AreEqual(4, curve.length);

            curve.RemoveKey(0);
            Assert.AreEqual(3, curve.length, "the moved key removed");
            Assert.AreEqual(0f, curve[0].time);
            Assert.AreEqual(1f, curve[1].time);
            Assert.AreEqual(2f, curve[2].time);

            curve.SmoothTangents(0, 0);
            Assert.AreEqual(5f, curve[0].outTangent, "an end key takes its one chord");
            Assert.AreEqual(5f, curve[0].inTangent);
            Assert.AreEqual(5f, curve.Evaluate(1));
            Assert.AreEqual(2f, curve.Evaluate(2));
        }

        [Test]
        public void WrapModesReadBackAsTheCurveKeepsThem()
        {
            var cases = new[] {
                new { set = WrapMode.Default, read = WrapMode.ClampForever },
                new { set = WrapMode.Once, read = WrapMode.ClampForever },
                new { set = WrapMode.Loop, read = WrapMode.Loop },
                new { set = WrapMode.PingPong, read = WrapMode.PingPong },
                new { set = WrapMode.ClampForever, read = WrapMode.ClampForever },
            };
            var curve = AnimationCurve.Linear(0, 0, 1, 1);
            foreach (var c in cases)
            {
                curve.preWrapMode = c.set;
                curve.postWrapMode = c.set;
                Assert.AreEqual(c.read, curve.preWrapMode, "pre " + c.set);
                Assert.AreEqual(c.read, curve.postWrapMode, "post " + c.set);
            }
            curve.postWrapMode = WrapMode.Loop;
            Assert.AreEqual(0.25f, curve.Evaluate(1.25f), "a loop after the last key");
            curve.preWrapMode = WrapMode.PingPong;
            Assert.AreEqual(0.25f, curve.Evaluate(-0.25f), "ping-pong before the first key");
            curve.postWrapMode = WrapMode.ClampForever;
            Assert.AreEqual(1f, curve.Evaluate(1.25f), "the cache follows the change");
        }

        [Test]
        public void LinearAndEaseInOutBuildTheirTwoKeys()
        {
            var cases = new[] {
                new { curve = AnimationCurve.Linear(0, 0, 1, 1),
                      first = new Keyframe(0, 0, 0, 1), second = new Keyframe(1, 1, 1, 0) },
                new { curve = AnimationCurve.EaseInOut(0, 0, 1, 1),
                      first = new Keyframe(0, 0, 0, 0), second = new Keyframe(1, 1, 0, 0) },
                new { curve = AnimationCurve.Linear(2, 0, 0, 4),
                      first = new Keyframe(0, 4, -2, 0), second = new Keyframe(2, 0, 0, -2) },
                new { curve = AnimationCurve.Linear(1, 0, 1, 5),
                      first = new Keyframe(1, 0, 0, float.PositiveInfinity),
                      second = new Keyframe(1, 5, float.PositiveInfinity, 0) },
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                Assert.AreEqual(2, cases[i].curve.length, "case " + i);
                Assert.AreEqual(cases[i].first, cases[i].curve[0], "case " + i);
                Assert.AreEqual(cases[i].second, cases[i].curve[1], "case " + i);
            }
            Assert.IsTrue(float.IsNaN(AnimationCurve.Linear(1, 3, 1, 3)[0].outTangent),
                          "no slope between equal ends");
            // 0.1 and 0.3 as floats: the slope of their difference formed in double.
            float slope = AnimationCurve.Linear(0, 0.1f, 0.3f, 0.3f)[0].outTangent;
            Assert.AreEqual((float)(((double)0.3f - (double)0.1f) / (double)0.3f), slope);
        }

        [Test]
        public void KeysAndTimesThatAreNotFiniteKeepTheCurveUsable()
        {
            float nan = float.NaN;
            float inf = float.PositiveInfinity;
            var curve = new AnimationCurve(new Keyframe(nan, 1), new Keyframe(1, 2),
                                           new Keyframe(-inf, 3), new Keyframe(0, nan, inf, nan));
            Assert.AreEqual(2, curve.length, "the keys whose time is not finite are dropped");
            Assert.AreEqual(0f, curve[0].time);
            Assert.AreEqual(-1, curve.AddKey(nan, 0), "no key at a NaN time");
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(nan, 0)));
            foreach (float time in new[] { nan, inf, -inf, 0.5f, 1e30f })
                curve.Evaluate(time);
            curve.MoveKey(1, new Keyframe(nan, 0));
            curve.SmoothTangents(0, nan);
            curve.preWrapMode = WrapMode.PingPong;
            curve.postWrapMode = WrapMode.Loop;
            foreach (float time in new[] { nan, inf, -inf, -2.5f, 7.25f })
                curve.Evaluate(time);
            Assert.AreEqual(2, curve.length, "every key kept");
        }

        [Test]
        public void KeysWithoutAFiniteTimeNeverEnterTheCurve()
        {
            var cases = new[] {
                new { time = float.NaN, finite = false },
                new { time = float.PositiveInfinity, finite = false },
                new { time = float.NegativeInfinity, finite = false },
                new { time = 0.5f, finite = true },
            };
            foreach (var c in cases)
            {
                string name = "time " + c.time;
                var built = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1),
                                               new Keyframe(c.time, 0.5f));
                var set = new AnimationCurve();
                set.keys = new[] { new Keyframe(c.time, 0.5f), new Keyframe(1, 1),
                                   new Keyframe(0, 0) };
                foreach (AnimationCurve curve in new[] { built, set })
                {
                    Assert.AreEqual(c.finite ? 3 : 2, curve.length, name);
                    Assert.AreEqual(0.5f, curve.Evaluate(0.5f), name);
                    Assert.AreEqual(0f, curve.Evaluate(float.NegativeInfinity), name);
                    Assert.AreEqual(0.5f, curve.Evaluate(0.5f), name + ", after minus infinity");
                }

                int added = c.finite ? 1 : -1;
                var byValue = AnimationCurve.Linear(0, 0, 1, 1);
                Assert.AreEqual(added, byValue.AddKey(c.time, 0.5f), name);
                var byKey = AnimationCurve.Linear(0, 0, 1, 1);
                Assert.AreEqual(added, byKey.AddKey(new Keyframe(c.time, 0.5f)), name);
                var moved = new AnimationCurve(new Keyframe(0, 0), new Keyframe(0.25f, 9),
                                               new Keyframe(1, 1));
                Assert.AreEqual(1, moved.MoveKey(1, new Keyframe(c.time, 9)), name);
                Assert.AreEqual(c.finite ? c.time : 0.25f, moved[1].time, name);
                Assert.AreEqual(3, moved.length, name);
            }
        }

        [Test]
        public void ACurveFreedByItsCleanupIsNeitherReadNorFreedAgain()
        {
            var curve = AnimationCurve.Linear(0, 0, 1, 1);
            MethodInfo cleanup = typeof(AnimationCurve).GetMethod(
                "Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.IsNotNull(cleanup, "not public");
            Assert.IsNull(typeof(AnimationCurve).GetMethod("Cleanup"), "scripts cannot call it");
            cleanup.Invoke(curve, null);
            Assert.AreEqual(IntPtr.Zero, curve.m_Ptr);
            cleanup.Invoke(curve, null);
            Assert.Throws<NullReferenceException>(() => curve.Evaluate(0));
            curve = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
