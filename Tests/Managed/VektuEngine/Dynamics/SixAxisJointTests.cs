using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The character and configurable joints' script members, their records and enumerations.
    public class SixAxisJointTests
    {
        static T Make<T>(string name, Vector3 position) where T : Component
        {
            return MadeObjects.Make(name, position, typeof(T)).GetComponent<T>();
        }

        static void Run(Action test)
        {
            MadeObjects.Run(test, () => {});
        }

        [Test]
        public static void TheRecordsHaveTheNativeLayoutsAndTheEnumerationsTheKitsValues()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(SoftJointLimit)));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(SoftJointLimit), "m_Damper"));
            Assert.AreEqual(16, Marshal.SizeOf(typeof(JointDrive)));
            Assert.AreEqual(0, (int)Marshal.OffsetOf(typeof(JointDrive), "m_Mode"));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(JointDrive), "m_MaximumForce"));
            Assert.AreEqual(3, (int)JointDriveMode.PositionAndVelocity);
            Assert.AreEqual(1, (int)ConfigurableJointMotion.Limited);
            Assert.AreEqual(2, (int)ConfigurableJointMotion.Free);
            Assert.AreEqual(1, (int)RotationDriveMode.Slerp);
            Assert.AreEqual(2, (int)JointProjectionMode.DistanceOnly);

            var limit = new SoftJointLimit();
            limit.bouncyness = 0.25f;
            Assert.AreEqual(0.25f, limit.bounciness);
            limit.bounciness = 0.75f;
            Assert.AreEqual(0.75f, limit.bouncyness);
        }

        [Test]
        public static void ARecordReadFromACharacterJointIsACopyUntilItIsAssignedBack()
        {
            Run(() => {
                CharacterJoint joint = Make<CharacterJoint>("Knee", new Vector3(0, 3, 0));
                Assert.AreEqual(-20f, joint.lowTwistLimit.limit);
                Assert.AreEqual(50f, joint.rotationDrive.positionSpring);
                SoftJointLimit low = joint.lowTwistLimit;
                low.limit = -45;
                low.spring = 3;
                Assert.AreEqual(-20f, joint.lowTwistLimit.limit);
                joint.lowTwistLimit = low;
                Assert.AreEqual(-45f, joint.lowTwistLimit.limit);
                Assert.AreEqual(3f, joint.lowTwistLimit.spring);

                var drive = new JointDrive();
                drive.mode = JointDriveMode.Position;
                drive.positionSpring = 10;
                drive.maximumForce = 5;
                joint.rotationDrive = drive;
                Assert.AreEqual(JointDriveMode.Position, joint.rotationDrive.mode);
                joint.swingAxis = new Vector3(0, 0, 1);
                Assert.AreEqual(new Vector3(0, 0, 1), joint.swingAxis);
                joint.targetAngularVelocity = new Vector3(1, 2, 3);
                Assert.AreEqual(new Vector3(1, 2, 3), joint.targetAngularVelocity);
                Assert.IsTrue(JointProbe.HasKitJoint(joint));
            });
        }

        [Test]
        public static void TheTargetRotationsReadBackAsTheJointsKeepThem()
        {
            Run(() => {
                Quaternion turned = Quaternion.AngleAxis(30, Vector3.up);
                Rigidbody body = Make<Rigidbody>("Arm", new Vector3(0, 3, 0));
                body.transform.rotation = turned;
                CharacterJoint character = body.gameObject.AddComponent<CharacterJoint>();
                Quaternion created = character.targetRotation;
                Assert.IsTrue(Math.Abs(turned.y - created.y) < 1e-5f, "the body's rotation at creation");
                Assert.IsTrue(Math.Abs(turned.w - created.w) < 1e-5f);

                ConfigurableJoint configurable = Make<ConfigurableJoint>("Free", new Vector3(3, 3, 0));
                configurable.targetRotation = new Quaternion(0, 0, 0.6f, 1.6f);
                Assert.AreEqual(1.6f, configurable.targetRotation.w, "not normalised");
            });
        }

        [Test]
        public static void TheConfigurableJointsPropertiesReadBackAsSet()
        {
            Run(() => {
                ConfigurableJoint joint = Make<ConfigurableJoint>("Slider", new Vector3(0, 3, 0));
                Assert.AreEqual(ConfigurableJointMotion.Free, joint.xMotion);
                Assert.AreEqual(float.MaxValue, joint.slerpDrive.maximumForce);
                Assert.AreEqual(5f, joint.projectionAngle);
                joint.xMotion = ConfigurableJointMotion.Locked;
                joint.angularZMotion = ConfigurableJointMotion.Limited;
                joint.rotationDriveMode = RotationDriveMode.Slerp;
                joint.projectionMode = JointProjectionMode.DistanceAndAngle;
                joint.projectionDistance = 0.5f;
                var limit = new SoftJointLimit();
                limit.limit = 2;
                joint.linearLimit = limit;
                var drive = new JointDrive();
                drive.mode = JointDriveMode.Velocity;
                drive.positionDamper = 4;
                drive.maximumForce = 10;
                joint.yDrive = drive;
                joint.targetVelocity = new Vector3(0, 1, 0);
                joint.secondaryAxis = new Vector3(0, 0, 1);
                joint.configuredInWorldSpace = true;
                joint.swapBodies = true;
                Assert.AreEqual(ConfigurableJointMotion.Locked, joint.xMotion);
                Assert.AreEqual(ConfigurableJointMotion.Limited, joint.angularZMotion);
                Assert.AreEqual(RotationDriveMode.Slerp, joint.rotationDriveMode);
                Assert.AreEqual(JointProjectionMode.DistanceAndAngle, joint.projectionMode);
                Assert.AreEqual(0.5f, joint.projectionDistance);
                Assert.AreEqual(2f, joint.linearLimit.limit);
                Assert.AreEqual(JointDriveMode.Velocity, joint.yDrive.mode);
                Assert.AreEqual(new Vector3(0, 1, 0), joint.targetVelocity);
                Assert.AreEqual(new Vector3(0, 0, 1), joint.secondaryAxis);
                Assert.IsTrue(joint.configuredInWorldSpace);
                Assert.IsTrue(joint.swapBodies);
                Assert.IsTrue(JointProbe.HasKitJoint(joint));
            });
        }

        [Test]
        public static void ADestroyedSixAxisJointRaisesTheNullObjectErrorFromItsMembers()
        {
            CharacterJoint character = Make<CharacterJoint>("Gone", Vector3.zero);
            ConfigurableJoint configurable = character.gameObject.AddComponent<ConfigurableJoint>();
            Object.DestroyImmediate(character.gameObject);
            var members = new Dictionary<string, Action> {
                { "swingAxis", () => { var unused = character.swingAxis; } },
                { "rotationDrive", () => character.rotationDrive = new JointDrive() },
                { "targetRotation", () => { var unused = character.targetRotation; } },
                { "xMotion", () => { var unused = configurable.xMotion; } },
                { "slerpDrive", () => configurable.slerpDrive = new JointDrive() },
                { "swapBodies", () => configurable.swapBodies = true },
                { "projectionAngle", () => { var unused = configurable.projectionAngle; } },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
        }
    }
}
