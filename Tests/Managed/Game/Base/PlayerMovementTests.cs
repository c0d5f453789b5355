using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    // The soldier's movement tick, its look and turning, its stance, jumps, landings and falls,
    // and the moves the map gives it: teleports, jump pads and damage zones.
    public class PlayerMovementTests
    {
        static void Near(float expected, float actual, string what, float tolerance = 1e-3f)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) < tolerance, what + ": expected " + expected + ", got " + actual);
        }

        static float Ticks(Player soldier, int ticks, Vector3 wish)
        {
            for (int i = 0; i < ticks; ++i)
            {
                soldier.move = wish;
                soldier.FixedUpdate2();
            }
            return soldier.vel.magnitude;
        }

        [Test]
        public void EachStanceAcceleratesAtItsRateAndSettlesAtThirteenTimesIt()
        {
            var cases = new[] {
                new {what = "on the ground", crouch = false, walk = false, air = false, hit = false, a = 0.65f, steady = 8.636f},
                new {what = "crouched", crouch = true, walk = false, air = false, hit = false, a = 0.3f, steady = 3.986f},
                new {what = "walking", crouch = false, walk = true, air = false, hit = false, a = 0.3f, steady = 3.986f},
                new {what = "in the air", crouch = false, walk = false, air = true, hit = false, a = 0.4f, steady = 5.314f},
                new {what = "just hit", crouch = true, walk = false, air = false, hit = true, a = 0.1625f, steady = 0f},
            };
            foreach (var c in cases)
            {
                using (var f = new SoldierFixture())
                {
                    Player soldier = f.soldier;
                    soldier.crouch = c.crouch;
                    soldier.stref = c.walk;
                    if (c.air)
                        soldier.groundTime = Time.time - 1;
                    if (c.hit)
                        soldier.hitTime = Time.time - 0.1f;
                    Near(c.a, soldier.Acceleration, c.what);
                    Near(c.a * 0.93f, Ticks(soldier, 1, Vector3.forward), c.what + ": a standstill starts");
                    if (c.steady > 0)
                        Near(c.steady, Ticks(soldier, 300, Vector3.forward), c.what + ": the steady speed", 0.01f);
                }
            }
        }

        [Test]
        public void WithoutInputTheSpeedDecaysAndStopsBelowTheStopSpeedUnlessJustHit()
        {
            using (var f = new SoldierFixture())
            {
                Player soldier = f.soldier;
                soldier.vel = new Vector3(0, 0, 8);
                Near(8 * 0.93f, Ticks(soldier, 1, Vector3.zero), "one tick");
                soldier.vel = new Vector3(0, 0, 0.75f);
                Assert.AreEqual(0f, Ticks(soldier, 1, Vector3.zero), "0.70 is below the stop speed");
                soldier.vel = new Vector3(0, 0, 0.75f);
                soldier.hitTime = Time.time - 0.1f;
                Near(0.75f * 0.93f, Ticks(soldier, 1, Vector3.zero), "hit 0.1 s ago");
                soldier.move = Vector3.forward;
                soldier.FixedUpdate2();
                Near(0.78f, soldier.move.magnitude, "the wish fades");
            }
        }

        [Test]
        public void TheViewTurnsTheBodyOnlyBeyondItsLimits()
        {
            var cases = new[] {
                new {view = 70f, body = 5f},
                new {view = 60f, body = 0f},
                new {view = -90f, body = 0f},
                new {view = -100f, body = -5f},
            };
            foreach (var c in cases)
            {
                using (var f = new SoldierFixture())
                {
                    f.soldier.Rotate(c.view);
                    Near(c.view, Mathf.DeltaAngle(0, f.view.roty), "the view by " + c.view);
                    Near(c.body, Mathf.DeltaAngle(0, f.model.roty), "the body for a view turn of " + c.view);
                }
            }
        }

        [Test]
        public void ThePitchStopsAtEightyFiveEitherWay()
        {
            using (var f = new SoldierFixture())
            {
                f.soldier.UpdateView(new Vector3(-200, 30, 0), false);
                Near(-85, Mathf.DeltaAngle(0, f.soldier.CamRotX), "up");
                Near(30, Mathf.DeltaAngle(0, f.view.roty), "the yaw");
                f.soldier.UpdateView(new Vector3(100, 0, 0), false);
                Near(15, Mathf.DeltaAngle(0, f.soldier.CamRotX), "back down");
                f.soldier.UpdateView(new Vector3(100, 0, 0), false);
                Near(85, Mathf.DeltaAngle(0, f.soldier.CamRotX), "down");
            }
        }

        [Test]
        public void AnyOfTheFiveHeadRaysKeepsACrouchedSoldierDown()
        {
            var cases = new[] {
                new {what = "open sky", table = Vector3.zero, blocked = false},
                new {what = "a table overhead", table = new Vector3(0, 1.9f, 0), blocked = true},
                new {what = "a shelf in front", table = new Vector3(0, 1.9f, 0.5f), blocked = true},
                new {what = "a shelf to the left", table = new Vector3(-0.5f, 1.9f, 0), blocked = true},
            };
            foreach (var c in cases)
            {
                using (var f = new SoldierFixture())
                {
                    if (c.table != Vector3.zero)
                    {
                        GameObject table = f.input.match.Make("Table");
                        table.transform.position = c.table;
                        table.AddComponent<BoxCollider>().size = new Vector3(0.3f, 0.1f, 0.3f);
                    }
                    f.soldier.crouch = true;
                    f.soldier.crouchToggle = false;
                    Assert.AreEqual(c.blocked, f.soldier.HeadBlocked(), c.what);
                    f.soldier.UpdateInput();
                    Assert.AreEqual(c.blocked, f.soldier.crouch, c.what + ": crouched after the release");
                }
            }
        }

        [Test]
        public void ALowCeilingMakesAStandingSoldierCrouch()
        {
            using (var f = new SoldierFixture())
            {
                GameObject ceiling = f.input.match.Make("Ceiling");
                ceiling.transform.position = new Vector3(0, 1.9f, 0);
                ceiling.AddComponent<BoxCollider>().size = new Vector3(4, 0.1f, 4);
                f.soldier.UpdateInput();
                Assert.IsTrue(f.soldier.crouch);
            }
        }

        [Test]
        public void JumpWhileCrouchedStandsUpInstead()
        {
            var cases = new[] {new {crouched = true, jumps = false}, new {crouched = false, jumps = true}};
            foreach (var c in cases)
            {
                using (var f = new SoldierFixture())
                {
                    Player soldier = f.soldier;
                    soldier.crouch = c.crouched;
                    soldier.crouchToggle = c.crouched;
                    soldier.vel = new Vector3(0, 0, 4);
                    f.input.input.Press(KeyCode.Space);
                    soldier.UpdateInput();
                    Assert.IsFalse(soldier.crouchToggle, "crouched " + c.crouched + ": no crouch wanted");
                    Near(c.jumps ? 6 : 4, soldier.vel.magnitude, "crouched " + c.crouched + ": a running jump carries farther");
                }
            }
        }

        [Test]
        public void FallsHurtFromTenUnitsASecondAndLandingsSlowLikeAHit()
        {
            var cases = new[] {
                new {fall = -10f, soft = false, damage = 0, landed = true},
                new {fall = -10.5f, soft = false, damage = 31, landed = true},
                new {fall = -12f, soft = true, damage = 0, landed = true},
                new {fall = -8f, soft = false, damage = 0, landed = true},
                new {fall = -6f, soft = false, damage = 0, landed = false},
            };
            foreach (var c in cases)
            {
                using (var f = new SoldierFixture())
                {
                    Player soldier = f.soldier;
                    soldier.life = 100;
                    soldier.vel = new Vector3(0, 0, 3);
                    soldier.Land(c.fall, c.soft);
                    string what = "a fall at " + c.fall + (c.soft ? " on a soft floor" : "");
                    Assert.AreEqual(100 - c.damage, soldier.life, what);
                    Assert.AreEqual(c.damage > 0 ? 0f : 3f, soldier.vel.magnitude, what + ": the run");
                    Assert.AreEqual(c.landed, soldier.hitTime == Time.time, what + ": slowed like a hit");
                }
            }
        }

        [Test]
        public void ARemoteCopyClosesAThirdOfItsAngleAtThirtyFramesASecond()
        {
            using (var f = new SoldierFixture(ParleyNetwork.player.ID + 1))
            {
                Assert.IsFalse(f.soldier.IsMine);
                f.input.Clock(10, 1f / 30);
                f.soldier.syncPitch = 30;
                f.soldier.syncYaw = 60;
                f.soldier.UpdateRotation();
                Near(10, Mathf.DeltaAngle(0, f.soldier.CamRotX), "the pitch");
                Near(20, Mathf.DeltaAngle(0, f.view.roty), "the yaw");
            }
        }

        [Test]
        public void AJumpPadLaunchOutlastsTheGroundForASecond()
        {
            using (var f = new SoldierFixture())
            {
                Player soldier = f.soldier;
                soldier.controller.Move(Vector3.down * 2);
                Assert.IsTrue(soldier.controller.isGrounded, "on the ground");
                Vector3 start = soldier.transform.position;
                soldier.vel = new Vector3(3, 0, 0);
                soldier.Jumper(new Vector3(0, 10, 0));
                Assert.AreEqual(Vector3.zero, soldier.vel);
                Near(0.4f, soldier.transform.position.y - start.y, "lifted off the pad");
                soldier.controller.Move(Vector3.down * 2);
                f.input.Clock(Time.time + 0.5, 0.02f);
                soldier.UpdateFzx();
                Assert.AreEqual(new Vector3(0, 10, 0), soldier.fallVel, "grounded half a second later");
                soldier.controller.Move(Vector3.down * 2);
                f.input.Clock(Time.time + 0.6, 0.02f);
                if (soldier.controller.isGrounded)
                {
                    soldier.UpdateFzx();
                    Assert.AreEqual(Vector3.zero, soldier.fallVel, "grounded after the second");
                }
            }
        }

        [Test]
        public void TheMapsTeleportsPadsAndZonesMoveAndHurtTheSoldier()
        {
            using (var f = new SoldierFixture())
            {
                Player soldier = f.soldier;
                Game game = f.game;
                GameObject entry = Tagged(f, "gate", soldier.transform.position + new Vector3(0.5f, 0, 0));
                GameObject exit = Tagged(f, "gate", new Vector3(20, 1, 20));
                game.tagged1 = new[] {entry};
                game.tagged2 = new[] {Tagged(f, "other", new Vector3(-20, 1, 0)), exit};
                soldier.UpdateInput();
                Assert.AreEqual(new Vector3(20, 1.2f, 20), soldier.transform.position, "through the gate");
                game.tagged1 = game.tagged2 = null;
                GameObject pad = Tagged(f, "pad", soldier.transform.position + new Vector3(0, 0, 1));
                pad.transform.localScale = new Vector3(1, 1, 2);
                game.tagged3 = new[] {pad};
                soldier.controller.Move(Vector3.down * 2);
                soldier.UpdateInput();
                Assert.AreEqual(new Vector3(0, 0, 20), soldier.fallVel, "launched along the pad at 10 times its length");
            }
        }

        static GameObject Tagged(SoldierFixture f, string name, Vector3 at)
        {
            GameObject tagged = f.input.match.Make(name);
            tagged.transform.position = at;
            return tagged;
        }

        [Test]
        public void AZonesNameIsItsDamageAndAnyOtherNameDealsTwentyFive()
        {
            var cases = new[] {new {name = "40", damage = 40}, new {name = "lava", damage = 25}, new {name = "0", damage = 25}};
            foreach (var c in cases)
                Assert.AreEqual(c.damage, Player.ZoneDamage(c.name), c.name);
        }
    }
}
