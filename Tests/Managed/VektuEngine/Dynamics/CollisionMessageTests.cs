using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // Notes every physics message its game object receives, with what came with it.
    public abstract class PhysicsMessageLog : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();
        public static readonly List<KeyValuePair<string, Collision>> collisions = new List<KeyValuePair<string, Collision>>();

        protected void Note(string what, Collision collision)
        {
            log.Add(name + " " + what + " " + collision.gameObject.name);
            collisions.Add(new KeyValuePair<string, Collision>(name + " " + what, collision));
        }

        protected void Note(string what, Collider other)
        {
            log.Add(name + " " + what + " " + other.name);
        }

        public static void Clear()
        {
            log.Clear();
            collisions.Clear();
        }
    }

    public class EnterExitListener : PhysicsMessageLog
    {
        void OnCollisionEnter(Collision collision) { Note("enter", collision); }
        void OnCollisionExit(Collision collision) { Note("exit", collision); }
    }

    public class StayListener : PhysicsMessageLog
    {
        void OnCollisionEnter(Collision collision) { Note("enter", collision); }
        void OnCollisionExit(Collision collision) { Note("exit", collision); }
        void OnCollisionStay(Collision collision) { Note("stay", collision); }
    }

    public class TriggerListener : PhysicsMessageLog
    {
        void OnTriggerEnter(Collider other) { Note("trigger-enter", other); }
        void OnTriggerExit(Collider other) { Note("trigger-exit", other); }
        void OnTriggerStay(Collider other) { Note("trigger-stay", other); }
    }

    // Tries to destroy what it lands on at once, which the physics refuses, then at the frame's end.
    public class LandingDestroyer : PhysicsMessageLog
    {
        void OnCollisionEnter(Collision collision)
        {
            Note("enter", collision);
            Object.DestroyImmediate(collision.gameObject);
            Object.Destroy(collision.gameObject);
        }
    }

    // Bodies and colliders made as scripts make them, stepped by the physics manager's fixed step.
    public class CollisionMessageTests
    {
        static GameObject Make(string name, Vector3 position, params Type[] components)
        {
            return MadeObjects.Make(name, position, components);
        }

        // A static slab whose top is at y = 0.
        static GameObject Ground(params Type[] scripts)
        {
            GameObject ground = Make("Ground", new Vector3(0, -0.5f, 0), typeof(BoxCollider));
            ground.transform.localScale = new Vector3(20, 1, 20);
            foreach (Type script in scripts)
                ground.AddComponent(script);
            return ground;
        }

        // A unit box falling from just above the ground.
        static GameObject Faller(params Type[] scripts)
        {
            GameObject faller = Make("Faller", new Vector3(0, 0.6f, 0), typeof(BoxCollider), typeof(Rigidbody));
            foreach (Type script in scripts)
                faller.AddComponent(script);
            return faller;
        }

        static void Run(Action test)
        {
            MadeObjects.Run(test, PhysicsMessageLog.Clear);
        }

        static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            MadeObjects.Near(expected, actual, tolerance, what);
        }

        // Steps until something is logged, at most a second.
        static void StepUntilLogged()
        {
            for (int i = 0; i < 50 && PhysicsMessageLog.log.Count == 0; ++i)
                DynamicsProbe.FixedSteps(1);
            Assert.IsTrue(PhysicsMessageLog.log.Count > 0, "nothing touched within a second");
        }

        [Test]
        public void EnterAndExitScriptsHearStartAndEndOfTouchOnBothSides()
        {
            Run(() => {
                GameObject ground = Ground(typeof(EnterExitListener));
                GameObject faller = Faller(typeof(EnterExitListener));
                StepUntilLogged();
                DynamicsProbe.FixedSteps(5);
                faller.rigidbody.position = new Vector3(0, 5, 0);
                DynamicsProbe.FixedSteps(2);
                var log = PhysicsMessageLog.log;
                Assert.AreEqual(4, log.Count, string.Join(", ", log.ToArray()));
                CollectionContains(log, "Ground enter Faller", "Faller enter Ground", "Ground exit Faller", "Faller exit Ground");
                Assert.IsTrue(log[0].Contains("enter") && log[1].Contains("enter"), "both enters come first");
                Assert.AreEqual(log[0].Split(' ')[0], log[2].Split(' ')[0], "side A before side B each time");
                Assert.IsNotNull(ground);
            });
        }

        static void CollectionContains(List<string> log, params string[] expected)
        {
            foreach (string each in expected)
                Assert.IsTrue(log.Contains(each), each + " in " + string.Join(", ", log.ToArray()));
        }

        [Test]
        public void AStayScriptOnEitherSideMakesBothSidesHearTouchingEveryStepStartingWithTheEnterStep()
        {
            var cases = new[] {
                new[] { typeof(StayListener), typeof(StayListener) },
                new[] { typeof(EnterExitListener), typeof(StayListener) },
                new[] { typeof(StayListener), typeof(EnterExitListener) },
            };
            foreach (Type[] scripts in cases)
            {
                string what = scripts[0].Name + " on the ground, " + scripts[1].Name + " on the faller";
                Run(() => {
                    Ground(scripts[0]);
                    Faller(scripts[1]);
                    StepUntilLogged();
                    var log = PhysicsMessageLog.log;
                    string joined = what + ": " + string.Join(", ", log.ToArray());
                    bool bothStay = scripts[0] == typeof(StayListener) && scripts[1] == typeof(StayListener);
                    if (bothStay)
                    {
                        // Enter, enter, stay, stay: side A before side B for each message.
                        Assert.AreEqual(4, log.Count, joined);
                        Assert.IsTrue(log[0].Contains(" enter ") && log[1].Contains(" enter "), joined);
                        Assert.IsTrue(log[2].Contains(" stay ") && log[3].Contains(" stay "), joined);
                        Assert.AreEqual(log[0].Split(' ')[0], log[2].Split(' ')[0], joined);
                        Assert.AreNotEqual(log[0].Split(' ')[0], log[1].Split(' ')[0], joined);
                    }
                    PhysicsMessageLog.Clear();
                    DynamicsProbe.FixedSteps(3);
                    int stays = 0;
                    foreach (string entry in PhysicsMessageLog.log)
                        if (entry.Contains(" stay "))
                            ++stays;
                    int stayScripts = (scripts[0] == typeof(StayListener) ? 1 : 0) + (scripts[1] == typeof(StayListener) ? 1 : 0);
                    Assert.AreEqual(3 * stayScripts, stays, what);
                });
            }
        }

        // Touching lasts while the pair rests: a body put to sleep on the ground still makes both
        // sides hear it in every step.
        [Test]
        public void ABodyAsleepOnTheGroundIsStillHeardTouchingEveryStep()
        {
            Run(() => {
                Ground(typeof(StayListener));
                GameObject faller = Faller(typeof(StayListener));
                StepUntilLogged();
                faller.rigidbody.Sleep();
                DynamicsProbe.FixedSteps(1);
                Assert.IsTrue(faller.rigidbody.IsSleeping(), "the faller sleeps");
                PhysicsMessageLog.Clear();
                DynamicsProbe.FixedSteps(3);
                Assert.IsTrue(faller.rigidbody.IsSleeping(), "the faller sleeps on");
                int stays = 0;
                foreach (string entry in PhysicsMessageLog.log)
                    if (entry.Contains(" stay "))
                        ++stays;
                Assert.AreEqual(6, stays, string.Join(", ", PhysicsMessageLog.log.ToArray()));
            });
        }

        [Test]
        public void EachSideReceivesTheOtherPartyItsRelativeVelocityAndContactsTurnedTowardsItself()
        {
            Run(() => {
                GameObject ground = Ground(typeof(StayListener));
                GameObject faller = Faller(typeof(StayListener));
                StepUntilLogged();
                Collision byFaller = null;
                Collision byGround = null;
                foreach (KeyValuePair<string, Collision> entry in PhysicsMessageLog.collisions)
                {
                    if (entry.Key == "Faller enter")
                        byFaller = entry.Value;
                    if (entry.Key == "Ground enter")
                        byGround = entry.Value;
                }
                Assert.IsNotNull(byFaller);
                Assert.IsNotNull(byGround);
                Assert.IsFalse(ReferenceEquals(byFaller, byGround), "every receiver gets its own collision");

                Assert.IsNull(byFaller.rigidbody, "the ground has no body");
                Assert.AreEqual(ground.collider, byFaller.collider);
                Assert.AreEqual(ground.collider, byFaller.other);
                Assert.AreEqual(ground.transform, byFaller.transform);
                Assert.AreEqual(ground, byFaller.gameObject);
                Assert.IsTrue(byFaller.relativeVelocity.y > 0.5f, "the ground rises towards the falling box: " + byFaller.relativeVelocity);
                Assert.AreEqual(byFaller.relativeVelocity, byFaller.impactForceSum, "kept for old scripts");
                Assert.AreEqual(Vector3.zero, byFaller.frictionForceSum);
                Assert.IsTrue(byFaller.contacts.Length > 0);
                int enumerated = 0;
                foreach (ContactPoint contact in byFaller)
                {
                    ++enumerated;
                    Assert.AreEqual(faller.collider, contact.thisCollider);
                    Assert.AreEqual(ground.collider, contact.otherCollider);
                    Near(Vector3.up, contact.normal, 1e-3f, "towards the faller");
                    Assert.IsTrue(Mathf.Abs(contact.point.y) < 0.05f, "on the ground's top: " + contact.point);
                }
                Assert.AreEqual(byFaller.contacts.Length, enumerated);

                Assert.AreEqual(faller.rigidbody, byGround.rigidbody);
                Assert.AreEqual(faller.collider, byGround.collider);
                Assert.AreEqual(faller.rigidbody, byGround.other);
                Assert.AreEqual(faller.transform, byGround.transform);
                Near(-byFaller.relativeVelocity, byGround.relativeVelocity, 1e-5f, "the other way round");
                Assert.AreEqual(byFaller.contacts.Length, byGround.contacts.Length);
                for (int i = 0; i < byGround.contacts.Length; ++i)
                {
                    ContactPoint contact = byGround.contacts[i];
                    Assert.AreEqual(ground.collider, contact.thisCollider);
                    Assert.AreEqual(faller.collider, contact.otherCollider);
                    Near(-byFaller.contacts[i].normal, contact.normal, 1e-6f, "negated for side B");
                    Near(byFaller.contacts[i].point, contact.point, 1e-6f, "the same point");
                }
            });
        }

        [Test]
        public void ATriggerOnAChildOfABodyHearsItselfAndTheOtherPartyHearsThroughItsBody()
        {
            Run(() => {
                GameObject carrier = Make("Carrier", Vector3.zero, typeof(Rigidbody), typeof(TriggerListener));
                carrier.rigidbody.useGravity = false;
                GameObject sensor = Make("Sensor", Vector3.zero, typeof(BoxCollider), typeof(TriggerListener));
                sensor.collider.isTrigger = true;
                sensor.transform.parent = carrier.transform;
                GameObject visitor = Make("Visitor", new Vector3(0.5f, 0, 0), typeof(Rigidbody), typeof(TriggerListener));
                visitor.rigidbody.useGravity = false;
                GameObject shape = Make("VisitorShape", new Vector3(0.5f, 0, 0), typeof(SphereCollider), typeof(TriggerListener));
                shape.transform.parent = visitor.transform;
                Assert.AreEqual(carrier.rigidbody, sensor.collider.attachedRigidbody);
                DynamicsProbe.FixedSteps(2);
                var expected = new List<string> {
                    "Sensor trigger-enter VisitorShape", "Visitor trigger-enter Sensor",
                    "Sensor trigger-stay VisitorShape", "Visitor trigger-stay Sensor",
                };
                Assert.AreSequenceEqual(expected, PhysicsMessageLog.log);
                PhysicsMessageLog.Clear();
                visitor.transform.position = new Vector3(10, 0, 0);
                DynamicsProbe.FixedSteps(1);
                Assert.AreSequenceEqual(new List<string> { "Sensor trigger-exit VisitorShape", "Visitor trigger-exit Sensor" },
                                        PhysicsMessageLog.log);
            });
        }

        [Test]
        public void AScriptThatDestroysTheOtherPartyDuringEnterIsRefusedTheImmediateDestructionAndTheOtherStillHearsIt()
        {
            Run(() => {
                GameObject ground = Ground(typeof(EnterExitListener));
                Faller(typeof(LandingDestroyer));
                string console = DynamicsProbe.Console(StepUntilLogged);
                Assert.IsTrue(console.Contains("Destroying object immediately is not permitted during physics trigger and contact callbacks"),
                              console);
                CollectionContains(PhysicsMessageLog.log, "Faller enter Ground", "Ground enter Faller");
                Assert.IsTrue(ground != null, "destroyed only at the frame's end");
                DynamicsProbe.RunFrameEndDestruction();
                Assert.IsTrue(ground == null);
                PhysicsMessageLog.Clear();
                DynamicsProbe.FixedSteps(5);
                Assert.AreEqual(0, PhysicsMessageLog.log.Count, "a destroyed party ends no touch");
                string after = DynamicsProbe.Console(() => DynamicsProbe.FixedSteps(1));
                Assert.AreEqual("", after);
                GameObject faller = GameObject.Find("Faller");
                Object.DestroyImmediate(faller);
                Assert.IsTrue(faller == null, "immediate destruction is allowed again after the messages");
            });
        }

        [Test]
        public void AColliderSwitchedOffWhileTouchingIsDeliveredOnceMoreAsANullCollider()
        {
            Run(() => {
                GameObject ground = Ground();
                GameObject faller = Faller(typeof(StayListener));
                var first = (BoxCollider)faller.collider;
                first.center = new Vector3(-1, 0, 0);
                GameObject foot = Make("Foot", new Vector3(1, 0.6f, 0), typeof(BoxCollider));
                foot.transform.parent = faller.transform;
                Collider second = foot.collider;
                Assert.AreEqual(faller.rigidbody, second.attachedRigidbody);
                StepUntilLogged();
                DynamicsProbe.FixedSteps(3);
                PhysicsMessageLog.Clear();
                first.enabled = false;
                DynamicsProbe.FixedSteps(1);
                Assert.AreSequenceEqual(new List<string> { "Faller stay Ground" }, PhysicsMessageLog.log);
                int gone = 0;
                foreach (ContactPoint contact in PhysicsMessageLog.collisions[0].Value.contacts)
                {
                    Assert.AreEqual(ground.collider, contact.otherCollider);
                    if (contact.thisCollider == null)
                        ++gone;
                    else
                        Assert.AreEqual(second, contact.thisCollider);
                }
                Assert.IsTrue(gone > 0, "the switched-off collider's last points come with a null collider");
                PhysicsMessageLog.Clear();
                DynamicsProbe.FixedSteps(1);
                foreach (ContactPoint contact in PhysicsMessageLog.collisions[0].Value.contacts)
                    Assert.AreEqual(second, contact.thisCollider, "only once");
            });
        }
    }
}
