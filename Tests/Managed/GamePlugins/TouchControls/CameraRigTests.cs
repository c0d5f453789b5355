using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.TouchControls
{
    // An oblique near plane that counts the calls made through the object.
    public class CountingObliqueNear : ObliqueNear
    {
        public int calculations;

        public override Matrix4x4 CalculateObliqueMatrix(Matrix4x4 projection, Vector4 plane)
        {
            calculations++;
            return base.CalculateObliqueMatrix(projection, plane);
        }
    }

    public class CameraRigTests
    {
        static void Near(float expected, float actual, string what)
        {
            ControlRig.Near(expected, actual, 1e-4f, what);
        }

        [Test]
        public void SmoothFollow2DEasesXAndYAndLeavesZ()
        {
            using (var scene = new TouchScene())
            {
                Transform followed = scene.Make("Followed", new Vector3(10, 4, 7)).transform;
                var follower = (SmoothFollow2D)scene.Add(scene.Make("Follower", new Vector3(0, 0, -3)), typeof(SmoothFollow2D));
                follower.followed = followed;
                scene.Frames(2);
                Vector3 place = follower.transform.position;
                Assert.IsTrue(place.x > 0 && place.x < 10 && place.y > 0 && place.y < 4, "on the way: " + place);
                Near(place.x / 10, place.y / 4, "both axes alike");
                scene.Frames(180);
                ControlRig.Near(new Vector3(10, 4, -3), follower.transform.position, 1e-3f, "arrived, z kept");
            }
        }

        [Test]
        public void FollowTransformStandsThereAndLooksItsWayWhenAsked()
        {
            foreach (bool copyForward in new[] { false, true })
            {
                using (var scene = new TouchScene())
                {
                    Transform followed = scene.Make("Followed", new Vector3(1, 2, 3)).transform;
                    followed.rotation = Quaternion.Euler(0, 90, 0);
                    var follower = (FollowTransform)scene.Add(scene.Make("Follower", Vector3.zero), typeof(FollowTransform));
                    follower.followed = followed;
                    follower.copyForward = copyForward;
                    scene.Frames(1);
                    Assert.AreEqual(new Vector3(1, 2, 3), follower.transform.position);
                    Vector3 forward = copyForward ? Vector3.right : Vector3.forward;
                    ControlRig.Near(forward, follower.transform.forward, 1e-5f, "copy forward " + copyForward);
                }
            }
        }

        [Test]
        public void RotationConstraintLeavesTheRangeAloneAndSnapsToTheNearerLimit()
        {
            // Limits -30 and 45 about the axis from a start at 0; a tie goes to the lower one.
            var cases = new[] {
                new { axis = 1, low = -30.0f, high = 45.0f, angle = 20.0f, result = 20.0f },
                new { axis = 1, low = -30.0f, high = 45.0f, angle = -25.0f, result = -25.0f },
                new { axis = 1, low = -30.0f, high = 45.0f, angle = 60.0f, result = 45.0f },
                new { axis = 1, low = -30.0f, high = 45.0f, angle = -50.0f, result = -30.0f },
                new { axis = 1, low = -30.0f, high = 45.0f, angle = 200.0f, result = -30.0f },
                new { axis = 1, low = -30.0f, high = 45.0f, angle = 150.0f, result = 45.0f },
                new { axis = 2, low = -30.0f, high = 30.0f, angle = 180.0f, result = -30.0f },
                new { axis = 2, low = -10.0f, high = 10.0f, angle = 40.0f, result = 10.0f },
                new { axis = 0, low = -20.0f, high = 20.0f, angle = 35.0f, result = 20.0f },
            };
            foreach (var c in cases)
            {
                using (var scene = new TouchScene())
                {
                    GameObject limited = scene.Make("Limited", Vector3.zero);
                    var constraint = (RotationConstraint)scene.Add(limited, typeof(RotationConstraint));
                    constraint.limitedAxis = c.axis;
                    constraint.lowestAngle = c.low;
                    constraint.highestAngle = c.high;
                    scene.Frames(1);
                    Vector3 euler = Vector3.zero;
                    euler[c.axis] = c.angle;
                    limited.transform.localEulerAngles = euler;
                    scene.Frames(1);
                    string what = "axis " + c.axis + ", " + c.angle + " in " + c.low + ".." + c.high;
                    Vector3 after = limited.transform.localEulerAngles;
                    Near(c.result, ControlRig.Signed(after[c.axis]), what);
                    for (int other = 0; other < 3; other++)
                        if (other != c.axis)
                            Near(0, ControlRig.Signed(after[other]), what + ", axis " + other + " kept");
                }
            }
        }

        [Test]
        public void RotationConstraintOfAnUnknownAxisSaysSoOnce()
        {
            using (var scene = new TouchScene())
            {
                GameObject limited = scene.Make("Limited", Vector3.zero);
                string console = TouchProbe.Console(() => {
                    ((RotationConstraint)scene.Add(limited, typeof(RotationConstraint))).limitedAxis = 3;
                    scene.Frames(3);
                });
                Assert.IsTrue(console.Contains("RotationConstraint on \"Limited\" limits axis 3"), console);
                Assert.AreEqual(console.IndexOf("limits axis"), console.LastIndexOf("limits axis"), "once");
                Assert.IsFalse(console.Contains("Exception"), console);
            }
        }

        // A perspective of 90 degrees, aspect 1, near 1 and far 100.
        static Matrix4x4 Perspective()
        {
            var m = Matrix4x4.identity;
            m[10] = -101.0f / 99;
            m[14] = -200.0f / 99;
            m[11] = -1;
            m[15] = 0;
            return m;
        }

        [Test]
        public void TheObliqueMatrixMatchesOneWorkedByHand()
        {
            using (var scene = new TouchScene())
            {
                var oblique = (ObliqueNear)scene.Add(scene.Make("Camera", Vector3.zero, typeof(Camera)), typeof(ObliqueNear));
                Matrix4x4 projection = Perspective();
                // q = inverse * (1, 1, 1, 1) = (1, 1, -1, 0.01), plane . q = 1.38, c = plane x 2 / 1.38.
                Matrix4x4 m = oblique.CalculateObliqueMatrix(projection, new Vector4(0, 0.6f, -0.8f, -2));
                float scale = 2 / 1.38f;
                float[] row = { 0, 0.6f * scale, -0.8f * scale + 1, -2 * scale };
                for (int column = 0; column < 4; column++)
                    ControlRig.Near(row[column], m[2 + 4 * column], 1e-4f, "third row, column " + column);
                for (int i = 0; i < 16; i++)
                    if (i % 4 != 2)
                        Assert.AreEqual(projection[i], m[i], "element " + i + " kept");
                Matrix4x4 through = oblique.CalculateObliqueMatrix(projection, new Vector4(1, 0, 1, 0));
                Assert.IsTrue(through.Equals(projection), "a plane with plane . q = 0 keeps the projection");
            }
        }

        [Test]
        public void BeforeCullingTheCameraGetsTheObliqueMatrixOfItsOwnProjection()
        {
            using (var scene = new TouchScene())
            {
                GameObject viewer = scene.Make("Camera", Vector3.zero, typeof(Camera));
                var oblique = (CountingObliqueNear)scene.Add(viewer, typeof(CountingObliqueNear));
                oblique.clipPlaneTransform = scene.Make("Water", new Vector3(0, -1, 0)).transform;
                Camera view = viewer.GetComponent<Camera>();
                Matrix4x4 own = view.projectionMatrix;
                // The camera looks along -z of its space: the plane below it is (0, -1, 0, -1).
                Matrix4x4 expected = oblique.CalculateObliqueMatrix(own, new Vector4(0, -1, 0, -1));
                oblique.OnPreCull();
                Assert.AreEqual(2, oblique.calculations, "through the object");
                for (int i = 0; i < 16; i++)
                    ControlRig.Near(expected[i], view.projectionMatrix[i], 1e-5f, "element " + i);
                oblique.OnPreCull();
                for (int i = 0; i < 16; i++)
                    ControlRig.Near(expected[i], view.projectionMatrix[i], 1e-5f, "the next frame, element " + i);
                oblique.clipPlaneTransform = null;
                string console = TouchProbe.Console(() => { oblique.OnPreCull(); oblique.OnPreCull(); });
                Assert.IsTrue(console.Contains("has no clip plane transform"), console);
                Assert.AreEqual(console.IndexOf("has no"), console.LastIndexOf("has no"), "once");
            }
        }

        [Test]
        public void RollABallPushesWithTheTiltAndTurnsAsItRolls()
        {
            using (var scene = new TouchScene())
            {
                GameObject ball = scene.Make("Ball", new Vector3(0, 5, 0), typeof(SphereCollider), typeof(Rigidbody));
                ball.GetComponent<Rigidbody>().useGravity = false;
                var roll = (RollABall)scene.Add(ball, typeof(RollABall));
                roll.forceScale = 60;
                TouchProbe.Accelerate(0.5f, -1, 0);
                scene.Frames(1);
                Assert.AreEqual(6.2831855f * 0.5f, roll.rollCircumference, "the bounds' x extent");
                Assert.AreEqual(new Vector3(1, 0, 0.5f), roll.tiltForce);
                scene.Frames(30);
                Vector3 velocity = ball.GetComponent<Rigidbody>().velocity;
                Assert.IsTrue(velocity.x > 0 && velocity.z > 0, "pushed along the tilt: " + velocity);
                ControlRig.Near(0.5f, velocity.z / velocity.x, 1e-3f, "in its direction");
            }
            using (var scene = new TouchScene())
            {
                GameObject ball = scene.Make("Ball", Vector3.zero, typeof(SphereCollider), typeof(Rigidbody));
                ball.GetComponent<Rigidbody>().isKinematic = true;
                var roll = (RollABall)scene.Add(ball, typeof(RollABall));
                scene.Frames(1);
                // A quarter of the way round along +x turns it 90 degrees the other way about z.
                ball.transform.position = new Vector3(roll.rollCircumference / 4, 0, 0);
                scene.Frames(1);
                Assert.IsTrue(Quaternion.Angle(Quaternion.Euler(0, 0, -90), ball.transform.rotation) < 0.01f,
                              "rolled to " + ball.transform.rotation.eulerAngles);
                Assert.AreEqual(ball.transform.position, roll.lastPosition);
            }
        }

        [Test]
        public void ARigMissingWhatItFollowsOrPushesSaysSoOnce()
        {
            var cases = new[] {
                new { rig = typeof(SmoothFollow2D), report = "SmoothFollow2D on \"Rig\" has no followed transform" },
                new { rig = typeof(FollowTransform), report = "FollowTransform on \"Rig\" has no followed transform" },
                new { rig = typeof(RollABall), report = "RollABall on \"Rig\" has no rigid body" },
            };
            foreach (var c in cases)
            {
                using (var scene = new TouchScene())
                {
                    GameObject rig = scene.Make("Rig", new Vector3(1, 2, 3));
                    string console = TouchProbe.Console(() => {
                        scene.Add(rig, c.rig);
                        scene.Frames(3);
                    });
                    Assert.IsTrue(console.Contains(c.report), console);
                    Assert.AreEqual(console.IndexOf(c.report), console.LastIndexOf(c.report), "once");
                    Assert.IsFalse(console.Contains("Exception"), console);
                    Assert.AreEqual(new Vector3(1, 2, 3), rig.transform.position, c.rig.Name + " stays");
                }
            }
        }

        [Test]
        public void TimedObjectDestructorDestroysItsObjectAndReleasesChildrenWhenAsked()
        {
            foreach (bool release in new[] { false, true })
            {
                using (var scene = new TouchScene())
                {
                    GameObject timed = scene.Make("Timed", new Vector3(1, 0, 0));
                    GameObject child = scene.Make("Child", new Vector3(1, 2, 3));
                    child.transform.parent = timed.transform;
                    timed.transform.position = new Vector3(5, 0, 0);
                    var destructor = (TimedObjectDestructor)scene.Add(timed, typeof(TimedObjectDestructor));
                    destructor.releaseChildren = release;
                    scene.Frames(30);
                    Assert.IsTrue(timed != null, "alive after half its second");
                    scene.Frames(36);
                    Assert.IsTrue(timed == null, "gone after its second, release " + release);
                    Assert.AreEqual(release, child != null, "the child " + (release ? "kept" : "gone"));
                    if (release)
                    {
                        Assert.IsNull(child.transform.parent);
                        Assert.AreEqual(new Vector3(5, 2, 3), child.transform.position, "where it stood");
                    }
                }
            }
        }
    }
}
