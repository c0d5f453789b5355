using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // Keeps every hit its controller's moves report, and does to the controller what a test asks
    // when the first one comes.
    public class ControllerHitRecorder : MonoBehaviour
    {
        public static readonly List<ControllerColliderHit> hits = new List<ControllerColliderHit>();
        public static Action<ControllerColliderHit> onFirstHit;

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            hits.Add(hit);
            if (hits.Count == 1 && onFirstHit != null)
                onFirstHit(hit);
        }

        public static void Clear()
        {
            hits.Clear();
            onFirstHit = null;
        }
    }

    // Character controllers made as scripts make them, on a ground whose top is at y = 0 with a
    // wall across x = 2.
    public class CharacterControllerTests
    {
        // The centre of a default controller standing on the ground: its skin, then half its height.
        const float kStandingY = 1.08f;

        static GameObject Make(string name, Vector3 position, params Type[] components)
        {
            return MadeObjects.Make(name, position, components);
        }

        static CharacterController Walker(params Type[] scripts)
        {
            Make("Ground", new Vector3(0, -0.5f, 0), typeof(BoxCollider)).transform.localScale = new Vector3(20, 1, 20);
            Make("Wall", new Vector3(2.5f, 1, 0), typeof(BoxCollider)).transform.localScale = new Vector3(1, 2, 4);
            GameObject walker = Make("Walker", new Vector3(0, kStandingY, 0), typeof(CharacterController));
            foreach (Type script in scripts)
                walker.AddComponent(script);
            var controller = walker.GetComponent<CharacterController>();
            controller.radius = 0.3f;
            return controller;
        }

        static void Run(Action test)
        {
            MadeObjects.Run(test, ControllerHitRecorder.Clear);
        }

        static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            MadeObjects.Near(expected, actual, tolerance, what);
        }

        [Test]
        public static void ControllerColliderHitHasTheNativeRecordsFigures()
        {
            Type type = typeof(ControllerColliderHit);
            Assert.AreEqual(64, Marshal.SizeOf(type), "two 8-byte references first");
            string[] fields = { "m_Controller", "m_Collider", "m_Point", "m_Normal", "m_MoveDirection", "m_MoveLength", "m_Push" };
            int[] offsets = { 0, 8, 16, 28, 40, 52, 56 };
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual(offsets[i], (int)Marshal.OffsetOf(type, fields[i]), fields[i]);
        }

        [Test]
        public void TheMembersReadAndWriteTheController()
        {
            Run(() => {
                CharacterController controller = Walker();
                controller.height = 3;
                controller.center = new Vector3(0, 0.5f, 0);
                controller.slopeLimit = 30;
                controller.stepOffset = 0.4f;
                controller.detectCollisions = false;
                Assert.AreEqual(0.3f, controller.radius);
                Assert.AreEqual(3.0f, controller.height);
                Assert.AreEqual(new Vector3(0, 0.5f, 0), controller.center);
                Assert.AreEqual(30.0f, controller.slopeLimit);
                Assert.AreEqual(0.4f, controller.stepOffset);
                Assert.IsFalse(controller.detectCollisions);
                Assert.IsNull(controller.attachedRigidbody);
                controller.gameObject.AddComponent<Rigidbody>();
                Assert.IsNull(controller.attachedRigidbody, "a controller never joins a body");
            });
        }

        [Test]
        public void MovingIntoTheWallTellsTheScriptsOfEveryShapeTouched()
        {
            Run(() => {
                CharacterController controller = Walker(typeof(ControllerHitRecorder));
                ControllerCollisionFlags flags = controller.Move(new Vector3(3, -0.1f, 0));
                Assert.AreEqual(ControllerCollisionFlags.Sides | ControllerCollisionFlags.Below, flags);
                Assert.AreEqual(flags, controller.collisionFlags);
                Assert.IsTrue(controller.isGrounded);
                Near(new Vector3(2 - 0.3f - 0.08f, kStandingY, 0), controller.transform.position, 0.01f, "stopped at the wall");

                var hits = ControllerHitRecorder.hits;
                Assert.AreEqual(2, hits.Count);
                ControllerColliderHit wall = hits[0];
                Assert.AreEqual(controller, wall.controller);
                Assert.AreEqual("Wall", wall.collider.name);
                Assert.AreEqual(wall.collider.gameObject, wall.gameObject);
                Assert.AreEqual(wall.collider.transform, wall.transform);
                Assert.IsNull(wall.rigidbody);
                Near(new Vector3(-1, 0, 0), wall.normal, 1e-3f, "the wall's normal");
                Assert.IsTrue(Mathf.Abs(wall.point.x - 2) < 2e-3f, "the point on the wall " + wall.point);
                Near(new Vector3(3, -0.1f, 0).normalized, wall.moveDirection, 1e-5f, "the move's direction");
                Assert.IsTrue(Mathf.Abs(wall.moveLength - new Vector3(3, -0.1f, 0).magnitude) < 1e-5f);
                Assert.IsFalse(wall.push);
                wall.push = true;
                Assert.IsTrue(wall.push);
                Assert.AreEqual("Ground", hits[1].collider.name);
                Assert.IsFalse(ReferenceEquals(hits[0], hits[1]), "an object for every hit");
            });
        }

        [Test]
        public void AScriptThatDisablesTheControllerEndsTheMoveWhereTheKitLeftIt()
        {
            Run(() => {
                CharacterController controller = Walker(typeof(ControllerHitRecorder));
                controller.Move(new Vector3(0.5f, -0.1f, 0));
                Vector3 position = controller.transform.position;
                Vector3 velocity = controller.velocity;
                ControllerHitRecorder.Clear();
                ControllerHitRecorder.onFirstHit = hit => hit.controller.enabled = false;
                ControllerCollisionFlags flags = controller.Move(new Vector3(3, -0.1f, 0));
                Assert.AreEqual(ControllerCollisionFlags.Sides | ControllerCollisionFlags.Below, flags, "the kit's flags");
                Assert.AreEqual(1, ControllerHitRecorder.hits.Count, "no further hit is sent");
                Assert.AreEqual(ControllerCollisionFlags.Below, controller.collisionFlags, "the last completed move's");
                Assert.AreEqual(velocity, controller.velocity);
                Assert.AreEqual(position, controller.transform.position);

                Assert.AreEqual(ControllerCollisionFlags.None, controller.Move(new Vector3(1, 0, 0)), "a disabled controller does not move");
                Assert.AreEqual(velocity, controller.velocity);
                Assert.AreEqual(position, controller.transform.position);
            });
        }

        [Test]
        public void DestroyingAtOnceIsRefusedWhileTheHitsAreSent()
        {
            Run(() => {
                CharacterController controller = Walker(typeof(ControllerHitRecorder));
                ControllerHitRecorder.onFirstHit = hit => Object.DestroyImmediate(hit.gameObject);
                string console = DynamicsProbe.Console(() => controller.Move(new Vector3(3, -0.1f, 0)));
                Assert.IsTrue(console.Contains("Destroying object immediately is not permitted"), console);
                Assert.AreEqual(2, ControllerHitRecorder.hits.Count);
                ControllerColliderHit wall = ControllerHitRecorder.hits[0];
                Assert.IsNotNull(wall.collider, "the wall is still there");

                Object.Destroy(wall.collider.gameObject);
                DynamicsProbe.RunFrameEndDestruction();
                Assert.IsTrue(wall.collider == null, "gone at the frame's end");
                Assert.Throws<NullReferenceException>(() => { var unused = wall.rigidbody; });
                Assert.Throws<NullReferenceException>(() => { var unused = wall.gameObject; });
                Assert.Throws<NullReferenceException>(() => { var unused = wall.transform; });
            });
        }

        [Test]
        public void SimpleMoveWalksOnTheGroundAndADestroyedControllerRaises()
        {
            Run(() => {
                CharacterController controller = Walker();
                // Not yet grounded, it falls with the speed it had: none along x.
                Assert.IsTrue(controller.SimpleMove(new Vector3(1, 5, 0)), "it landed");
                Assert.AreEqual(0.0f, controller.transform.position.x);
                Assert.IsTrue(controller.SimpleMove(new Vector3(1, 5, 0)));
                Assert.IsTrue(controller.isGrounded);
                Assert.IsTrue(controller.transform.position.x > 0, "it walked");
                Object.DestroyImmediate(controller);
                Assert.Throws<NullReferenceException>(() => controller.Move(Vector3.right));
                Assert.Throws<NullReferenceException>(() => controller.SimpleMove(Vector3.right));
                Assert.Throws<NullReferenceException>(() => { var unused = controller.isGrounded; });
            });
        }
    }
}
