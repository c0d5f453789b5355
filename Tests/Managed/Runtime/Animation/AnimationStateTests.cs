using System;
using VektuEngine;
using VektuTesting;
using AnimationComponent = VektuEngine.Animation;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // A state's handle: one per state for its life, dead once the state goes; its members,
    // the normalized forms and the refusal of values that are not finite.
    public class AnimationStateTests
    {
        [Test]
        public void EachStateHasOneHandleForItsLife()
        {
            AnimationComponent animation = Rig.Make("Handles", "idle", "run");
            AnimationState idle = animation["idle"];
            Assert.IsTrue(ReferenceEquals(idle, animation["idle"]));
            Assert.IsTrue(ReferenceEquals(idle, animation.GetStateAtIndex(0)));
            foreach (AnimationState state in animation)
                if (state.name == "idle")
                    Assert.IsTrue(ReferenceEquals(idle, state), "the walk's too");
            Assert.IsTrue(idle && idle != null);
            Assert.IsNull(animation["missing"]);
            AnimationClip kept = animation.GetClip("idle");
            animation.AddClip(kept, "idle");
            Assert.IsFalse(idle, "replaced by a state of the same name");
            AnimationState run = animation["run"];
            Object.DestroyImmediate(animation.gameObject);
            Assert.IsFalse(run, "gone with its component");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => run.speed = 2).Message);
            Object.DestroyImmediate(kept);
        }

        [Test]
        public void AHandleKeptAfterItsStateWentIsDead()
        {
            AnimationComponent animation = Rig.Make("Dead", "idle");
            AnimationState state = animation["idle"];
            Transform child = new GameObject("child").transform;
            animation.RemoveClip("idle");
            Assert.IsTrue(state == null, "equals null");
            Assert.IsFalse(state, "converts to false");
            var cases = new Action[] {
                () => { bool v = state.enabled; }, () => state.enabled = true,
                () => { float v = state.weight; }, () => state.weight = 1,
                () => { WrapMode v = state.wrapMode; }, () => state.wrapMode = WrapMode.Loop,
                () => { float v = state.time; }, () => state.time = 1,
                () => { float v = state.normalizedTime; }, () => state.normalizedTime = 1,
                () => { float v = state.speed; }, () => state.speed = 1,
                () => { float v = state.normalizedSpeed; }, () => state.normalizedSpeed = 1,
                () => { float v = state.length; }, () => { int v = state.layer; }, () => state.layer = 1,
                () => { AnimationClip v = state.clip; }, () => state.AddMixingTransform(child),
                () => state.AddMixingTransform(child, false), () => state.RemoveMixingTransform(child),
                () => { string v = state.name; }, () => state.name = "x",
                () => { AnimationBlendMode v = state.blendMode; },
                () => state.blendMode = AnimationBlendMode.Additive,
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(child.gameObject);
        }

        [Test]
        public void MembersReadBackAndDrivePlayback()
        {
            AnimationComponent animation = Rig.Make("Members", "rise");
            AnimationState state = animation["rise"];
            Assert.IsFalse(state.enabled);
            Assert.AreEqual(1f, state.length);
            Assert.IsTrue(state.clip == animation.GetClip("rise"));
            Assert.AreEqual(AnimationBlendMode.Blend, state.blendMode);

            state.enabled = true;
            state.weight = 1;
            state.speed = 0.5f;
            AnimationScriptProbe.RunTo(animation, 1);
            Assert.AreEqual(0.5f, state.time, "half speed");
            Assert.AreEqual(0.5f, animation.transform.localPosition.y);

            state.wrapMode = WrapMode.Loop;
            state.time = 2.25f;
            Assert.AreEqual(2.25f, state.time, "the time read back unwrapped");
            animation.Sample();
            Assert.AreEqual(0.25f, animation.transform.localPosition.y, "sampled wrapped");

            state.weight = -1;
            Assert.AreEqual(-1f, state.weight, "any weight is kept");
            state.weight = 2;
            Assert.AreEqual(2f, state.weight);

            state.layer = 3;
            Assert.AreEqual(3, state.layer);
            state.name = "renamed";
            Assert.AreEqual("renamed", state.name);
            Assert.IsTrue(animation["renamed"] == state);
            state.blendMode = AnimationBlendMode.Additive;
            Assert.AreEqual(AnimationBlendMode.Additive, state.blendMode);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void NormalizedTimeAndSpeedScaleByTheLength()
        {
            AnimationComponent animation = Rig.Make("Normalized");
            animation.AddClip(Rig.Rise(3, 1), "long");
            AnimationState state = animation["long"];
            state.time = 1;
            Assert.AreEqual((float)(1.0 / 3.0), state.normalizedTime, "in double precision");
            state.normalizedTime = 0.5f;
            Assert.AreEqual(1.5f, state.time);
            state.speed = 1;
            Assert.AreEqual(1f / 3f, state.normalizedSpeed);
            state.normalizedSpeed = 2;
            Assert.AreEqual(6f, state.speed);

            var empty = new AnimationClip();
            empty.SetCurve("", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 1)));
            animation.AddClip(empty, "still");
            AnimationState still = animation["still"];
            Assert.AreEqual(0f, still.length);
            still.time = 1;
            Assert.IsTrue(float.IsPositiveInfinity(still.normalizedTime), "divided by no length");
            still.time = 0;
            Assert.IsTrue(float.IsNaN(still.normalizedTime));
            Assert.IsTrue(float.IsPositiveInfinity(still.normalizedSpeed));
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(empty);
        }

        [Test]
        public void ValuesThatAreNotFiniteAreRefusedAndLeaveTheStateAsItWas()
        {
            AnimationComponent animation = Rig.Make("Refused", "rise");
            AnimationState state = animation["rise"];
            animation.Play("rise");
            state.time = 0.25f;
            state.speed = 1;
            var cases = new[] {
                new { name = "time", set = (Action<float>)(v => state.time = v) },
                new { name = "normalizedTime", set = (Action<float>)(v => state.normalizedTime = v) },
                new { name = "speed", set = (Action<float>)(v => state.speed = v) },
                new { name = "normalizedSpeed", set = (Action<float>)(v => state.normalizedSpeed = v) },
                new { name = "weight", set = (Action<float>)(v => state.weight = v) },
            };
            foreach (var c in cases)
                foreach (float value in new[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity })
                    using (var log = new LogCapture())
                    {
                        c.set(value);
                        Assert.IsNotNull(log.LastError, c.name + " " + value);
                    }
            Assert.AreEqual(0.25f, state.time);
            Assert.AreEqual(1f, state.speed);
            Assert.AreEqual(1f, state.weight);
            AnimationScriptProbe.RunTo(animation, 0.25);
            Assert.AreEqual(0.5f, animation.transform.localPosition.y, "played on from where it was");
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void MixingTransformsLimitTheStateToPartOfTheHierarchy()
        {
            AnimationComponent animation = Rig.Make("Mixer");
            Transform arm = new GameObject("Arm").transform;
            arm.parent = animation.transform;
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, 1, 1));
            clip.SetCurve("Arm", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, 1, 1));
            animation.AddClip(clip, "wave");
            AnimationState state = animation["wave"];
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => state.AddMixingTransform(null)).Message);
            state.AddMixingTransform(arm);
            animation.Play("wave");
            state.time = 0.5f;
            animation.Sample();
            Assert.AreEqual(0.5f, arm.localPosition.y);
            Assert.AreEqual(0f, animation.transform.localPosition.y, "the root is not mixed in");

            state.RemoveMixingTransform(arm);
            state.time = 0.75f;
            animation.Sample();
            Assert.AreEqual(0.75f, animation.transform.localPosition.y, "no mixing transform: all of it");
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }
    }
}
