using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    public class SidescrollControlTests
    {
        static SidescrollControl Wire(ControlRig rig)
        {
            var control = rig.Add<SidescrollControl>();
            control.moveStick = rig.moveStick;
            control.jumpStick = rig.turnStick;
            return control;
        }

        [Test]
        public void TheStickMovesAlongTheWorldXAxisOnly()
        {
            var cases = new[] {
                new { turn = 0.0f, finger = new Vector2(40, 40), velocity = new Vector3(4, 0, 0) },
                new { turn = 90.0f, finger = new Vector2(-16, 0), velocity = new Vector3(-2, 0, 0) },
                new { turn = 0.0f, finger = new Vector2(0, 40), velocity = Vector3.zero },
            };
            foreach (var c in cases)
            {
                using (var rig = new ControlRig())
                {
                    rig.character.transform.Rotate(0, c.turn, 0);
                    Wire(rig);
                    rig.Settle();
                    rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, c.finger);
                    ControlRig.Near(c.velocity, rig.HorizontalVelocity, 0.02f, "finger " + c.finger);
                }
            }
        }

        [Test]
        public void EachNewPressOfThePadJumpsOnceAndTheAirSteersOnlyX()
        {
            using (var rig = new ControlRig())
            {
                SidescrollControl control = Wire(rig);
                rig.Settle();
                rig.scene.Down(ControlRig.TurnFinger, ControlRig.TurnCentre.x, ControlRig.TurnCentre.y);
                int jumps = rig.CountJumps(() => control.carriedVelocity.y, control.jumpVelocity, 240);
                Assert.AreEqual(1, jumps, "held, one jump");
                Assert.IsTrue(rig.controller.isGrounded, "landed");
                rig.Lift(ControlRig.TurnFinger, ControlRig.TurnCentre);
                rig.Frames(1);
                rig.scene.Down(ControlRig.TurnFinger, ControlRig.TurnCentre.x, ControlRig.TurnCentre.y);
                rig.Frames(1);
                rig.Hold(ControlRig.MoveFinger, ControlRig.MoveCentre, new Vector2(40, 0));
                Assert.IsFalse(rig.controller.isGrounded, "jumped again");
                // A quarter of 4, beside the 4 carried from the ground at most.
                Assert.IsTrue(rig.HorizontalVelocity.x <= 1.01f, "air control: " + rig.HorizontalVelocity);
                Assert.IsTrue(rig.HorizontalVelocity.x > 0.99f, "air control: " + rig.HorizontalVelocity);
            }
        }

        [Test]
        public void SpawnsEndsAndReportsAMissingController()
        {
            ControlRig.ExpectSharedRules<SidescrollControl>((control, rig) => {
                control.moveStick = rig.moveStick;
                control.jumpStick = rig.turnStick;
            });
        }
    }
}
