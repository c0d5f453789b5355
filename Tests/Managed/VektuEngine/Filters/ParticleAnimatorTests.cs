using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The legacy animator seen from scripts: forces, axes, growth, damping, autodestruct and the
    // five colour keys.
    public class ParticleAnimatorTests
    {
        static ParticleAnimator MakeAnimator(GameObject go)
        {
            go.AddComponent("EllipsoidParticleEmitter");
            go.particleEmitter.emit = false;
            return (ParticleAnimator)go.AddComponent(typeof(ParticleAnimator));
        }

        [Test]
        public void ValuesAreStoredAsGivenAndNonFiniteOnesRefused()
        {
            var go = new GameObject("Animator");
            ParticleAnimator animator = MakeAnimator(go);
            try
            {
                ParticleEmitterTests.CheckVector("worldRotationAxis", v => animator.worldRotationAxis = v,
                                                 () => animator.worldRotationAxis);
                ParticleEmitterTests.CheckVector("localRotationAxis", v => animator.localRotationAxis = v,
                                                 () => animator.localRotationAxis);
                ParticleEmitterTests.CheckVector("rndForce", v => animator.rndForce = v, () => animator.rndForce);
                ParticleEmitterTests.CheckVector("force", v => animator.force = v, () => animator.force);
                foreach (float value in new[] { -0.5f, 0f, 3f })
                {
                    animator.sizeGrow = value;
                    animator.damping = value;
                    Assert.AreEqual(value, animator.sizeGrow, "sizeGrow " + value);
                    Assert.AreEqual(value, animator.damping, "damping " + value);
                }
                animator.sizeGrow = float.NaN;
                animator.damping = float.NaN;
                Assert.AreEqual(3f, animator.sizeGrow, "sizeGrow NaN");
                Assert.AreEqual(3f, animator.damping, "damping NaN");
                animator.doesAnimateColor = false;
                Assert.IsFalse(animator.doesAnimateColor);
                animator.doesAnimateColor = true;
                Assert.IsTrue(animator.doesAnimateColor);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // The animator sees a particle die, and the setting changes or not before the frame that
        // finds the list empty.
        [Test]
        public void AutodestructGoesWithTheLastParticleUnlessSwitchedOffOrArmedAgain()
        {
            var cases = new[] {
                new { name = "left on", reset = (Action<ParticleAnimator>)(a => { }), destroyed = true },
                new { name = "switched off", reset = (Action<ParticleAnimator>)(a => a.autodestruct = false),
                      destroyed = false },
                // Armed again, it waits for particles anew.
                new { name = "armed again", reset = (Action<ParticleAnimator>)(a => a.autodestruct = true),
                      destroyed = false },
            };
            foreach (var c in cases)
            {
                var go = new GameObject("Animator");
                ParticleAnimator animator = MakeAnimator(go);
                try
                {
                    animator.autodestruct = true;
                    Assert.IsTrue(animator.autodestruct, c.name);
                    go.particleEmitter.Emit(Vector3.zero, Vector3.zero, 1, 0.05f, Color.white);
                    for (int frame = 0; frame < 10 && go.particleEmitter.particleCount > 0; ++frame)
                        ParticleProbe.Frame(0.02f);
                    Assert.AreEqual(0, go.particleEmitter.particleCount, c.name);
                    Assert.IsTrue(go != null, c.name + ": kept until the frame after the last particle");
                    c.reset(animator);
                    Assert.AreEqual(c.name != "switched off", animator.autodestruct, c.name);
                    for (int frame = 0; frame < 3; ++frame)
                        ParticleProbe.Frame(0.02f);
                    Assert.AreEqual(c.destroyed, go == null, c.name);
                }
                finally
                {
                    if (go != null)
                        Object.DestroyImmediate(go);
                }
            }
        }

        [Test]
        public void ColourKeysCrossAsFiveFloatColours()
        {
            var go = new GameObject("Animator");
            ParticleAnimator animator = MakeAnimator(go);
            try
            {
                Assert.AreEqual(5, animator.colorAnimation.Length);
                var keys = new[] { Color.red, Color.green, Color.blue, new Color(0.3f, 0.3f, 0.3f, 1), Color.clear };
                animator.colorAnimation = keys;
                Color[] read = animator.colorAnimation;
                Assert.AreEqual(Color.red, read[0]);
                Assert.AreEqual(Color.blue, read[2]);
                Assert.AreEqual(77f / 255f, read[3].r, "0.3 as a byte");
                Assert.AreEqual(Color.clear, read[4]);

                var wrong = Assert.Throws<VektuException>(() => animator.colorAnimation = new Color[4]);
                Assert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", wrong.Message);
                Assert.Throws<VektuException>(() => animator.colorAnimation = new Color[6]);
                var none = Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null);
                Assert.AreEqual("(null)", none.Message);
                Assert.AreSequenceEqual(read, animator.colorAnimation, "the keys unchanged");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // The array is checked before the animator is resolved.
        [Test]
        public void ADestroyedAnimatorChecksTheColourArrayFirst()
        {
            var go = new GameObject("Animator");
            ParticleAnimator animator = MakeAnimator(go);
            Object.DestroyImmediate(go);
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null).Message);
            Assert.Throws<VektuException>(() => animator.colorAnimation = new Color[4]);
            Action[] calls = {
                () => animator.colorAnimation = new Color[5], () => { Color[] c = animator.colorAnimation; },
                () => { bool b = animator.autodestruct; }, () => animator.autodestruct = true,
                () => { Vector3 v = animator.force; }, () => animator.force = Vector3.one,
                () => { float f = animator.damping; }, () => animator.sizeGrow = 1,
                () => { bool b = animator.doesAnimateColor; },
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "call " + i).Message, "call " + i);
        }
    }
}
