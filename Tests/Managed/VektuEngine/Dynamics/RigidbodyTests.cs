using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The rigid body's script members on bodies made as scripts make them, without gravity unless
    // a test wants it, stepped by the physics manager.
    public class RigidbodyTests
    {
        static Rigidbody Body(string name, Vector3 position)
        {
            DynamicsProbe.UsePhysicsManager();
            var made = new GameObject(name);
            made.transform.position = position;
            made.AddComponent<BoxCollider>();
            Rigidbody body = made.AddComponent<Rigidbody>();
            body.useGravity = false;
            return body;
        }

        static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            MadeObjects.Near(expected, actual, tolerance, what);
        }

        struct PropertyCase
        {
            public string name;
            public Action<Rigidbody> set;
            public Func<Rigidbody, bool> check;
            public PropertyCase(string name, Action<Rigidbody> set, Func<Rigidbody, bool> check)
            {
                this.name = name;
                this.set = set;
                this.check = check;
            }
        }

        [Test]
        public void EveryPropertyReadsBackWhatWasSet()
        {
            Quaternion turned = Quaternion.Euler(0, 90, 0);
            var cases = new[] {
                new PropertyCase("mass", b => b.mass = 3, b => b.mass == 3),
                new PropertyCase("drag", b => b.drag = 0.5f, b => b.drag == 0.5f),
                new PropertyCase("angularDrag", b => b.angularDrag = 0.25f, b => b.angularDrag == 0.25f),
                new PropertyCase("useGravity", b => b.useGravity = true, b => b.useGravity),
                new PropertyCase("isKinematic", b => b.isKinematic = true, b => b.isKinematic),
                new PropertyCase("freezeRotation", b => b.freezeRotation = true, b => b.freezeRotation),
                new PropertyCase("detectCollisions", b => b.detectCollisions = false, b => !b.detectCollisions),
                new PropertyCase("useConeFriction", b => b.useConeFriction = true, b => b.useConeFriction),
                new PropertyCase("solverIterationCount", b => b.solverIterationCount = 9, b => b.solverIterationCount == 9),
                new PropertyCase("sleepVelocity", b => b.sleepVelocity = 0.3f, b => Mathf.Abs(b.sleepVelocity - 0.3f) < 1e-6f),
                new PropertyCase("sleepAngularVelocity", b => b.sleepAngularVelocity = 0.4f,
                                 b => Mathf.Abs(b.sleepAngularVelocity - 0.4f) < 1e-6f),
                new PropertyCase("maxAngularVelocity", b => b.maxAngularVelocity = 11, b => b.maxAngularVelocity == 11),
                new PropertyCase("SetMaxAngularVelocity", b => b.SetMaxAngularVelocity(12), b => b.maxAngularVelocity == 12),
                new PropertyCase("velocity", b => b.velocity = new Vector3(1, 2, 3), b => b.velocity == new Vector3(1, 2, 3)),
                new PropertyCase("angularVelocity", b => b.angularVelocity = new Vector3(0, 1, 0),
                                 b => b.angularVelocity == new Vector3(0, 1, 0)),
                new PropertyCase("centerOfMass", b => b.centerOfMass = new Vector3(0, 0.25f, 0),
                                 b => b.centerOfMass == new Vector3(0, 0.25f, 0) && b.worldCenterOfMass == new Vector3(0, 5.25f, 0)),
                new PropertyCase("inertiaTensor", b => b.inertiaTensor = new Vector3(1, 2, 3), b => b.inertiaTensor == new Vector3(1, 2, 3)),
                new PropertyCase("inertiaTensorRotation", b => b.inertiaTensorRotation = turned,
                                 b => Quaternion.Angle(b.inertiaTensorRotation, turned) < 0.1f),
                new PropertyCase("position", b => b.position = new Vector3(1, 6, 0), b => b.position == new Vector3(1, 6, 0)),
                new PropertyCase("rotation", b => b.rotation = turned, b => Quaternion.Angle(b.rotation, turned) < 0.1f),
                new PropertyCase("constraints", b => b.constraints = RigidbodyConstraints.FreezePositionX | RigidbodyConstraints.FreezeRotationY,
                                 b => b.constraints == (RigidbodyConstraints.FreezePositionX | RigidbodyConstraints.FreezeRotationY)),
                new PropertyCase("constraints as the actor reports them", b => b.constraints = (RigidbodyConstraints)1,
                                 b => b.constraints == RigidbodyConstraints.None),
                new PropertyCase("collisionDetectionMode", b => b.collisionDetectionMode = CollisionDetectionMode.ContinuousDynamic,
                                 b => b.collisionDetectionMode == CollisionDetectionMode.ContinuousDynamic),
                new PropertyCase("interpolation", b => b.interpolation = RigidbodyInterpolation.Extrapolate,
                                 b => b.interpolation == RigidbodyInterpolation.Extrapolate),
            };
            foreach (PropertyCase c in cases)
            {
                Rigidbody body = Body(c.name, new Vector3(0, 5, 0));
                c.set(body);
                Assert.IsTrue(c.check(body), c.name);
                Object.DestroyImmediate(body.gameObject);
            }
        }

        struct ForceCase
        {
            public string name;
            public Action<Rigidbody> push;
            public Action<Rigidbody> same;
            public ForceCase(string name, Action<Rigidbody> push, Action<Rigidbody> same)
            {
                this.name = name;
                this.push = push;
                this.same = same;
            }
        }

        [Test]
        public void OverloadsWithoutAModeOrWithThreeFloatsAreTheFullFormWithItsDefaults()
        {
            Vector3 f = new Vector3(1, 2, 3);
            Vector3 centre = new Vector3(0, 4, 0);
            var cases = new[] {
                new ForceCase("AddForce(x, y, z)", b => b.AddForce(1, 2, 3), b => b.AddForce(f, ForceMode.Force)),
                new ForceCase("AddForce(v)", b => b.AddForce(f), b => b.AddForce(f, ForceMode.Force)),
                new ForceCase("AddForce(x, y, z, mode)", b => b.AddForce(1, 2, 3, ForceMode.Impulse), b => b.AddForce(f, ForceMode.Impulse)),
                new ForceCase("AddRelativeForce(x, y, z)", b => b.AddRelativeForce(1, 2, 3), b => b.AddRelativeForce(f, ForceMode.Force)),
                new ForceCase("AddTorque(x, y, z)", b => b.AddTorque(1, 2, 3), b => b.AddTorque(f, ForceMode.Force)),
                new ForceCase("AddRelativeTorque(v)", b => b.AddRelativeTorque(f), b => b.AddRelativeTorque(f, ForceMode.Force)),
                new ForceCase("AddForceAtPosition(f, p)", b => b.AddForceAtPosition(f, new Vector3(0.5f, 5, 0)),
                              b => b.AddForceAtPosition(f, new Vector3(0.5f, 5, 0), ForceMode.Force)),
                new ForceCase("AddExplosionForce(f, p, r)", b => b.AddExplosionForce(50, centre, 5),
                              b => b.AddExplosionForce(50, centre, 5, 0, ForceMode.Force)),
                new ForceCase("AddExplosionForce(f, p, r, up)", b => b.AddExplosionForce(50, centre, 5, 1),
                              b => b.AddExplosionForce(50, centre, 5, 1, ForceMode.Force)),
            };
            foreach (ForceCase c in cases)
            {
                Rigidbody pushed = Body("Pushed", new Vector3(0, 5, 0));
                Rigidbody twin = Body("Twin", new Vector3(20, 5, 0));
                twin.transform.position = new Vector3(0, 5, 0);
                pushed.transform.position = new Vector3(0, 5, 0);
                twin.detectCollisions = false;
                pushed.detectCollisions = false;
                c.push(pushed);
                c.same(twin);
                DynamicsProbe.FixedSteps(1);
                Assert.IsTrue(pushed.velocity.magnitude + pushed.angularVelocity.magnitude > 0, c.name + " moves the body");
                Near(twin.velocity, pushed.velocity, 1e-5f, c.name);
                Near(twin.angularVelocity, pushed.angularVelocity, 1e-5f, c.name);
                Object.DestroyImmediate(pushed.gameObject);
                Object.DestroyImmediate(twin.gameObject);
            }
        }

        [Test]
        public void PointsMovesAndSleepReachTheBody()
        {
            Rigidbody body = Body("Body", new Vector3(0, 5, 0));
            Near(new Vector3(0, 5.5f, 0), body.ClosestPointOnBounds(new Vector3(0, 9, 0)), 1e-3f, "closest point");
            body.angularVelocity = new Vector3(0, 0, 1);
            Near(new Vector3(-1, 0, 0), body.GetPointVelocity(new Vector3(0, 6, 0)), 1e-4f, "point velocity");
            Near(new Vector3(-1, 0, 0), body.GetRelativePointVelocity(new Vector3(0, 1, 0)), 1e-4f, "relative point velocity");
            body.angularVelocity = Vector3.zero;
            body.MovePosition(new Vector3(2, 5, 0));
            Near(new Vector3(2, 5, 0), body.position, 1e-5f, "a body that is not kinematic is teleported");
            body.Sleep();
            Assert.IsTrue(body.IsSleeping());
            body.WakeUp();
            Assert.IsFalse(body.IsSleeping());
            body.SetDensity(2);
            Assert.IsTrue(Mathf.Abs(body.mass - 2) < 1e-3f, "a unit box of density 2: " + body.mass);
            Object.DestroyImmediate(body.gameObject);
        }

        [Test]
        public void SweepsFindWhatTheBodyWouldHitAndNothingWithoutADirectionEvenWhenDestroyed()
        {
            Rigidbody body = Body("Sweeper", new Vector3(0, 5, 0));
            var wall = new GameObject("Wall");
            wall.transform.position = new Vector3(5, 5, 0);
            wall.AddComponent<BoxCollider>();
            RaycastHit hit;
            Assert.IsTrue(body.SweepTest(Vector3.right * 3, out hit));
            Assert.AreEqual(wall.collider, hit.collider);
            Assert.IsTrue(Mathf.Abs(hit.distance - 4) < 0.05f, "measured in world units: " + hit.distance);
            Assert.IsFalse(body.SweepTest(Vector3.right, out hit, 3.5f));
            Assert.IsFalse(body.SweepTest(Vector3.left, out hit));
            Assert.IsNull(hit.collider, "a miss leaves no collider");
            Assert.AreEqual(1, body.SweepTestAll(Vector3.right).Length);
            Assert.AreEqual(0, body.SweepTestAll(Vector3.right, 3.5f).Length);
            Object.DestroyImmediate(body.gameObject);
            var tooShort = new[] { Vector3.zero, new Vector3(0.000005f, 0, 0) };
            foreach (Vector3 direction in tooShort)
            {
                Assert.IsFalse(body.SweepTest(direction, out hit), direction.ToString());
                Assert.IsFalse(body.SweepTest(direction, out hit, 10), direction.ToString());
                Assert.AreEqual(0, body.SweepTestAll(direction).Length, direction.ToString());
                Assert.AreEqual(0, body.SweepTestAll(direction, 10).Length, direction.ToString());
            }
            Assert.Throws<NullReferenceException>(() => body.SweepTest(Vector3.right, out hit));
            Assert.Throws<NullReferenceException>(() => body.SweepTestAll(Vector3.right));
            Object.DestroyImmediate(wall);
        }

        [Test]
        public void ADestroyedBodyRaisesTheNullObjectErrorFromEveryKindOfMember()
        {
            Rigidbody body = Body("Gone", Vector3.zero);
            Object.DestroyImmediate(body.gameObject);
            var members = new Dictionary<string, Action> {
                { "mass", () => { var unused = body.mass; } },
                { "isKinematic", () => body.isKinematic = true },
                { "velocity", () => { var unused = body.velocity; } },
                { "rotation", () => body.rotation = Quaternion.identity },
                { "AddForce", () => body.AddForce(1, 2, 3) },
                { "IsSleeping", () => body.IsSleeping() },
                { "ClosestPointOnBounds", () => body.ClosestPointOnBounds(Vector3.zero) },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
        }
    }
}
