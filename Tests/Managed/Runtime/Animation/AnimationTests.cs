using System;
using System.Collections;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using AnimationComponent = VektuEngine.Animation;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // The animation component's script members driving real playback: defaults of the short
    // forms, plays, fades and queues by name, clips, culling, the state walk and misuse.
    public class AnimationTests
    {
        static float Y(AnimationComponent animation)
        {
            return animation.transform.localPosition.y;
        }

        [Test]
        public void TheShortFormsFadeOverThreeTenthsOfASecond()
        {
            var cases = new[] {
                new { name = "CrossFade", start = (Action<AnimationComponent>)(a => a.CrossFade("run")) },
                new { name = "Blend", start = (Action<AnimationComponent>)(a => a.Blend("run")) },
                new { name = "CrossFade with a fade", start = (Action<AnimationComponent>)(a => a.CrossFade("run", 0.3f)) },
                new { name = "Blend to a weight", start = (Action<AnimationComponent>)(a => a.Blend("run", 1)) },
            };
            foreach (var c in cases)
            {
                AnimationComponent animation = Rig.Make("Fader", "idle", "run");
                animation.Play("idle");
                c.start(animation);
                Assert.IsTrue(animation["run"].enabled, c.name);
                AnimationScriptProbe.RunTo(animation, 0.15);
                Assert.AreEqual(0.5f, animation["run"].weight, c.name + ": half way");
                AnimationScriptProbe.RunTo(animation, 0.3);
                Assert.AreEqual(1f, animation["run"].weight, c.name + ": done");
                Assert.AreEqual(c.name.StartsWith("CrossFade") ? 0f : 1f, animation["idle"].weight,
                                c.name + ": what the other state was left with");
                Object.DestroyImmediate(animation.gameObject);
            }
        }

        [Test]
        public void QueuedPlaysReturnTheirCopyOrNull()
        {
            AnimationComponent animation = Rig.Make("Queuer", "idle", "run");
            animation.Play("idle");
            AnimationState queued = animation.CrossFadeQueued("run");
            Assert.IsTrue(queued, "a copy of run");
            Assert.IsTrue(queued != animation["run"]);
            Assert.IsTrue(queued.clip == animation["run"].clip);
            Assert.IsFalse(queued.enabled, "waiting for idle to finish");
            Assert.IsTrue(animation.CrossFadeQueued("missing") == null);
            Assert.IsTrue(animation.PlayQueued("missing") == null);

            AnimationScriptProbe.RunTo(animation, 1.1);
            Assert.IsTrue(queued.enabled, "started once idle ended");
            AnimationScriptProbe.RunTo(animation, 2.5);
            Assert.IsFalse(queued, "a finished copy goes, and its handle with it");

            AnimationState waiting = animation.PlayQueued("run");
            AnimationState now = animation.PlayQueued("run", QueueMode.PlayNow);
            Assert.IsTrue(now.enabled, "at once");
            Assert.IsFalse(waiting.enabled);
            AnimationScriptProbe.RunTo(animation, 2.6);
            Assert.IsTrue(waiting == null, "the play now dropped the waiting copy of its layer");
            Assert.IsTrue(now.enabled);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void PlayByNameAndTheDefaultClip()
        {
            AnimationComponent animation = Rig.Make("Player", "idle", "run");
            using (var log = new LogCapture())
            {
                Assert.IsFalse(animation.Play(), "no default clip");
                Assert.AreEqual(0, log.Heard.Length, "and nothing logged");
                Assert.IsTrue(animation.Play("missing"), "true whether or not the state exists");
                Assert.IsNotNull(log.LastError);
            }
            Assert.IsFalse(animation.isPlaying);

            animation.clip = animation.GetClip("idle");
            Assert.IsTrue(animation.Play());
            Assert.IsTrue(animation.isPlaying);
            Assert.IsTrue(animation.IsPlaying("idle"));
            Assert.IsFalse(animation.IsPlaying("run"));
            Assert.IsTrue(animation.Play("run", PlayMode.StopSameLayer));
            Assert.IsFalse(animation.IsPlaying("idle"), "stopped by run on its layer");

            Assert.IsTrue(animation.Play(AnimationPlayMode.Queue), "the default clip queued");
            Assert.IsTrue(animation.IsPlaying("run"), "behind the playing state");
            Assert.IsFalse(animation["idle"].enabled, "the queued copy plays, not the state");
            Assert.AreEqual(3, animation.GetStateCount(), "idle, run and the copy");

            animation.Stop();
            Assert.IsFalse(animation.isPlaying);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void StopAndRewindByName()
        {
            AnimationComponent animation = Rig.Make("Stopper", "idle", "run");
            animation["idle"].layer = 1;
            animation.Play("idle");
            animation.Play("run");
            AnimationScriptProbe.RunTo(animation, 0.5);
            Assert.AreEqual(0.5f, animation["run"].time);
            animation.Rewind("run");
            Assert.AreEqual(0f, animation["run"].time);
            Assert.AreEqual(0.5f, animation["idle"].time);
            animation.Rewind();
            Assert.AreEqual(0f, animation["idle"].time);
            animation.Stop("run");
            Assert.IsFalse(animation.IsPlaying("run"));
            Assert.IsTrue(animation.IsPlaying("idle"), "on another layer");
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void ClipsAreAddedWholeOrCutAndRemovedByNameOrClip()
        {
            AnimationComponent animation = Rig.Make("Cutter");
            AnimationClip clip = Rig.Rise(2, 2);
            clip.name = "whole";
            animation.AddClip(clip, "whole");
            Assert.AreEqual(2f, animation["whole"].length, "the whole clip by default");
            Assert.IsTrue(animation.GetClip("whole") == clip, "under its own name it is the clip");
            animation.AddClip(clip, "half", 0, 60);
            Assert.AreEqual(1f, animation["half"].length, "frames 0 to 60 at 60 a second");
            animation.AddClip(clip, "looped", 0, 60, true);
            Assert.IsTrue(animation["looped"].length > 1f, "closed one frame after the last");
            Assert.AreEqual(3, animation.GetClipCount());

            animation.RemoveClip("half");
            Assert.IsNull(animation.GetClip("half"));
            Assert.AreEqual(2, animation.GetClipCount());
            animation.RemoveClip(clip);
            Assert.IsNull(animation["whole"]);
            Assert.AreEqual(1, animation.GetClipCount(), "the cut copy is another clip");
            Assert.IsNull(animation.GetClip("missing"));

            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => animation.AddClip(null, "none")).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(
                                    () => animation.RemoveClip((AnimationClip)null)).Message);
            Assert.AreEqual(1, animation.GetClipCount(), "no effect");
            Object.DestroyImmediate(animation.gameObject);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void TheDefaultClipIsKeptByItsInstanceID()
        {
            AnimationComponent animation = Rig.Make("Keeper", "idle");
            AnimationClip clip = animation.GetClip("idle");
            animation.clip = clip;
            Assert.IsTrue(animation.clip == clip);
            AnimationClip gone = Rig.Rise(1, 1);
            Object.DestroyImmediate(gone);
            animation.clip = gone;
            Assert.IsNull(animation.clip, "a destroyed clip reads back null");
            Assert.IsFalse(animation.Play());
            animation.clip = null;
            Assert.IsNull(animation.clip);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void SettingsReadBack()
        {
            AnimationComponent animation = Rig.Make("Settings", "idle");
            Assert.IsTrue(animation.playAutomatically);
            animation.playAutomatically = false;
            Assert.IsFalse(animation.playAutomatically);
            animation.wrapMode = WrapMode.Loop;
            Assert.AreEqual(WrapMode.Loop, animation.wrapMode);
            Assert.AreEqual(WrapMode.Loop, animation["idle"].wrapMode, "and every state's");
            Assert.IsFalse(animation.animatePhysics);
            animation.animatePhysics = true;
            Assert.IsTrue(animation.animatePhysics);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void CullingTypeVisibilityAndBounds()
        {
            AnimationComponent animation = Rig.Make("Culler", "idle");
            var user = new Bounds(new Vector3(1, 2, 3), new Vector3(1, 1, 1));
            var cases = new[] {
                new { type = AnimationCullingType.AlwaysAnimate, onlyIfVisible = false, bounds = new Bounds() },
                new { type = AnimationCullingType.BasedOnRenderers, onlyIfVisible = true, bounds = new Bounds() },
                new { type = AnimationCullingType.BasedOnClipBounds, onlyIfVisible = false,
                      bounds = animation.GetClip("idle").localBounds },
                new { type = AnimationCullingType.BasedOnUserBounds, onlyIfVisible = false, bounds = user },
            };
            animation.localBounds = user;
            Assert.AreEqual(AnimationCullingType.BasedOnUserBounds, animation.cullingType,
                            "setting the bounds culls by them");
            foreach (var c in cases)
            {
                animation.cullingType = c.type;
                Assert.AreEqual(c.type, animation.cullingType);
                Assert.AreEqual(c.onlyIfVisible, animation.animateOnlyIfVisible, c.type.ToString());
                Assert.AreEqual(c.bounds, animation.localBounds, c.type.ToString());
            }
            foreach (var c in cases)
            {
                animation.cullingType = c.type;
                animation.animateOnlyIfVisible = false;
                Assert.AreEqual(AnimationCullingType.AlwaysAnimate, animation.cullingType, c.type.ToString());
            }
            animation.animateOnlyIfVisible = true;
            Assert.AreEqual(AnimationCullingType.BasedOnRenderers, animation.cullingType);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void TheWalkTakesNoSnapshot()
        {
            AnimationComponent empty = Rig.Make("Empty");
            Assert.IsFalse(empty.GetEnumerator().MoveNext(), "no states");
            Object.DestroyImmediate(empty.gameObject);

            AnimationComponent animation = Rig.Make("Walker", "a", "b", "c");
            var names = new List<string>();
            foreach (AnimationState state in animation)
            {
                names.Add(state.name);
                if (state.name == "a")
                    animation.RemoveClip("c");
            }
            Assert.AreSequenceEqual(new[] { "a", "b" }, names, "c removed during the walk");

            IEnumerator walk = animation.GetEnumerator();
            Assert.IsTrue(walk.MoveNext());
            Assert.IsTrue(walk.MoveNext());
            animation.RemoveClip("b");
            Assert.AreEqual("Animation State out of bounds!",
                            Assert.Throws<VektuException>(() => { object o = walk.Current; }).Message);
            walk.Reset();
            Assert.IsTrue(walk.MoveNext());
            Assert.IsTrue((AnimationState)walk.Current == animation["a"]);

            foreach (int index in new[] { -1, animation.GetStateCount() })
                Assert.AreEqual("Animation State out of bounds!",
                                Assert.Throws<VektuException>(() => animation.GetStateAtIndex(index)).Message);
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void SampleWritesThePoseWithoutTimePassing()
        {
            AnimationComponent animation = Rig.Make("Sampler", "rise");
            animation.Play("rise");
            animation["rise"].time = 0.75f;
            animation.Sample();
            Assert.AreEqual(0.75f, Y(animation));
            Assert.AreEqual(0.75f, animation["rise"].time);
            animation.SyncLayer(0);
            animation.SyncLayer(0);
            AnimationScriptProbe.RunTo(animation, 0.1);
            Assert.IsTrue(Mathf.Abs(0.85f - Y(animation)) < 1e-5f, "a synced layer of one state plays on");
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void EveryMemberOfADestroyedComponentRaisesANullReference()
        {
            AnimationComponent animation = Rig.Make("Gone", "idle");
            AnimationClip clip = animation.GetClip("idle");
            GameObject owner = animation.gameObject;
            Object.DestroyImmediate(animation);
            var cases = new Action[] {
                () => { AnimationClip v = animation.clip; }, () => animation.clip = null,
                () => { bool v = animation.playAutomatically; }, () => animation.playAutomatically = true,
                () => { WrapMode v = animation.wrapMode; }, () => animation.wrapMode = WrapMode.Once,
                () => { bool v = animation.isPlaying; }, () => { AnimationState v = animation["idle"]; },
                () => { bool v = animation.animatePhysics; }, () => animation.animatePhysics = true,
                () => { bool v = animation.animateOnlyIfVisible; }, () => animation.animateOnlyIfVisible = true,
                () => { AnimationCullingType v = animation.cullingType; },
                () => animation.cullingType = AnimationCullingType.AlwaysAnimate,
                () => { Bounds v = animation.localBounds; }, () => animation.localBounds = new Bounds(),
                () => animation.Stop(), () => animation.Stop("idle"), () => animation.Rewind(),
                () => animation.Rewind("idle"), () => animation.Sample(), () => animation.IsPlaying("idle"),
                () => animation.Play(), () => animation.Play("idle"), () => animation.CrossFade("idle"),
                () => animation.Blend("idle"), () => animation.CrossFadeQueued("idle"),
                () => animation.PlayQueued("idle"), () => animation.AddClip(clip, "more"),
                () => animation.AddClip(null, "more"), () => animation.RemoveClip(clip),
                () => animation.RemoveClip("idle"), () => animation.GetClipCount(),
                () => animation.SyncLayer(1), () => animation.GetClip("idle"),
                () => animation.GetEnumerator().MoveNext(),
            };
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(cases[i], "case " + i).Message);
            Object.DestroyImmediate(owner);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void NamesOfAnyContentOnlyFailToMatch()
        {
            AnimationComponent animation = Rig.Make("Names", "run");
            foreach (string name in new[] { null, "", "run\0", "\0run", "RUN", "run ", "r\u00fcn", "\ud800" })
            {
                Assert.IsNull(animation[name], "indexer " + name);
                Assert.IsTrue(animation.Play(name), "play " + name);
                animation.CrossFade(name);
                animation.Blend(name);
                Assert.IsNull(animation.CrossFadeQueued(name), "queued " + name);
                Assert.IsNull(animation.PlayQueued(name));
                Assert.IsFalse(animation.IsPlaying(name));
                animation.Stop(name);
                animation.Rewind(name);
                animation.RemoveClip(name);
                Assert.IsNull(animation.GetClip(name));
            }
            Assert.AreEqual(1, animation.GetClipCount());
            Assert.IsFalse(animation.isPlaying);
            animation["run"].name = "r\u00fcn";
            Assert.IsTrue(animation["r\u00fcn"], "a name set by a script is matched as UTF-8");
            Object.DestroyImmediate(animation.gameObject);
        }

        [Test]
        public void FadeLengthsAndWeightsThatAreNotFiniteAreRefused()
        {
            AnimationComponent animation = Rig.Make("Refuser", "idle", "run");
            animation.Play("idle");
            var cases = new Action[] {
                () => animation.CrossFade("run", float.NaN),
                () => animation.Blend("run", float.PositiveInfinity),
                () => animation.Blend("run", 1, float.NaN),
                () => animation.CrossFadeQueued("run", float.NegativeInfinity, QueueMode.PlayNow),
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                using (var log = new LogCapture())
                {
                    cases[i]();
                    Assert.IsNotNull(log.LastError, "case " + i);
                }
                Assert.IsFalse(animation.IsPlaying("run"), "case " + i);
            }
            AnimationScriptProbe.RunTo(animation, 0.5);
            Assert.AreEqual(0.5f, Y(animation));
            Object.DestroyImmediate(animation.gameObject);
        }
    }
}
