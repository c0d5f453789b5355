using System;
using VektuEngine;
using VektuTesting;
using AnimationComponent = VektuEngine.Animation;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // A script's clips: made at run time, their range, curves set and cleared through script
    // types, events, wrap mode and bounds, and what a destroyed clip raises.
    public class AnimationClipTests
    {
        public class NoAsset : MonoBehaviour
        {
            public float height;
        }

        [Test]
        public void AClipMadeByAScriptIsARunTimeObjectWithItsDefaults()
        {
            var clip = new AnimationClip();
            Assert.IsTrue(clip.GetInstanceID() < 0, "a run-time instance ID");
            Assert.IsTrue(clip == (Object)clip && clip, "bound to its native clip");
            Assert.AreEqual(1f, clip.length, "nothing has a time: the range 0 to 1");
            Assert.AreEqual(60f, clip.frameRate);
            Assert.AreEqual(WrapMode.Default, clip.wrapMode);
            Assert.AreEqual(new Bounds(), clip.localBounds);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void TheLengthIsTheEndOfTheRange()
        {
            var clip = new AnimationClip();
            var curve = new AnimationCurve(new Keyframe(0.5f, 0), new Keyframe(2, 1));
            clip.SetCurve("", typeof(Transform), "localPosition.x", curve);
            Assert.AreEqual(2f, clip.length, "from 0.5 to 2: its end, not its span");

            clip.SetCurve("", typeof(Transform), "localPosition", null);
            Assert.AreEqual(1f, clip.length, "no curve left: the range of nothing");
            clip.SetCurve("Arm", typeof(Light), "m_Intensity", AnimationCurve.Linear(0, 0, 3, 1));
            Assert.AreEqual(3f, clip.length, "a component's field on a child");
            clip.ClearCurves();
            Assert.AreEqual(1f, clip.length, "cleared");
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void SetCurveRefusesANullTypeAndAScriptWithoutItsAsset()
        {
            var clip = new AnimationClip();
            var curve = AnimationCurve.Linear(0, 0, 4, 1);
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(
                                          () => clip.SetCurve("", null, "x", curve)).Message);
            using (var log = new LogCapture())
            {
                clip.SetCurve("", typeof(NoAsset), "height", curve);
                Assert.AreEqual("The script class couldn't be found", log.LastError);
            }
            Assert.AreEqual(1f, clip.length, "neither changed the clip");
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void TheCurveIsCopiedAndMovesTheObject()
        {
            AnimationComponent animation = Rig.Make("Riser");
            var curve = AnimationCurve.Linear(0, 0, 1, 2);
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.y", curve);
            curve.keys = new[] { new Keyframe(0, 5), new Keyframe(1, 5) };
            animation.AddClip(clip, "rise");
            animation.Play("rise");
            animation["rise"].time = 0.25f;
            animation.Sample();
            Assert.AreEqual(0.5f, animation.transform.localPosition.y, "the keys given, not later ones");
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void WrapModeAndBoundsAreStoredAsGiven()
        {
            AnimationComponent animation = Rig.Make("Wrapper");
            AnimationClip clip = Rig.Rise(1, 1);
            animation.AddClip(clip, "before");
            clip.wrapMode = WrapMode.PingPong;
            Assert.AreEqual(WrapMode.PingPong, clip.wrapMode);
            Assert.AreEqual(WrapMode.Default, animation["before"].wrapMode,
                            "a state made earlier keeps its wrap mode");
            animation.AddClip(clip, "after");
            Assert.AreEqual(WrapMode.PingPong, animation["after"].wrapMode);

            var bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 6, 8));
            clip.localBounds = bounds;
            Assert.AreEqual(bounds, clip.localBounds);
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void EnsureQuaternionContinuityKeepsRotationsInOneHemisphere()
        {
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localRotation.x", AnimationCurve.Linear(0, 0, 1, 0));
            clip.SetCurve("", typeof(Transform), "localRotation.y", AnimationCurve.Linear(0, 0, 1, 0));
            clip.SetCurve("", typeof(Transform), "localRotation.z", AnimationCurve.Linear(0, 0, 1, 0));
            clip.SetCurve("", typeof(Transform), "localRotation.w", AnimationCurve.Linear(0, 1, 1, -1));
            clip.EnsureQuaternionContinuity();
            AnimationComponent animation = Rig.Make("Turner");
            animation.AddClip(clip, "turn");
            animation.Play("turn");
            animation["turn"].time = 0.5f;
            animation.Sample();
            Quaternion halfway = animation.transform.localRotation;
            Assert.AreEqual(1f, Mathf.Abs(halfway.w), "both keys on one side: no pass through zero");
            Assert.AreEqual(0f, halfway.x);
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void AddEventChecksTheClipThenTheEvent()
        {
            var clip = new AnimationClip();
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => clip.AddEvent(null), "a null event").Message);
            var gone = new AnimationEvent();
            gone.m_Ptr = IntPtr.Zero;
            Assert.AreEqual("Animation Event is out of scope",
                            Assert.Throws<NullReferenceException>(() => clip.AddEvent(gone)).Message);
            gone.m_OwnsRecord = 0;

            Object.DestroyImmediate(clip);
            var cases = new Action[] {
                () => { float v = clip.length; }, () => { float v = clip.frameRate; },
                () => clip.SetCurve("", typeof(Transform), "localPosition.x", null),
                () => clip.EnsureQuaternionContinuity(), () => clip.ClearCurves(),
                () => { WrapMode v = clip.wrapMode; }, () => clip.wrapMode = WrapMode.Loop,
                () => clip.AddEvent(new AnimationEvent()), () => clip.AddEvent(null),
                () => { Bounds v = clip.localBounds; }, () => clip.localBounds = new Bounds(),
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
        }
    }
}
