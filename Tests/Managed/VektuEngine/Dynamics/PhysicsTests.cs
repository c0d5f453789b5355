using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // Physics queries of scripts against unit boxes made as scripts make them, on layers of the
    // test's choice. Every box a test makes is destroyed at its end.
    public class PhysicsTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();

        static GameObject Box(string name, Vector3 position, int layer = 0)
        {
            DynamicsProbe.UsePhysicsManager();
            var box = new GameObject(name);
            box.AddComponent("BoxCollider");
            box.transform.position = position;
            box.layer = layer;
            s_Made.Add(box);
            return box;
        }

        static void Near(float expected, float actual, float tolerance, string message = null)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance,
                          (message ?? "") + " expected " + expected + " but was " + actual);
        }

        static void DestroyMade()
        {
            foreach (GameObject made in s_Made)
                Object.DestroyImmediate(made);
            s_Made.Clear();
        }

        // A box at x = 5 on layer 0 and one at x = 3 on layer 2, which the default mask skips.
        static void WithRow(Action test)
        {
            Box("Far", new Vector3(5, 0, 0));
            Box("Ignored", new Vector3(3, 0, 0), 2);
            try
            {
                test();
            }
            finally
            {
                DestroyMade();
            }
        }

        [Test]
        public void RaycastOverloadsMeasureInWorldUnitsAndSkipLayerTwoByDefault()
        {
            WithRow(() => {
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(10, 0, 0), out hit, 5));
                Assert.AreEqual("Far", hit.collider.name);
                Near(4.5f, hit.distance, 1e-3f, "not 0.45: the direction is made unit");
                Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.right, out hit, 10, -1));
                Assert.AreEqual("Ignored", hit.collider.name);
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.right, 4.4f));
                Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.right));
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.right, float.PositiveInfinity, 0));
                Assert.IsTrue(Physics.Raycast(new Ray(Vector3.zero, Vector3.right), out hit));
                Near(4.5f, hit.distance, 1e-3f);
                Assert.IsTrue(Physics.Raycast(new Ray(Vector3.zero, Vector3.right), 10, 1 << 2));
                Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(6, 0, 0), out hit));
                Assert.AreEqual("Far", hit.collider.name);
                Assert.IsFalse(Physics.Linecast(Vector3.zero, new Vector3(4, 0, 0)));
                Assert.IsFalse(Physics.Linecast(new Vector3(5, 0, 0), new Vector3(5, 0, 0)), "no direction");
                Assert.AreEqual(1, Physics.RaycastAll(Vector3.zero, Vector3.right).Length);
                Assert.AreEqual(2, Physics.RaycastAll(new Ray(Vector3.zero, Vector3.right), 100, -1).Length);
            });
        }

        [Test]
        public void QueriesWithoutADirectionOrWithBadNumbersFindNothing()
        {
            WithRow(() => {
                var badDirections = new[] {
                    Vector3.zero, new Vector3(0.000001f, 0, 0), new Vector3(float.NaN, 0, 0),
                    new Vector3(float.PositiveInfinity, 0, 0),
                };
                foreach (Vector3 direction in badDirections)
                {
                    string name = direction.ToString();
                    RaycastHit hit;
                    Assert.IsFalse(Physics.Raycast(Vector3.zero, direction), name);
                    Assert.IsFalse(Physics.Raycast(Vector3.zero, direction, out hit), name);
                    Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, direction, 100, -1).Length, name);
                    Assert.IsFalse(Physics.SphereCast(Vector3.zero, 0.5f, direction, out hit), name);
                    Assert.AreEqual(0, Physics.SphereCastAll(Vector3.zero, 0.5f, direction).Length, name);
                }
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0.0001f, 0, 0)), "just long enough");
                RaycastHit none;
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.right, float.NaN));
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.right, -1));
                Assert.IsFalse(Physics.SphereCast(Vector3.zero, float.NaN, Vector3.right, out none));
                Assert.IsFalse(Physics.SphereCast(Vector3.zero, -1, Vector3.right, out none));
                Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(5, 0, 0), float.PositiveInfinity).Length);
                Assert.IsFalse(Physics.CheckSphere(new Vector3(5, 0, 0), float.NaN));
                Assert.IsFalse(Physics.CheckCapsule(new Vector3(5, 0, 0), new Vector3(6, 0, 0), -1));
            });
        }

        [Test]
        public void AFailedRaycastClearsTheHitsCollider()
        {
            WithRow(() => {
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.right, out hit));
                Assert.IsNotNull(hit.collider);
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.left, out hit));
                Assert.IsNull(hit.collider);
                Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.5f, Vector3.right, out hit));
                Assert.IsFalse(Physics.SphereCast(Vector3.zero, 0.5f, Vector3.zero, out hit));
                Assert.IsNull(hit.collider);
            });
        }

        [Test]
        public void SphereCastsAreCapsulesOfNoLengthMeasuredByTheirCentre()
        {
            WithRow(() => {
                RaycastHit hit;
                Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.5f, Vector3.right, out hit));
                Assert.AreEqual("Far", hit.collider.name);
                Near(4.0f, hit.distance, 2e-3f);
                Assert.AreEqual(new Vector3(1, 0, 0), hit.barycentricCoordinate);
                Assert.IsTrue(Physics.SphereCast(new Ray(Vector3.zero, Vector3.right), 0.5f, out hit, 10, -1));
                Assert.AreEqual("Ignored", hit.collider.name);
                Assert.IsFalse(Physics.SphereCast(new Ray(Vector3.zero, Vector3.right), 0.5f, 3.9f));
                Assert.IsTrue(Physics.CapsuleCast(new Vector3(0, -1, 0), new Vector3(0, 1, 0), 0.25f, Vector3.right, out hit));
                Near(4.25f, hit.distance, 2e-3f);
                Assert.AreEqual(1, Physics.CapsuleCastAll(new Vector3(0, -1, 0), new Vector3(0, 1, 0), 0.25f, Vector3.right).Length);
                RaycastHit[] all = Physics.SphereCastAll(new Ray(Vector3.zero, Vector3.right), 0.5f, 100, -1);
                Assert.AreEqual(2, all.Length);
                foreach (RaycastHit each in all)
                    Near(each.collider.name == "Far" ? 4.0f : 2.0f, each.distance, 2e-3f);
            });
        }

        [Test]
        public void OverlapSphereTakesEveryLayerByDefaultAndTheChecksSkipLayerTwo()
        {
            WithRow(() => {
                Collider[] found = Physics.OverlapSphere(new Vector3(4, 0, 0), 0.6f);
                Assert.AreEqual(2, found.Length);
                Assert.AreEqual(1, Physics.OverlapSphere(new Vector3(4, 0, 0), 0.6f, 1).Length);
                Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(4, 0, 0), 0.4f).Length);
                Assert.IsTrue(Physics.CheckSphere(new Vector3(4, 0, 0), 0.6f));
                Assert.IsFalse(Physics.CheckSphere(new Vector3(2.5f, 0, 0), 0.6f), "layer 2 only");
                Assert.IsTrue(Physics.CheckSphere(new Vector3(2.5f, 0, 0), 0.6f, -1));
                Assert.IsTrue(Physics.CheckCapsule(new Vector3(4, -2, 0), new Vector3(4, 2, 0), 0.6f));
                Assert.IsFalse(Physics.CheckCapsule(new Vector3(4, -2, 0), new Vector3(4, 2, 0), 0.4f));
            });
        }

        [Test]
        public void HitsNameTheirTransformAndTheirTriangleWeights()
        {
            WithRow(() => {
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.right, out hit));
                Assert.AreEqual(hit.collider.transform, hit.transform);
                Assert.IsNull(hit.rigidbody, "a static collider");
                Assert.AreEqual(0, hit.triangleIndex);
                Vector3 weights = hit.barycentricCoordinate;
                Assert.AreEqual(1.0f, weights.x + weights.y + weights.z);
                Assert.AreEqual(Vector2.zero, hit.textureCoord, "a box has no texture coordinates");
                Assert.AreEqual(Vector2.zero, hit.textureCoord2);
                Assert.AreEqual(Vector2.zero, hit.lightmapCoord);
                hit.barycentricCoordinate = new Vector3(0.2f, 0.3f, 0.5f);
                Assert.IsTrue(new Vector3(0.2f, 0.3f, 0.5f) == hit.barycentricCoordinate, "within float rounding");
                hit.point = new Vector3(1, 2, 3);
                hit.normal = Vector3.up;
                hit.distance = 7;
                Assert.AreEqual(new Vector3(1, 2, 3), hit.point);
                Assert.AreEqual(Vector3.up, hit.normal);
                Assert.AreEqual(7.0f, hit.distance);
            });
            var empty = new RaycastHit();
            Assert.IsNull(empty.transform);
            Assert.IsNull(empty.rigidbody);
            Assert.AreEqual(Vector2.zero, empty.textureCoord);
            Assert.AreEqual(Vector2.zero, empty.lightmapCoord);
        }

        [Test]
        public void SettingsReachTheManagerWithTheirOldNamesAndDeadOnes()
        {
            DynamicsProbe.UsePhysicsManager();
            Vector3 gravity = Physics.gravity;
            float bounce = Physics.bounceThreshold;
            int iterations = Physics.solverIterationCount;
            float sleep = Physics.sleepVelocity;
            float angularSleep = Physics.sleepAngularVelocity;
            float maxAngular = Physics.maxAngularVelocity;
            float penetration = Physics.minPenetrationForPenalty;
            try
            {
                Physics.gravity = new Vector3(0, -3, 1);
                Assert.AreEqual(new Vector3(0, -3, 1), Physics.gravity);
                Physics.bounceTreshold = 3;
                Assert.AreEqual(3.0f, Physics.bounceThreshold);
                Assert.AreEqual(3.0f, Physics.bounceTreshold);
                Physics.penetrationPenaltyForce = 5;
                Assert.AreEqual(0.0f, Physics.penetrationPenaltyForce);
                Physics.solverIterationCount = 500;
                Assert.AreEqual(100, Physics.solverIterationCount);
                Physics.sleepVelocity = 0.5f;
                Near(0.5f, Physics.sleepVelocity, 1e-6f);
                Physics.sleepAngularVelocity = 0.25f;
                Near(0.25f, Physics.sleepAngularVelocity, 1e-6f);
                Physics.maxAngularVelocity = 9;
                Assert.AreEqual(9.0f, Physics.maxAngularVelocity);
                Physics.minPenetrationForPenalty = 0.02f;
                Assert.AreEqual(0.02f, Physics.minPenetrationForPenalty);
            }
            finally
            {
                Physics.gravity = gravity;
                Physics.bounceThreshold = bounce;
                Physics.solverIterationCount = iterations;
                Physics.sleepVelocity = sleep;
                Physics.sleepAngularVelocity = angularSleep;
                Physics.maxAngularVelocity = maxAngular;
                Physics.minPenetrationForPenalty = penetration;
            }
        }

        [Test]
        public void CollisionSwitchesNeedLiveColliders()
        {
            WithRow(() => {
                Collider far = s_Made[0].collider;
                Collider ignored = s_Made[1].collider;
                Physics.IgnoreCollision(far, ignored);
                Physics.IgnoreCollision(far, ignored, false);
                Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(null, ignored));
                Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(far, null, false));
                Object.DestroyImmediate(s_Made[1]);
                s_Made.RemoveAt(1);
                Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(far, ignored));
                Physics.IgnoreLayerCollision(3, 4);
                Assert.IsTrue(Physics.GetIgnoreLayerCollision(4, 3));
                Physics.IgnoreLayerCollision(3, 4, false);
                Assert.IsFalse(Physics.GetIgnoreLayerCollision(3, 4));
            });
        }
    }
}
