using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    // Counts the force's hit notifications its object hears.
    public class HitCounter : MonoBehaviour
    {
        public int hits;

        public void OnBlasterForceHit()
        {
            hits++;
        }
    }

    static class Bodies
    {
        public static Rigidbody Crate(string name, Vector3 position)
        {
            var go = new GameObject(name);
            go.transform.position = position;
            go.AddComponent<BoxCollider>();
            var body = go.AddComponent<Rigidbody>();
            body.useGravity = false;
            return body;
        }

        public static Collider Wall(Vector3 position)
        {
            var go = new GameObject("Wall");
            go.transform.position = position;
            return go.AddComponent<BoxCollider>();
        }

        // An explosion at the origin with only its force, scaled at the base size.
        public static Blaster Explosion(bool withCounter)
        {
            var go = new GameObject("Explosion");
            go.active = false;
            if (withCounter)
                go.AddComponent<HitCounter>();
            var blaster = go.AddComponent<Blaster>();
            blaster.explodeOnStart = false;
            blaster.autoCreateFireball = blaster.autoCreateSmoke = blaster.autoCreateSparks = false;
            blaster.autoCreateShockwave = blaster.autoCreateGlow = blaster.autoCreateLight = false;
            blaster.size = Blaster.kBaseSize;
            go.active = true;
            blaster.UpdateComponents();
            return blaster;
        }
    }

    public class BlasterForceTests
    {
        [Test]
        public void AResetForcePushesTheBodiesWithinFiftyAwayAndTellsItsObject()
        {
            float pushedSpeed;
            using (new ExplosionScene())
            {
                Blaster blaster = Bodies.Explosion(true);
                BlasterForce force = blaster.force;
                Assert.AreEqual(50f, force.radius);
                Assert.AreEqual(2400f, force.power);
                Rigidbody near = Bodies.Crate("Near", new Vector3(0, 0, 5));
                Rigidbody far = Bodies.Crate("Far", new Vector3(0, 0, 60));
                Collider wall = Bodies.Wall(new Vector3(5, 0, 0));
                force.Explode();
                var hit = new List<Collider>(force.hitColliders);
                Assert.IsTrue(hit.Contains(near.collider) && hit.Contains(wall), "both found");
                Assert.IsFalse(hit.Contains(far.collider), "the search radius is 50");
                Assert.AreEqual(1, blaster.GetComponent<HitCounter>().hits, "only the body is told of");
                Assert.AreEqual(Vector3.zero, force.explosionPosition);
                ExplosionProbe.PhysicsSteps(1);
                Assert.IsTrue(near.velocity.z > 0 && Mathf.Abs(near.velocity.x) < 1e-3f, "pushed away: " + near.velocity);
                Assert.AreEqual(Vector3.zero, far.velocity);
                pushedSpeed = near.velocity.magnitude;
            }
            using (new ExplosionScene())
            {
                // The same push written by hand: 2400 x 2 for an explosion of the base size.
                Rigidbody twin = Bodies.Crate("Twin", new Vector3(0, 0, 5));
                twin.AddExplosionForce(4800, Vector3.zero, 50, 0);
                ExplosionProbe.PhysicsSteps(1);
                ExplosionScene.Near(twin.velocity.magnitude, pushedSpeed, "strength 4800 in a radius of 50", 1e-3f);
            }
        }

        [Test]
        public void AForceNeverResetFindsNothingAndNoReceiverIsNeeded()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Bare Force");
                var force = go.AddComponent<BlasterForce>();
                Rigidbody body = Bodies.Crate("Crate", new Vector3(0, 0, 1));
                force.Explode();
                Assert.AreEqual(0, force.hitColliders.Length);
                force.radius = 10;
                force.power = 100;
                string console = ExplosionScene.Console(force.Explode);
                Assert.AreEqual(1, force.hitColliders.Length);
                Assert.IsFalse(console.Contains("OnBlasterForceHit"), console);
                ExplosionProbe.PhysicsSteps(1);
                Assert.IsTrue(body.velocity.z > 0);
            }
        }

        [Test]
        public void EachBodyHitBurnsOnceAndABurningBodyEndsTheExplosionAndItsDelay()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = Bodies.Explosion(true);
                BlasterForce force = blaster.force;
                var flames = new GameObject("Flames");
                flames.AddComponent("EllipsoidParticleEmitter");
                flames.particleEmitter.emit = false;
                flames.transform.position = new Vector3(100, 0, 0);
                force.fireObject = flames;
                force.fireObjectLife = 1;
                Rigidbody body = Bodies.Crate("Crate", new Vector3(0, 0, 5));
                force.Explode();
                Transform fire = body.transform.Find("Flames(Clone)");
                Assert.IsTrue(fire != null, "a copy under the body");
                Assert.IsTrue(force.fireInstance == fire.gameObject);
                Assert.AreEqual(Vector3.zero, fire.localPosition);
                Assert.IsTrue(fire.particleEmitter.emit, "emitting");

                force.explodeDelayMin = force.explodeDelayMax = 0.25f;
                force.Explode();
                Assert.IsTrue(force.delayedExplosionStarted);
                ExplosionProbe.Frame(0.25f);
                Assert.IsFalse(force.delayedExplosionStarted, "the burning body ended it, delay cleared");
                Assert.AreEqual(2, blaster.GetComponent<HitCounter>().hits, "pushed and told of, then ended");
                Assert.AreEqual(1, body.transform.childCount, "no second fire");
                ExplosionScene.Frames(4, 0.25f);
                Assert.AreEqual(2, blaster.GetComponent<HitCounter>().hits, "not again every frame");
                Assert.IsTrue(body.transform.Find("Flames(Clone)") == null, "the fire is gone after its life");
            }
        }
    }

    public class BlasterSprayTests
    {
        static GameObject Debris(bool withBody)
        {
            var debris = new GameObject("Debris");
            debris.transform.position = new Vector3(0, -100, 0);
            if (withBody)
            {
                debris.AddComponent<BoxCollider>();
                debris.AddComponent<Rigidbody>().useGravity = false;
            }
            return debris;
        }

        static BlasterSpray MakeSpray(GameObject debris)
        {
            var go = new GameObject("Explosion");
            go.transform.position = new Vector3(1, 2, 3);
            var spray = go.AddComponent<BlasterSpray>();
            spray.sprayObject = debris;
            return spray;
        }

        static List<Transform> Copies(BlasterSpray spray)
        {
            var copies = new List<Transform>();
            foreach (Transform child in spray.transform)
                copies.Add(child);
            return copies;
        }

        [Test]
        public void CopiesAreThrownFromTheCentreOutwardsScaledAndGoAfterTheDuration()
        {
            using (new ExplosionScene())
            {
                BlasterSpray spray = MakeSpray(Debris(true));
                spray.detail = 0.5f;
                spray.size = 2;
                spray.startingRadius = 1;
                spray.minScale = 0.5f;
                spray.maxScale = 1.5f;
                spray.velocity = new Vector3(1, 2, 3);
                spray.duration = 2;
                spray.Explode();
                List<Transform> copies = Copies(spray);
                Assert.AreEqual(5, copies.Count, "10 x 0.5");
                foreach (Transform copy in copies)
                {
                    Assert.AreEqual("Debris(Clone)", copy.name);
                    Vector3 offset = copy.position - spray.transform.position;
                    ExplosionScene.Near(2, offset.magnitude, "on the sphere of radius 1 x size", 1e-3f);
                    float scale = copy.localScale.x;
                    Assert.IsTrue(scale >= 1 && scale <= 3 && copy.localScale.y == scale, "scale " + scale);
                    ExplosionScene.Near(Vector3.Scale(offset.normalized, new Vector3(2, 4, 6)), copy.rigidbody.velocity,
                                        "thrown along its offset", 1e-3f);
                }
                ExplosionScene.Frames(7, 0.25f);
                Assert.AreEqual(5, Copies(spray).Count, "1.75 s");
                ExplosionScene.Frames(2, 0.25f);
                Assert.AreEqual(0, Copies(spray).Count, "gone after duration x time scale");
            }
        }

        [Test]
        public void WithoutAStartingRadiusEveryCopyStaysAtTheCentreStill()
        {
            using (new ExplosionScene())
            {
                BlasterSpray spray = MakeSpray(Debris(true));
                spray.Reset();
                Assert.AreEqual(new Vector3(15, 15, 15), spray.velocity);
                spray.Explode();
                Assert.AreEqual(10, Copies(spray).Count);
                foreach (Transform copy in Copies(spray))
                {
                    Assert.AreEqual(spray.transform.position, copy.position);
                    Assert.AreEqual(Vector3.zero, copy.rigidbody.velocity);
                }
            }
        }

        [Test]
        public void CountsAreCappedAndANothingToThrowLeavesNothingPending()
        {
            var cases = new[] {
                new { what = "huge", count = 1000000, detail = 1f, delayed = false, copies = BlasterSpray.kMaxCopies },
                new { what = "not a number", count = 10, detail = float.NaN, delayed = false, copies = 0 },
                new { what = "none after a delay", count = 0, detail = 1f, delayed = true, copies = 0 },
            };
            foreach (var c in cases)
            {
                using (new ExplosionScene())
                {
                    BlasterSpray spray = MakeSpray(Debris(true));
                    spray.count = c.count;
                    spray.detail = c.detail;
                    if (c.delayed)
                        spray.explodeDelayMin = spray.explodeDelayMax = 0.25f;
                    spray.Explode();
                    ExplosionScene.Frames(2, 0.25f);
                    Assert.AreEqual(c.copies, Copies(spray).Count, c.what);
                    Assert.IsFalse(spray.delayedExplosionStarted, c.what + ": not pending");
                }
            }
        }

        [Test]
        public void AMissingPrefabThrowsNothingAndOneWithoutABodyIsReportedOnce()
        {
            using (new ExplosionScene())
            {
                BlasterSpray spray = MakeSpray(null);
                spray.Explode();
                Assert.AreEqual(0, Copies(spray).Count);
                spray.sprayObject = Debris(false);
                spray.startingRadius = 1;
                string console = ExplosionScene.Console(() => { spray.Explode(); spray.Explode(); });
                Assert.AreEqual(20, Copies(spray).Count, "copied and placed all the same");
                Assert.IsTrue(console.Contains("BlasterSpray: Debris has no rigid body to throw"), console);
                Assert.AreEqual(console.IndexOf("has no rigid body"), console.LastIndexOf("has no rigid body"), console);
            }
        }
    }
}
