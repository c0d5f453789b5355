using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    public class FirstPersonControlTests
    {
        static FirstPersonControl Wire(ControlRig rig, bool withTurnStick)
        {
            var control = rig.Add<FirstPersonControl>();
            control.moveStick = rig.moveStick;
            control.turnStick = withTurnStick ? rig.turnStick : null;
            control.cameraMount = rig.mount;
            return control;
        }

        [Test]
        public void TheStickMovesRelativeToTheCharacterAtEachDirectionsSpeed()
        {
            // Fingers 40 pixels off the centre read 1 (the knob stops at 32).
            var cases = new[] {
                new { turn = 0.0f, finger = new Vector2(0, 40), velocity = new Vector3(0, 0, 4) },
                new { turn = 0.0f, finger = new Vector2(0, -40), velocity = new Vector3(0, 0, -1) },
                new { turn = 0.0f, finger = new Vector2(40, 0), velocity = new Vector3(1, 0, 0) },
                new { turn = 0.0f, finger = new Vector2(-16, 0), velocity = new Vector3(-0.5f, 0, 0) },
                new { turn = 0.0f, finger = new Vector2(16, 40), velocity = new Vector3(0.5f, 0, 1).normalized * 4 },
                new { turn = 90.0f, finger = new Vector2(0, 40), velocity = new Vector3(4, 0, 0) },
                new { turn = 0.0f, finger = new Vector2(0, 0), velocity = Vector3.zero },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    rig.character.transform.Rotate(0, c.turn, 0);
                    FirstPersonControl control = Wire(rig, false);
                    rig.Settle();
                    rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, c.finger);
                    string what = "finger " + c.finger + ", turned " + c.turn;
                    ControlRig.Near(c.velocity, rig.HorizontalVelocity, 0.02f, what);
                    Assert.IsTrue(rig.controller.isGrounded, what + ": the full gravity keeps it on the ground");
                    Assert.AreEqual(Vector3.zero, control.carriedVelocity, what);
                    ControlRig.Near(ControlRig.StandingY, rig.Position.y, 0.02f, what + ": height");
                }
            }
        }

        [Test]
        public void TheTurnStickTurnsTheBodyAndPitchesTheMountOnlyOnTheGround()
        {
            using (var rig = new ControlRig())
            {
                Wire(rig, true);
                rig.Settle();
                rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, new Vector2(40, 40));
                float yaw = rig.character.transform.eulerAngles.y;
                float pitch = ControlRig.Signed(rig.mount.localEulerAngles.x);
                rig.Frames(30);
                ControlRig.Near(25, ControlRig.Signed(rig.character.transform.eulerAngles.y - yaw), 0.3f, "50 degrees a second");
                ControlRig.Near(-12.5f, ControlRig.Signed(rig.mount.localEulerAngles.x) - pitch, 0.3f, "25 a second, upwards");
            }
            using (var rig = new ControlRig(5))
            {
                Wire(rig, true);
                rig.Hold(ControlRig.TurnFinger, ControlRig.TurnCentre, new Vector2(40, 40));
                rig.Frames(5);
                Assert.IsFalse(rig.controller.isGrounded);
                ControlRig.Near(0, ControlRig.Signed(rig.character.transform.eulerAngles.y), 1e-3f, "no turn in the air");
            }
        }

        [Test]
        public void WithoutATurnStickTheAccelerometerTurns()
        {
            // One second: yaw r.x x 50, mount pitch -r.y x 25 degrees.
            var cases = new[] {
                new { a = new Vector3(-0.8f, 0, -0.6f), yaw = 0.0f, pitch = -12.5f },
                new { a = new Vector3(-0.2f, 0, -0.9f), yaw = 0.0f, pitch = 12.5f },
                new { a = new Vector3(-0.5f, 0, -0.8f), yaw = 0.0f, pitch = 0.0f },
                new { a = new Vector3(-0.8f, 0, 0.5f), yaw = 0.0f, pitch = 0.0f },
                new { a = new Vector3(0.8f, 0, -0.6f), yaw = 0.0f, pitch = 0.0f },
                new { a = new Vector3(0, -0.55f, -1), yaw = 0.65f / 0.9f * 50, pitch = 0.0f },
                new { a = new Vector3(0, 0.55f, -1), yaw = -0.45f / 0.9f * 50, pitch = 0.0f },
                new { a = new Vector3(0, 0.05f, -1), yaw = 0.0f, pitch = 0.0f },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    Wire(rig, false);
                    rig.Settle();
                    TouchProbe.Accelerate(c.a.x, c.a.y, c.a.z);
                    rig.Frames(1);
                    float yaw = rig.character.transform.eulerAngles.y;
                    float pitch = ControlRig.Signed(rig.mount.localEulerAngles.x);
                    rig.Frames(60);
                    string what = "acceleration " + c.a;
                    ControlRig.Near(c.yaw, ControlRig.Signed(rig.character.transform.eulerAngles.y - yaw), 0.3f, what + ": yaw");
                    ControlRig.Near(c.pitch, ControlRig.Signed(rig.mount.localEulerAngles.x) - pitch, 0.3f, what + ": pitch");
                }
            }
        }

        [Test]
        public void TwoTapsOrMoreJumpOncePerPressOfThePad()
        {
            var cases = new[] {
                new { turnStick = false, taps = 1, jumps = 0 },
                new { turnStick = false, taps = 2, jumps = 1 },
                new { turnStick = false, taps = 3, jumps = 1 },
                new { turnStick = true, taps = 2, jumps = 1 },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    FirstPersonControl control = Wire(rig, c.turnStick);
                    Joystick pad = c.turnStick ? rig.turnStick : rig.moveStick;
                    rig.Settle();
                    rig.Hold(c.turnStick ? ControlRig.TurnFinger : ControlRig.MoveFinger,
                             c.turnStick ? ControlRig.TurnCentre : ControlRig.MoveCentre, Vector2.zero);
                    // Held on the pad with the tap window kept open: landing again does not jump.
                    int jumps = rig.CountJumps(() => {
                        pad.taps = c.taps;
                        pad.tapWindowLeft = 10;
                        return control.carriedVelocity.y;
                    }, control.jumpVelocity, 150);
                    Assert.AreEqual(c.jumps, jumps, c.taps + " taps on the " + (c.turnStick ? "turn" : "move") + " stick");
                }
            }
        }

        [Test]
        public void AJumpCarriesTheVelocityAndTheStickSteersLessInTheAir()
        {
            using (var rig = new ControlRig())
            {
                FirstPersonControl control = Wire(rig, false);
                rig.Settle();
                rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, new Vector2(0, 40));
                rig.moveStick.taps = 2;
                rig.Frames(1);
                ControlRig.Near(8, control.carriedVelocity.y, 1e-4f, "jumped");
                ControlRig.Near(4, control.carriedVelocity.z, 0.02f, "with the speed it had");
                rig.Frames(1);
                Assert.IsFalse(rig.controller.isGrounded);
                ControlRig.Near(8 - 9.81f / 60, control.carriedVelocity.y, 0.01f, "gravity builds up");
                // The carried 4 and a quarter of the stick's 4.
                ControlRig.Near(5, rig.controller.velocity.z, 0.02f, "air control");
                rig.Frames(120);
                Assert.IsTrue(rig.controller.isGrounded, "landed");
                Assert.AreEqual(Vector3.zero, control.carriedVelocity);
            }
        }

        [Test]
        public void SpawnsEndsAndReportsAMissingController()
        {
            ControlRig.ExpectSharedRules<FirstPersonControl>((control, rig) => {
                control.moveStick = rig.moveStick;
                control.turnStick = rig.turnStick;
                control.cameraMount = rig.mount;
            });
        }

        [Test]
        public void TheEndOfTheGameLeavesAMissingTurnStickAlone()
        {
            using (var rig = new ControlRig())
            {
                FirstPersonControl control = Wire(rig, false);
                rig.Frames(1);
                string console = TouchProbe.Console(() => rig.character.SendMessage("OnEndGame"));
                Assert.IsFalse(console.Contains("Exception"), console);
                Assert.IsFalse(control.enabled);
                Assert.IsFalse(rig.moveStick.gameObject.active);
                Assert.IsTrue(rig.turnStick.gameObject.active, "not its stick");
            }
        }
    }
}
