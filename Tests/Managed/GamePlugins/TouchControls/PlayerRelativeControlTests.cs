using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    public class PlayerRelativeControlTests
    {
        static PlayerRelativeControl Wire(ControlRig rig)
        {
            var control = rig.Add<PlayerRelativeControl>();
            control.moveStick = rig.moveStick;
            control.turnStick = rig.turnStick;
            control.cameraMount = rig.mount;
            return control;
        }

        [Test]
        public void TheMountSlidesAsideWhileStrafingAndBackWhileBackingUp()
        {
            // After three seconds the smoothing has all but arrived.
            var cases = new[] {
                new { finger = new Vector2(0, 40), mount = new Vector2(0, 0), velocity = new Vector3(0, 0, 4) },
                new { finger = new Vector2(0, -40), mount = new Vector2(0, -0.75f), velocity = new Vector3(0, 0, -1) },
                new { finger = new Vector2(40, 0), mount = new Vector2(-0.5f, 0), velocity = new Vector3(1, 0, 0) },
                new { finger = new Vector2(-40, 16), mount = new Vector2(0.5f, 0), velocity = new Vector3(-1, 0, 0.5f).normalized },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    Wire(rig);
                    rig.Settle();
                    rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, c.finger);
                    string what = "finger " + c.finger;
                    ControlRig.Near(c.velocity, rig.HorizontalVelocity, 0.02f, what);
                    rig.Frames(180);
                    Vector3 mount = rig.mount.localPosition;
                    ControlRig.Near(c.mount.x, mount.x, 0.01f, what + ": mount x");
                    ControlRig.Near(c.mount.y, mount.z, 0.01f, what + ": mount z");
                    ControlRig.Near(0.6f, mount.y, 1e-5f, what + ": mount height kept");
                }
            }
        }

        [Test]
        public void InTheAirTheMountSlidesBackByAQuarterOfTheJumpSpeed()
        {
            using (var rig = new ControlRig(40))
            {
                Wire(rig);
                rig.Frames(30);
                // Half a second of smooth time 0.5 from 0 towards -2 covers most of the way.
                float z = rig.mount.localPosition.z;
                Assert.IsTrue(z < -1.0f && z > -2.0f, "sliding back: " + z);
                rig.Frames(90);
                Assert.IsFalse(rig.controller.isGrounded);
                ControlRig.Near(-2, rig.mount.localPosition.z, 0.02f, "a quarter of 8");
            }
        }

        [Test]
        public void ExactlyTwoTapsJumpAndLandingInsideTheWindowJumpsAgain()
        {
            var cases = new[] { new { taps = 1, jumps = 0 }, new { taps = 2, jumps = 2 }, new { taps = 3, jumps = 0 } };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    PlayerRelativeControl control = Wire(rig);
                    control.jumpVelocity = 3;
                    rig.Settle();
                    rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, Vector2.zero);
                    // A jump of 3 m/s lasts about 0.6 s: two of them in a second with no arming.
                    int jumps = rig.CountJumps(() => {
                        rig.turnStick.taps = c.taps;
                        rig.turnStick.tapWindowLeft = 10;
                        return control.carriedVelocity.y;
                    }, control.jumpVelocity, 60);
                    Assert.AreEqual(c.jumps, jumps, c.taps + " taps");
                }
            }
        }

        [Test]
        public void TheTurnStickTurnsTheBodyAndPitchesTheMountTheOtherWay()
        {
            using (var rig = new ControlRig())
            {
                Wire(rig);
                rig.Settle();
                rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, new Vector2(-40, 40));
                float yaw = rig.character.transform.eulerAngles.y;
                float pitch = ControlRig.Signed(rig.mount.localEulerAngles.x);
                rig.Frames(30);
                ControlRig.Near(-25, ControlRig.Signed(rig.character.transform.eulerAngles.y - yaw), 0.3f, "yaw");
                ControlRig.Near(12.5f, ControlRig.Signed(rig.mount.localEulerAngles.x) - pitch, 0.3f, "pitch");
            }
        }

        [Test]
        public void SpawnsEndsAndReportsAMissingController()
        {
            ControlRig.ExpectSharedRules<PlayerRelativeControl>((control, rig) => {
                control.moveStick = rig.moveStick;
                control.turnStick = rig.turnStick;
                control.cameraMount = rig.mount;
            });
        }
    }
}
