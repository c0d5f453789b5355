using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The wheel collider's script members on wheels made as scripts make them, stepped by the
    // physics manager.
    public class WheelColliderTests
    {
        static GameObject Make(string name, Vector3 position)
        {
            return MadeObjects.Make(name, position);
        }

        static void Run(Action test)
        {
            MadeObjects.Run(test, () => {});
        }

        // A wheel on a child of a body, without a collider of the body's own.
        static WheelCollider WheelOnBody(Vector3 position)
        {
            GameObject body = Make("Body", position);
            body.AddComponent<Rigidbody>();
            GameObject child = Make("Wheel", position);
            child.transform.parent = body.transform;
            return child.AddComponent<WheelCollider>();
        }

        static void AssertCurve(WheelFrictionCurve curve, float extremumSlip, float extremumValue,
                                float asymptoteSlip, float asymptoteValue, float stiffness)
        {
            Assert.AreEqual(extremumSlip, curve.extremumSlip);
            Assert.AreEqual(extremumValue, curve.extremumValue);
            Assert.AreEqual(asymptoteSlip, curve.asymptoteSlip);
            Assert.AreEqual(asymptoteValue, curve.asymptoteValue);
            Assert.AreEqual(stiffness, curve.stiffness);
        }

        [Test]
        public static void TheFrictionCurveHasTheNativeLayout()
        {
            Assert.AreEqual(20, Marshal.SizeOf(typeof(WheelFrictionCurve)));
            Assert.AreEqual(0, (int)Marshal.OffsetOf(typeof(WheelFrictionCurve), "m_ExtremumSlip"));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(WheelFrictionCurve), "m_AsymptoteValue"));
            Assert.AreEqual(16, (int)Marshal.OffsetOf(typeof(WheelFrictionCurve), "m_StiffnessFactor"));
            var curve = new WheelFrictionCurve();
            curve.stiffness = 3;
            curve.asymptoteSlip = 2;
            Assert.AreEqual(3.0f, curve.stiffness);
            Assert.AreEqual(2.0f, curve.asymptoteSlip);
        }

        [Test]
        public static void ANewWheelReadsItsDefaultsAndEveryPropertyReadsBackWhatWasSet()
        {
            Run(() => {
                WheelCollider wheel = WheelOnBody(new Vector3(0, 5, 0));
                AssertCurve(wheel.forwardFriction, 1, 20000, 2, 10000, 1);
                AssertCurve(wheel.sidewaysFriction, 1, 20000, 2, 10000, 1);
                Assert.AreEqual(1.0f, wheel.radius);
                Assert.AreEqual(0.1f, wheel.suspensionDistance);
                Assert.AreEqual(1.0f, wheel.suspensionSpring.spring);
                Assert.AreEqual(1.0f, wheel.mass);
                Assert.AreEqual(Vector3.zero, wheel.center);

                wheel.center = new Vector3(0, 1, 2);
                wheel.radius = 0.4f;
                wheel.suspensionDistance = 0.2f;
                var spring = new JointSpring();
                spring.spring = 30000;
                spring.damper = 400;
                spring.targetPosition = 0.5f;
                wheel.suspensionSpring = spring;
                var curve = new WheelFrictionCurve();
                curve.extremumSlip = 0.5f;
                curve.extremumValue = 6;
                curve.asymptoteSlip = 1;
                curve.asymptoteValue = 3;
                curve.stiffness = 2;
                wheel.forwardFriction = curve;
                curve.stiffness = 4;
                wheel.sidewaysFriction = curve;
                wheel.mass = 0;
                wheel.motorTorque = 10;
                wheel.brakeTorque = 20;
                wheel.steerAngle = 30;
                Assert.AreEqual(new Vector3(0, 1, 2), wheel.center);
                Assert.AreEqual(0.4f, wheel.radius);
                Assert.AreEqual(0.2f, wheel.suspensionDistance);
                Assert.AreEqual(0.5f, wheel.suspensionSpring.targetPosition);
                Assert.AreEqual(400.0f, wheel.suspensionSpring.damper);
                AssertCurve(wheel.forwardFriction, 0.5f, 6, 1, 3, 2);
                AssertCurve(wheel.sidewaysFriction, 0.5f, 6, 1, 3, 4);
                Assert.AreEqual(0.00001f, wheel.mass, "at least the smallest mass");
                Assert.AreEqual(10.0f, wheel.motorTorque);
                Assert.AreEqual(20.0f, wheel.brakeTorque);
                Assert.IsTrue(Mathf.Abs(wheel.steerAngle - 30) < 1e-4f, "degrees back");
                Assert.IsFalse(wheel.isGrounded, "high above nothing");
                Assert.AreEqual(0.0f, wheel.rpm);
                Assert.IsFalse(wheel.isTrigger);
            });
        }

        [Test]
        public static void WithoutARigidbodyItIsNeverGroundedAndDropsTorquesAndSteering()
        {
            Run(() => {
                WheelCollider wheel = null;
                string console = DynamicsProbe.Console(() => {
                    wheel = Make("Alone", Vector3.zero).AddComponent<WheelCollider>();
                });
                Assert.IsTrue(console.Contains("WheelCollider requires an attached Rigidbody to function."), console);
                wheel.motorTorque = 5;
                wheel.brakeTorque = 5;
                wheel.steerAngle = 5;
                Assert.AreEqual(0.0f, wheel.motorTorque);
                Assert.AreEqual(0.0f, wheel.brakeTorque);
                Assert.AreEqual(0.0f, wheel.steerAngle);
                Assert.AreEqual(0.0f, wheel.rpm);
                Assert.IsFalse(wheel.isGrounded);
                var hit = new WheelHit();
                hit.force = 7;
                Assert.IsFalse(wheel.GetGroundHit(out hit));
                Assert.AreEqual(7.0f, hit.force, "a missed hit is left as it was");
            });
        }

        [Test]
        public static void AWheelOnTheGroundReportsItsHitAndItsMotorDrivesTheBody()
        {
            Run(() => {
                GameObject ground = Make("Ground", new Vector3(0, -0.5f, 0));
                ground.transform.localScale = new Vector3(40, 1, 40);
                BoxCollider groundBox = ground.AddComponent<BoxCollider>();
                GameObject car = Make("Car", new Vector3(0, 0.7f, 0));
                car.AddComponent<BoxCollider>().size = new Vector3(2, 0.5f, 4);
                Rigidbody body = car.AddComponent<Rigidbody>();
                body.mass = 1000;
                var wheels = new List<WheelCollider>();
                foreach (Vector3 corner in new[] { new Vector3(-0.9f, 0, 1.5f), new Vector3(0.9f, 0, 1.5f),
                                                   new Vector3(-0.9f, 0, -1.5f), new Vector3(0.9f, 0, -1.5f) })
                {
                    GameObject child = Make("Wheel", car.transform.position + corner);
                    child.transform.parent = car.transform;
                    WheelCollider wheel = child.AddComponent<WheelCollider>();
                    wheel.radius = 0.4f;
                    wheel.suspensionDistance = 0.3f;
                    var spring = new JointSpring();
                    spring.spring = 40000;
                    spring.damper = 4000;
                    wheel.suspensionSpring = spring;
                    wheels.Add(wheel);
                }
                DynamicsProbe.FixedSteps(60);
                var hit = new WheelHit();
                foreach (WheelCollider wheel in wheels)
                {
                    Assert.IsTrue(wheel.isGrounded);
                    Assert.IsTrue(wheel.GetGroundHit(out hit));
                    Assert.AreEqual(groundBox, hit.collider);
                    Assert.IsTrue(Mathf.Abs(hit.force - 2452) < 300, "a quarter of the weight: " + hit.force);
                    Assert.IsTrue(Mathf.Abs(hit.normal.y - 1) < 1e-3f);
                    Assert.IsTrue(Mathf.Abs(hit.point.y) < 1e-3f);
                    Assert.IsTrue(Mathf.Abs(hit.forwardDir.z - 1) < 1e-2f);
                    Assert.IsTrue(Mathf.Abs(hit.sidewaysDir.x - 1) < 1e-2f);
                }
                foreach (WheelCollider wheel in wheels)
                    wheel.motorTorque = 500;
                DynamicsProbe.FixedSteps(50);
                Assert.IsTrue(body.velocity.z > 3, "driven forward: " + body.velocity.z);
                Assert.IsTrue(wheels[0].rpm > 60, "rolling: " + wheels[0].rpm);
                Assert.IsTrue(wheels[0].GetGroundHit(out hit));
                Assert.IsTrue(hit.forwardSlip > 0, "the tire pushes forward: " + hit.forwardSlip);
            });
        }

        [Test]
        public static void ADestroyedWheelRaisesTheNullObjectErrorFromItsMembers()
        {
            WheelCollider wheel = WheelOnBody(Vector3.zero);
            Object.DestroyImmediate(wheel.transform.parent.gameObject);
            var members = new Dictionary<string, Action> {
                { "center", () => { var unused = wheel.center; } },
                { "radius", () => wheel.radius = 1 },
                { "suspensionSpring", () => { var unused = wheel.suspensionSpring; } },
                { "forwardFriction", () => wheel.forwardFriction = new WheelFrictionCurve() },
                { "motorTorque", () => wheel.motorTorque = 1 },
                { "steerAngle", () => { var unused = wheel.steerAngle; } },
                { "isGrounded", () => { var unused = wheel.isGrounded; } },
                { "rpm", () => { var unused = wheel.rpm; } },
                { "GetGroundHit", () => { WheelHit hit; wheel.GetGroundHit(out hit); } },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
        }
    }
}
