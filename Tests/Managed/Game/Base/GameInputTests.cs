using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    // Keys, mouse axes and touches turned into one move, one look and one fire input a frame.
    public class GameInputTests
    {
        static void AssertNear(float expected, float actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) < 1e-3f, what + ": expected " + expected + ", got " + actual);
        }

        static void AssertNear(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue(Vector3.Distance(expected, actual) < 1e-4f, what + ": expected " + expected + ", got " + actual);
        }

        [Test]
        public void TheArrowKeysGiveANormalisedMoveOnlyWhileTheCursorIsLocked()
        {
            float d = Mathf.Sqrt(0.5f);
            var cases = new[] {
                new {keys = new[] {KeyCode.W}, locked = true, move = Vector3.forward},
                new {keys = new[] {KeyCode.Up, KeyCode.D}, locked = true, move = new Vector3(d, 0, d)},
                new {keys = new[] {KeyCode.A, KeyCode.D}, locked = true, move = Vector3.zero},
                new {keys = new[] {KeyCode.S, KeyCode.Left}, locked = true, move = new Vector3(-d, 0, -d)},
                new {keys = new[] {KeyCode.W}, locked = false, move = Vector3.zero},
            };
            foreach (var c in cases)
            {
                using (var f = new InputFixture(false))
                {
                    f.input.cursorLocked = c.locked;
                    foreach (KeyCode key in c.keys)
                        f.input.Press(key);
                    AssertNear(c.move, f.game.GetMove(), string.Join("+", System.Array.ConvertAll(c.keys, k => k.ToString())));
                }
            }
        }

        [Test]
        public void TheMoveStickGivesADirectionAndTheFireButtonTakesItsTouch()
        {
            using (var f = new InputFixture(true))
            {
                f.Touch(0, InputFixture.MoveStick + new Vector2(0.01f, 0), TouchPhase.Moved);
                AssertNear(Vector3.right, f.game.GetMove(), "a small push right");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick + new Vector2(0, 0.15f), TouchPhase.Stationary);
                AssertNear(Vector3.forward, f.game.GetMove(), "a far push up: the same speed");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick + new Vector2(0.3f, 0), TouchPhase.Moved);
                AssertNear(Vector3.zero, f.game.GetMove(), "beyond the stick's radius");
                f.NextFrame();
                f.Touch(0, InputFixture.FireButton, TouchPhase.Moved);
                AssertNear(Vector3.zero, f.game.GetMove(), "the finger slid onto the fire button");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick + new Vector2(0.1f, 0), TouchPhase.Moved);
                f.input.Press(KeyCode.W);
                AssertNear(new Vector3(0.1f, 0, 1).normalized, f.game.GetMove(), "the stick and an arrow together");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick + new Vector2(0.1f, 0), TouchPhase.Moved);
                f.input.Release(KeyCode.W);
                f.input.Press(KeyCode.A);
                AssertNear(Vector3.left, f.game.GetMove(), "the stick against an arrow");
            }
        }

        [Test]
        public void TwoTapsOnAHalfOfTheMoveStickMakeADoubleTapForOneFrame()
        {
            using (var f = new InputFixture(true, l => l.DoubleTouchJump = true))
            {
                Vector2 upper = InputFixture.MoveStick + new Vector2(0, 0.05f);
                Vector2 lower = InputFixture.MoveStick - new Vector2(0, 0.05f);
                var taps = new[] {
                    new {at = 10.0, where = upper, jump = false, crouch = false},
                    new {at = 10.25, where = upper, jump = true, crouch = false},
                    new {at = 10.35, where = upper, jump = false, crouch = false},
                    new {at = 11.0, where = lower, jump = false, crouch = false},
                    new {at = 11.2, where = lower, jump = false, crouch = true},
                    new {at = 12.0, where = upper, jump = false, crouch = false},
                    new {at = 12.5, where = upper, jump = false, crouch = false},
                };
                foreach (var tap in taps)
                {
                    f.Clock(tap.at, 0.02f);
                    f.Touch(0, tap.where, TouchPhase.Began);
                    f.game.GetMove();
                    Assert.AreEqual(tap.jump, f.game.doubleTapJump, "jump at " + tap.at);
                    Assert.AreEqual(tap.crouch, f.game.doubleTapCrouch, "crouch at " + tap.at);
                    f.NextFrame();
                    f.game.GetMove();
                    Assert.IsFalse(f.game.doubleTapJump || f.game.doubleTapCrouch, "the frame after " + tap.at);
                }
            }
        }

        [Test]
        public void TheLookStickTurnsFiveTimesFasterThanItPitches()
        {
            using (var f = new InputFixture(true, l => { l.sensivityX = 1; l.sensivityY = 1; }))
            {
                f.game.lookPad = true;
                f.Touch(0, InputFixture.LookStick + new Vector2(0.1f, 0.1f), TouchPhase.Moved);
                Vector3 look = f.game.GetMouse2();
                Assert.IsTrue(look.y > 0, "a push right turns right");
                Assert.IsTrue(look.x < 0, "a push up looks up");
                AssertNear(5f, look.y / -look.x, "yaw over pitch");
                float expected = Mathf.Pow(0.1f, 1.3f) * 50 * Time.deltaTime * 100;
                AssertNear(expected, look.y, "yaw");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick, TouchPhase.Moved);
                AssertNear(Vector3.zero, f.game.GetMouse2(), "a touch off the look stick");
            }
        }

        [Test]
        public void TheNoiseFilterAppliesAFreeTouchOnlyAfterAMovedOne()
        {
            using (var f = new InputFixture(true, l => { l.touch2 = false; l.EnableNoiseRemover = true; l.NoiseRemover = 60; l.EnableSmooth = false; l.sensivityX = 1; l.sensivityY = 1; }))
            {
                Vector2 free = new Vector2(0.5f, 0.5f);
                f.Touch(0, free, TouchPhase.Began);
                AssertNear(Vector3.zero, f.game.GetMouseAndroid(), "the touch begins");
                f.NextFrame();
                f.Touch(0, free, TouchPhase.Moved, new Vector2(10, 4));
                AssertNear(Vector3.zero, f.game.GetMouseAndroid(), "the first move after a began phase only stores its phase");
                f.NextFrame();
                f.Touch(0, free, TouchPhase.Moved, new Vector2(10, 4));
                AssertNear(new Vector3(-4 * 0.3f * 0.5f, 10 * 0.3f, 0), f.game.GetMouseAndroid(), "the next move turns");
                f.NextFrame();
                f.Touch(0, free, TouchPhase.Moved, new Vector2(100, 0));
                AssertNear(Vector3.zero, f.game.GetMouseAndroid(), "a jump of 100 pixels is noise");
                f.NextFrame();
                f.Touch(0, InputFixture.MoveStick, TouchPhase.Moved, new Vector2(10, 4));
                AssertNear(Vector3.zero, f.game.GetMouseAndroid(), "the move stick never turns the view");
            }
        }

        [Test]
        public void TheMouseLooksWithTheSensitivitiesTheScopeAndAOneOffOffset()
        {
            using (var f = new InputFixture(false, l => { l.sensivityX = 2; l.sensivityY = 3; }))
            {
                f.input.axes[Game.MouseXAxis] = 1;
                f.input.axes[Game.MouseYAxis] = 0.5f;
                AssertNear(Vector3.zero, f.game.GetMouse(), "an unlocked cursor");
                f.input.cursorLocked = true;
                AssertNear(new Vector3(-1.5f, 2, 0), f.game.GetMouse(), "locked");
                f.game.lookOffset = new Vector2(4, 1);
                AssertNear(new Vector3(-2.5f, 6, 0), f.game.GetMouse(), "with the offset");
                AssertNear(new Vector3(-1.5f, 2, 0), f.game.GetMouse(), "the offset is used once");
                var camera = f.match.Make("Camera").AddComponent<ObsCamera>();
                camera.scope = true;
                AssertNear(new Vector3(-1.5f, 2, 0) * 0.3f, f.game.GetMouse(), "zoomed");
                Bs._ObsCamera = null;
            }
        }

        [Test]
        public void FireStartsWithAClickInTheGameAndGoesDownForOneFrame()
        {
            using (var f = new InputFixture(false))
            {
                f.input.cursorLocked = true;
                f.input.buttonsHeld.Add(0);
                f.game.GatherInput();
                Assert.IsFalse(Bs.fireInput, "held since before the match's first click");
                f.input.buttonsDown.Add(0);
                var frames = new[] {new {fire = true, down = true}, new {fire = true, down = false}};
                foreach (var frame in frames)
                {
                    f.game.GatherInput();
                    Assert.AreEqual(frame.fire, Bs.fireInput);
                    Assert.AreEqual(frame.down, f.game.fireDown);
                    f.game.lastFire = Bs.fireInput;
                    f.NextFrame();
                }
            }
        }

        [Test]
        public void OnATouchDeviceTheFireButtonADoubleTapAndTheFireKeysFire()
        {
            var cases = new[] {
                new {what = "the fire button", touch = true, key = KeyCode.None, tapsAgo = -1f, fire = true},
                new {what = "right shift", touch = false, key = KeyCode.RightShift, tapsAgo = -1f, fire = true},
                new {what = "the fire key", touch = false, key = Game.FireKey, tapsAgo = -1f, fire = true},
                new {what = "a double tap 0.2 s ago", touch = false, key = KeyCode.None, tapsAgo = 0.2f, fire = true},
                new {what = "a double tap 0.4 s ago", touch = false, key = KeyCode.None, tapsAgo = 0.4f, fire = false},
                new {what = "nothing", touch = false, key = KeyCode.None, tapsAgo = -1f, fire = false},
            };
            foreach (var c in cases)
            {
                using (var f = new InputFixture(true))
                {
                    if (c.touch)
                        f.Touch(3, InputFixture.FireButton, TouchPhase.Stationary);
                    if (c.key != KeyCode.None)
                        f.input.Press(c.key);
                    if (c.tapsAgo >= 0)
                        f.game.doubleTapTime = Time.time - c.tapsAgo;
                    f.game.GatherInput();
                    Assert.AreEqual(c.fire, Bs.fireInput, c.what);
                }
            }
        }

        [Test]
        public void ASecondTapOffTheMoveStickWithinAThirdOfASecondIsADoubleTap()
        {
            using (var f = new InputFixture(true, l => l.ShootOnDoubleTouch = true))
            {
                f.Touch(0, new Vector2(0.5f, 0.5f), TouchPhase.Began);
                f.game.UpdateDoubleClick();
                Assert.IsTrue(Time.time - f.game.doubleTapTime > 0.3f, "the first tap");
                f.Clock(10.2, 0.02f);
                f.game.UpdateDoubleClick();
                Assert.AreEqual(Time.time, f.game.doubleTapTime, "the second tap");
                f.NextFrame();
                f.Clock(11, 0.02f);
                f.Touch(0, InputFixture.MoveStick, TouchPhase.Began);
                f.game.UpdateDoubleClick();
                f.Clock(11.1, 0.02f);
                f.game.UpdateDoubleClick();
                Assert.IsTrue(Time.time - f.game.doubleTapTime > 0.3f, "taps on the move stick");
            }
        }
    }
}
