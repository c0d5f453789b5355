using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    public class DetachChildrenAndDestroyTests
    {
        static GameObject WithChildren(string name, Transform parent)
        {
            var go = new GameObject(name);
            go.transform.parent = parent;
            for (int i = 0; i < 3; i++)
            {
                var child = new GameObject(name + " child " + i);
                child.transform.parent = go.transform;
                child.transform.position = new Vector3(i, 2, 0);
            }
            return go;
        }

        static List<GameObject> Children(GameObject go)
        {
            var children = new List<GameObject>();
            foreach (Transform child in go.transform)
                children.Add(child.gameObject);
            return children;
        }

        [Test]
        public void ARootLeavesItsChildrenAsRootsAndAChildLeavesThemToItsParent()
        {
            using (new ExplosionScene())
            {
                var parent = new GameObject("P");
                parent.transform.position = new Vector3(10, 0, 0);
                foreach (bool rooted in new[] { true, false })
                {
                    GameObject go = WithChildren(rooted ? "Root" : "Inner", rooted ? null : parent.transform);
                    go.transform.position = new Vector3(0, 5, 0);
                    List<GameObject> children = Children(go);
                    var positions = new List<Vector3>();
                    foreach (GameObject child in children)
                        positions.Add(child.transform.position);
                    go.AddComponent<DetachChildrenAndDestroy>();
                    ExplosionProbe.Frame(0.125f);
                    string what = rooted ? "root" : "child of P";
                    Assert.IsTrue(go == null, what + ": destroyed");
                    for (int i = 0; i < children.Count; i++)
                    {
                        Assert.IsTrue(children[i] != null, what + ": child kept");
                        Transform expected = rooted ? null : parent.transform;
                        Assert.IsTrue(children[i].transform.parent == expected, what + ": parent of " + children[i].name);
                        ExplosionScene.Near(positions[i], children[i].transform.position, what + ": placement");
                    }
                }
                Assert.AreEqual(3, Children(parent).Count);
            }
        }
    }

    public class BlasterSprayHelperTests
    {
        // A debris piece with a trail emitting or not, and the helper with its times.
        static Blaster_Spray_Helper MakeDebris(bool emitting, float startMin, float startMax, float stopMin, float stopMax)
        {
            var go = new GameObject("Debris");
            go.AddComponent("EllipsoidParticleEmitter");
            go.AddComponent("ParticleRenderer");
            go.particleEmitter.emit = emitting;
            var helper = go.AddComponent<Blaster_Spray_Helper>();
            helper.startTimeMin = startMin;
            helper.startTimeMax = startMax;
            helper.stopTimeMin = stopMin;
            helper.stopTimeMax = stopMax;
            helper.materialA = new Material(Shader.Find("Particles/Additive"));
            helper.materialB = new Material(Shader.Find("Particles/Alpha Blended"));
            return helper;
        }

        [Test]
        public void StartDrawsTheTrailTimesAndTheMaterialInOrder()
        {
            foreach (int seed in new[] { 3, 4, 5, 6 })
            {
                using (new ExplosionScene())
                {
                    Blaster_Spray_Helper helper = MakeDebris(true, 1, 2, 3, 5);
                    Random.seed = seed;
                    ExplosionProbe.Frame(0.125f);
                    float now = Time.time;
                    Random.seed = seed;
                    float start = Random.value * 1 + 1 + now;
                    float stop = Random.value * 2 + 3 + now;
                    bool b = Random.value <= 0.5f;
                    Assert.AreEqual(now, helper.spawnTime);
                    ExplosionScene.Near(start, helper.startTime, "start");
                    ExplosionScene.Near(stop, helper.stopTime, "stop");
                    Assert.IsTrue(helper.emitInitially);
                    Material expected = b ? helper.materialB : helper.materialA;
                    Assert.IsTrue(helper.renderer.sharedMaterial.shader == expected.shader, "material of seed " + seed);
                }
            }
        }

        [Test]
        public void TheTrailRunsFromItsStartToItsStop()
        {
            using (new ExplosionScene())
            {
                Blaster_Spray_Helper helper = MakeDebris(true, 1, 1, 2, 2);
                ParticleEmitter trail = helper.particleEmitter;
                ExplosionProbe.Frame(0.125f);
                Assert.IsFalse(trail.emit, "off at the start");
                ExplosionScene.Frames(4, 0.25f);
                Assert.IsFalse(trail.emit, "1 s later, not yet past the start");
                ExplosionScene.Frames(1, 0.25f);
                Assert.IsTrue(trail.emit, "on past the start");
                ExplosionScene.Frames(4, 0.25f);
                Assert.IsFalse(trail.emit, "off past the stop");
            }
        }

        [Test]
        public void AStopBeforeTheStartOrASilentEmitterGivesNoTrail()
        {
            var cases = new[] {
                new { what = "stop before start", emitting = true, startTime = 2f, stopTime = 1f },
                new { what = "silent at start", emitting = false, startTime = 0f, stopTime = 10f },
            };
            foreach (var c in cases)
            {
                using (new ExplosionScene())
                {
                    Blaster_Spray_Helper helper = MakeDebris(c.emitting, c.startTime, c.startTime, c.stopTime, c.stopTime);
                    ParticleEmitter trail = helper.particleEmitter;
                    for (int frame = 0; frame < 16; frame++)
                    {
                        ExplosionProbe.Frame(0.25f);
                        Assert.IsFalse(trail.emit, c.what + " in frame " + frame);
                    }
                }
            }
        }

        [Test]
        public void APieceWithoutItsTrailIsReportedOnceAndLeftAlone()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Bare Debris");
                var helper = go.AddComponent<Blaster_Spray_Helper>();
                string console = ExplosionScene.Console(() => ExplosionScene.Frames(5, 0.125f));
                Assert.IsTrue(console.Contains("Blaster_Spray_Helper: Bare Debris has no particle emitter or no renderer"),
                              console);
                Assert.AreEqual(console.IndexOf("has no particle emitter"), console.LastIndexOf("has no particle emitter"), console);
                Assert.IsFalse(console.Contains("Exception"), console);
                Assert.IsTrue(helper.enabled);
            }
        }
    }

    public class AutoDestroyTests
    {
        [Test]
        public void TheObjectGoesInTheFirstFrameAfterItsLifeTime()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Timed");
                go.AddComponent<AutoDestroy>().lifeTime = 2;
                ExplosionScene.Frames(8, 0.25f);
                Assert.IsTrue(go != null, "2 s have passed, not more");
                ExplosionProbe.Frame(0.25f);
                Assert.IsTrue(go == null, "the first frame after 2 s");

                var at0 = new GameObject("At Once");
                at0.AddComponent<AutoDestroy>();
                ExplosionProbe.Frame(0.125f);
                Assert.IsTrue(at0 == null, "a life of 0 ends in the first frame");
            }
        }
    }
}
