using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // Notes every "OnJointBreak" its game object receives, and whether the joint was still there.
    public class JointBreakListener : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();

        void OnJointBreak(float impulse)
        {
            log.Add(name + " " + impulse + " " + (GetComponent<FixedJoint>() != null ? "held" : "gone"));
        }
    }

    // The joints' script members on joints made as scripts make them, stepped by the physics
    // manager.
    public class JointTests
    {
        static T Make<T>(string name, Vector3 position) where T : Component
        {
            return MadeObjects.Make(name, position, typeof(T)).GetComponent<T>();
        }

        static void Run(Action test)
        {
            MadeObjects.Run(test, JointBreakListener.log.Clear);
        }

        [Test]
        public static void TheValueTypesHaveTheNativeLayouts()
        {
            Assert.AreEqual(12, Marshal.SizeOf(typeof(JointSpring)));
            Assert.AreEqual(8, (int)Marshal.OffsetOf(typeof(JointSpring), "targetPosition"));
            Assert.AreEqual(12, Marshal.SizeOf(typeof(JointMotor)));
            Assert.AreEqual(8, (int)Marshal.OffsetOf(typeof(JointMotor), "m_FreeSpin"));
            Assert.AreEqual(typeof(short), typeof(JointMotor).GetField("m_FreeSpin", BindingFlags.Instance | BindingFlags.NonPublic).FieldType);
            Assert.AreEqual(24, Marshal.SizeOf(typeof(JointLimits)));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(JointLimits), "m_Max"));
            Assert.AreEqual(20, (int)Marshal.OffsetOf(typeof(JointLimits), "m_MaxHardness"));
            Assert.IsNull(typeof(JointSpring).GetProperty("spring"), "the spring's fields are its members");
        }

        [Test]
        public static void AFreeSpinningMotorCrossesAsOneAndComesBackAsTrue()
        {
            var motor = new JointMotor();
            motor.freeSpin = true;
            Assert.IsTrue(motor.freeSpin);
            motor.freeSpin = false;
            Assert.IsFalse(motor.freeSpin);
            Run(() => {
                HingeJoint hinge = Make<HingeJoint>("Hinge", Vector3.zero);
                motor.targetVelocity = 90;
                motor.force = 5;
                motor.freeSpin = true;
                hinge.motor = motor;
                Assert.AreEqual(1, JointProbe.NativeFreeSpin(hinge));
                JointProbe.SetNativeFreeSpin(hinge, 0x10001);
                Assert.IsTrue(hinge.motor.freeSpin, "the low 16 bits come back");
                Assert.AreEqual(90.0f, hinge.motor.targetVelocity);
                Assert.AreEqual(5.0f, hinge.motor.force);
            });
        }

        [Test]
        public static void ANewHingeReadsZerosAndAWrittenBackCopyOfItsLimitsKeepsTheHardness()
        {
            Run(() => {
                HingeJoint hinge = Make<HingeJoint>("Hinge", Vector3.zero);
                JointLimits limits = hinge.limits;
                Assert.AreEqual(0.0f, limits.min);
                Assert.AreEqual(0.0f, limits.max);
                Assert.AreEqual(0.0f, limits.maxBounce);
                Assert.AreEqual(0.0f, hinge.spring.spring);
                Assert.AreEqual(0.0f, hinge.motor.targetVelocity);
                Assert.IsFalse(hinge.useLimits || hinge.useMotor || hinge.useSpring);
                Assert.AreEqual(float.PositiveInfinity, hinge.breakForce);
                Assert.AreEqual(float.PositiveInfinity, hinge.breakTorque);
                Assert.AreEqual(new Vector3(1, 0, 0), hinge.axis);

                JointProbe.SetNativeHardness(hinge, 0.25f, 0.75f);
                limits = hinge.limits;
                limits.min = -30;
                hinge.limits = limits;
                Assert.AreEqual(-30.0f, hinge.limits.min);
                Assert.AreEqual(0.25f, JointProbe.NativeHardness(hinge, false));
                Assert.AreEqual(0.75f, JointProbe.NativeHardness(hinge, true));
                Assert.IsTrue(Mathf.Abs(JointProbe.KitLowLimit(hinge) + 0.5235988f) < 1e-6f, "in radians");
            });
        }

        [Test]
        public static void EveryPropertyReadsBackWhatWasSet()
        {
            Run(() => {
                HingeJoint hinge = Make<HingeJoint>("Hinge", Vector3.zero);
                hinge.useLimits = true;
                hinge.useMotor = true;
                hinge.useSpring = true;
                Assert.IsTrue(hinge.useLimits && hinge.useMotor && hinge.useSpring);
                var spring = new JointSpring();
                spring.spring = 3;
                spring.damper = 0.5f;
                spring.targetPosition = 45;
                hinge.spring = spring;
                Assert.AreEqual(45.0f, hinge.spring.targetPosition);
                hinge.anchor = new Vector3(0, 2, 0);
                hinge.axis = new Vector3(0, 0, 1);
                Assert.AreEqual(new Vector3(0, 2, 0), hinge.anchor);
                Assert.AreEqual(new Vector3(0, 0, 1), hinge.axis);
                hinge.breakForce = 10;
                hinge.breakTorque = 20;
                Assert.AreEqual(10.0f, hinge.breakForce);
                Assert.AreEqual(20.0f, hinge.breakTorque);
                Assert.AreEqual(hinge, hinge.hingeJoint, "the sibling accessor finds it");

                SpringJoint springJoint = Make<SpringJoint>("Spring", new Vector3(3, 0, 0));
                Assert.AreEqual(0.5f, springJoint.maxDistance);
                Assert.AreEqual(2.0f, springJoint.spring);
                springJoint.spring = 7;
                springJoint.damper = 0.7f;
                springJoint.minDistance = 0.25f;
                springJoint.maxDistance = 3;
                Assert.AreEqual(7.0f, springJoint.spring);
                Assert.AreEqual(0.7f, springJoint.damper);
                Assert.AreEqual(0.25f, springJoint.minDistance);
                Assert.AreEqual(3.0f, springJoint.maxDistance);

                FixedJoint weld = Make<FixedJoint>("Weld", new Vector3(6, 0, 0));
                Assert.IsTrue(weld is Joint);
                Assert.IsTrue(JointProbe.HasKitJoint(weld));
            });
        }

        [Test]
        public static void TheConnectedBodyTiesTheKitJointToItOrToTheWorld()
        {
            Run(() => {
                HingeJoint hinge = Make<HingeJoint>("Door", Vector3.zero);
                Rigidbody frame = Make<Rigidbody>("Frame", new Vector3(-1, 0, 0));
                Assert.IsNull(hinge.connectedBody);
                hinge.connectedBody = frame;
                Assert.AreEqual(frame, hinge.connectedBody);
                Assert.IsTrue(JointProbe.KitJointTies(hinge, frame));
                hinge.connectedBody = null;
                Assert.IsNull(hinge.connectedBody);
                Assert.IsTrue(JointProbe.KitJointTies(hinge, null), "attached to the world");

                // A destroyed body's twin keeps its old instance, which resolves to none.
                hinge.connectedBody = frame;
                Object.DestroyImmediate(frame.gameObject);
                Assert.IsTrue(hinge.connectedBody == null);
                hinge.connectedBody = frame;
                Assert.IsTrue(JointProbe.KitJointTies(hinge, null));
            });
        }

        [Test]
        public static void TheAngleOfAnInactiveHingeReadsZero()
        {
            Run(() => {
                HingeJoint hinge = Make<HingeJoint>("Hinge", Vector3.zero);
                hinge.rigidbody.angularVelocity = new Vector3(3, 0, 0);
                DynamicsProbe.FixedSteps(5);
                Assert.IsTrue(hinge.angle > 10, "it turned " + hinge.angle);
                Assert.IsTrue(hinge.velocity > 100, "at " + hinge.velocity);
                hinge.gameObject.SetActiveRecursively(false);
                Assert.AreEqual(0.0f, hinge.angle);
                Assert.AreEqual(0.0f, hinge.velocity);
                Assert.IsFalse(JointProbe.HasKitJoint(hinge));
            });
        }

        [Test]
        public static void AJointBrokenByItsLoadTellsItsScriptsAndIsGoneAtTheEndOfTheStep()
        {
            Run(() => {
                FixedJoint weld = Make<FixedJoint>("Held", new Vector3(0, 5, 0));
                weld.gameObject.AddComponent<BoxCollider>();
                weld.gameObject.AddComponent<JointBreakListener>();
                weld.breakForce = 5;
                DynamicsProbe.FixedSteps(1);
                Assert.AreEqual(1, JointBreakListener.log.Count);
                string[] heard = JointBreakListener.log[0].Split(' ');
                Assert.AreEqual("held", heard[2], "the message comes before the joint goes");
                float impulse = float.Parse(heard[1]);
                Assert.IsTrue(impulse > 5 && impulse < 15, "the load " + impulse);
                Assert.IsTrue(weld == null, "destroyed in the step itself");
                Assert.IsNotNull(JointBreakListener.log[0]);
                DynamicsProbe.FixedSteps(5);
                Assert.AreEqual(1, JointBreakListener.log.Count, "a joint breaks once");
            });
        }

        [Test]
        public static void ADestroyedJointRaisesTheNullObjectErrorFromItsMembers()
        {
            HingeJoint hinge = Make<HingeJoint>("Gone", Vector3.zero);
            SpringJoint spring = hinge.gameObject.AddComponent<SpringJoint>();
            Object.DestroyImmediate(hinge.gameObject);
            var members = new Dictionary<string, Action> {
                { "connectedBody", () => { var unused = hinge.connectedBody; } },
                { "anchor", () => hinge.anchor = Vector3.zero },
                { "breakForce", () => { var unused = hinge.breakForce; } },
                { "limits", () => { var unused = hinge.limits; } },
                { "motor", () => hinge.motor = new JointMotor() },
                { "angle", () => { var unused = hinge.angle; } },
                { "spring", () => spring.spring = 1 },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
        }
    }
}
