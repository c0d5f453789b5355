using System;
using System.Linq;
using System.Threading;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    public class PlayerGearTests
    {
        internal static SoldierFixture Soldier()
        {
            foreach (Type type in new[] {typeof(GunBase), typeof(C4), typeof(Bomb), typeof(HealthPack)})
                BaseProbe.RegisterRuntimeScript(type);
            var f = new SoldierFixture();
            f.Clock(10);
            return f;
        }

        static GunBase Weapon(SoldierFixture f, string name, int index, int key, int rounds)
        {
            GameObject holder = f.input.match.Make(name);
            holder.transform.parent = f.soldier.transform;
            GunBase weapon = holder.AddComponent<GunBase>();
            weapon.gunIndex = index;
            weapon.keyGroup = key;
            weapon.bullets = rounds;
            weapon.spareBullets = 0;
            return weapon;
        }

        // The camera hides every first-person model each frame; then the observed soldier shows its
        // current weapon's first-person model in first person only, and the one on its body
        // otherwise; a soldier the camera does not watch carries its weapon on the body.
        [Test]
        public void TheFirstPersonModelShowsOnlyInTheWatchedSoldiersFirstPersonView()
        {
            var cases = new[] {
                new {observed = true, thirdPerson = false, firstPerson = true, body = false},
                new {observed = true, thirdPerson = true, firstPerson = false, body = true},
                new {observed = false, thirdPerson = false, firstPerson = false, body = true},
            };
            foreach (var c in cases)
                using (SoldierFixture f = Soldier())
                {
                    ObsCamera camera = f.input.match.Make("Camera").AddComponent<ObsCamera>();
                    GunBase rifle = Weapon(f, "Rifle", 0, 1, 30);
                    GameObject hands = f.input.match.Make("Rifle hands");
                    hands.transform.parent = camera.transform;
                    Renderer firstPerson = hands.AddComponent<SkinnedMeshRenderer>();
                    rifle.hands = hands.transform;
                    rifle.Awake2();
                    GameObject carried = f.input.match.Make("Rifle on body");
                    carried.transform.parent = f.soldier.transform;
                    Renderer body = carried.AddComponent<MeshRenderer>();
                    rifle.tpRenderers = new[] {body};
                    f.soldier.guns = new[] {rifle};
                    f.soldier.gun = rifle;
                    f.soldier.visible = true;
                    camera.fpRenderers = camera.FindRendereds(camera.transform).ToArray();
                    camera.thirdPerson = c.thirdPerson;
                    string view = c.observed + " " + c.thirdPerson;
                    camera.Update();
                    Assert.IsFalse(firstPerson.enabled, view + ": the camera hides it");
                    // The camera watches the local soldier; another is watched by none.
                    f.soldier.observed = c.observed;
                    f.soldier.LateUpdate();
                    Assert.AreEqual(c.firstPerson, firstPerson.enabled, view + ": first-person model");
                    Assert.AreEqual(c.body, body.enabled, view + ": model on the body");
                }
        }

        static C4 Bomb(SoldierFixture f, string name)
        {
            C4 c4 = Weapon(f, name, 0, 5, 0).gameObject.AddComponent<C4>();
            c4.bullets = 0;
            return c4;
        }

        static GunBase[] Arm(SoldierFixture f, int[] rounds)
        {
            f.soldier.guns = rounds.Select((r, i) => Weapon(f, "gun " + (char)('A' + i), i, i + 1, r)).ToArray();
            return f.soldier.guns;
        }

        // Another soldier of the local player, at a distance from the fixture's soldier.
        internal static Player Mate(SoldierFixture f, string name, int team, float distance, bool bot = false)
        {
            int actor = ParleyNetwork.player.ID;
            PlayerView record = f.input.match.Record(name, actor);
            record.team = team;
            record.bot = bot;
            GameObject holder = f.input.match.Make(name + " soldier");
            holder.transform.position = f.soldier.transform.position + new Vector3(distance, 0, 0);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 3 + f.game.shareds.Count, null);
            holder.AddComponent<CharacterController>();
            Player mate = holder.AddComponent<Player>();
            mate.pv = record;
            record.pl = mate;
            mate.enabled = true;
            if (!f.game.shareds.Contains(mate))
                f.game.shareds.Add(mate);
            return mate;
        }

        [Test]
        public void NextAndPreviousSkipWeaponsWithoutRoundsAndWrapRound()
        {
            var cases = new[] {
                new {rounds = new[] {0, 5, 0, 5}, next = 3, prev = 3},
                new {rounds = new[] {0, 5, 0, 0}, next = 1, prev = 1},
                new {rounds = new[] {5, 5, 5, 5}, next = 2, prev = 0},
            };
            foreach (var c in cases)
            {
                foreach (bool forward in new[] {true, false})
                {
                    using (SoldierFixture f = Soldier())
                    {
                        GunBase[] guns = Arm(f, c.rounds);
                        f.soldier.SelectGun(1);
                        if (forward)
                            f.soldier.NextGun();
                        else
                            f.soldier.PrevGun();
                        int expected = forward ? c.next : c.prev;
                        string what = string.Join(",", c.rounds.Select(r => r.ToString()).ToArray()) + (forward ? " next" : " previous");
                        Assert.AreEqual(expected, f.soldier.gun.gunIndex, what);
                        for (int i = 0; i < guns.Length; ++i)
                        {
                            Assert.AreEqual(i == expected, guns[i].gameObject.active, what + ": weapon " + i + " shown");
                            Assert.AreEqual(c.rounds[i], guns[i].bullets, what + ": weapon " + i + " keeps its rounds");
                        }
                    }
                }
            }
        }

        [Test]
        public void AKeySelectsItsWeaponOnlyWhileItHasRounds()
        {
            using (SoldierFixture f = Soldier())
            {
                GunBase[] guns = Arm(f, new[] {5, 0, 5});
                f.soldier.FindGun(3);
                Assert.AreEqual(guns[2], f.soldier.gun);
                f.soldier.FindGun(2);
                Assert.AreEqual(guns[2], f.soldier.gun, "an empty weapon's key changes nothing");
                f.soldier.FindGun(9);
                Assert.AreEqual(guns[2], f.soldier.gun, "a key without a weapon changes nothing");
            }
        }

        // A round's start may destroy a soldier before its set-up comes due on the match's timer.
        [Test]
        public void ASetUpDueAfterTheSoldierIsDestroyedIsDropped()
        {
            using (SoldierFixture f = Soldier())
            {
                f.soldier.Start();
                int scheduled = f.game.timer.Count;
                VektuEngine.Object.DestroyImmediate(f.soldier.gameObject);
                Thread.Sleep(150);
                string console = BaseProbe.Console(() => f.game.timer.Update());
                Assert.AreEqual(scheduled - 1, f.game.timer.Count, "the set-up leaves the schedule");
                Assert.IsFalse(console.Contains("Exception"), console);
            }
        }

        [Test]
        public void TheSetUpArmsTheTeamsRifleAndThePistolAndDrawsKeyOne()
        {
            foreach (int team in new[] {1, 2})
            {
                using (SoldierFixture f = Soldier())
                {
                    f.record.team = team;
                    GunBase[] guns = Arm(f, new[] {0, 0, 0});
                    Player s = f.soldier;
                    s.tRifle = guns[0];
                    s.ctRifle = guns[1];
                    s.pistol = guns[2];
                    guns[0].keyGroup = guns[1].keyGroup = 1;
                    guns[2].keyGroup = 2;
                    s.SetupByTeam();
                    GunBase rifle = team == 1 ? guns[0] : guns[1];
                    GunBase other = team == 1 ? guns[1] : guns[0];
                    Assert.AreEqual(30, rifle.bullets, team + ": rifle");
                    Assert.AreEqual(30, rifle.spareBullets, team + ": rifle's spare");
                    Assert.AreEqual(0, other.bullets, team + ": the other team's rifle");
                    Assert.AreEqual(7, guns[2].bullets, team + ": pistol");
                    Assert.AreEqual(7, guns[2].spareBullets, team + ": pistol's spare");
                    Assert.AreEqual(rifle, s.gun, team + ": key 1 is drawn");
                    Assert.IsTrue(s.cull, team + ": the cull starts");
                }
            }
        }

        [Test]
        public void AMedkitIsTakenUpTo75HealthWhileHealthIsLimited()
        {
            var cases = new[] {
                new {life = 76, limit = true, after = 76, taken = false},
                new {life = 75, limit = true, after = 100, taken = true},
                new {life = 90, limit = false, after = 115, taken = true},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = Soldier())
                {
                    f.input.match.loader.survival = true;
                    f.game.limitHealth = c.limit;
                    GameObject pack = f.input.match.Make("medkit");
                    pack.transform.position = f.soldier.transform.position + new Vector3(0.5f, 0, 0);
                    HealthPack medkit = pack.AddComponent<HealthPack>();
                    if (!f.game.healthPacks.Contains(medkit))
                        f.game.healthPacks.Add(medkit);
                    f.soldier.life = c.life;
                    f.soldier.UpdateCamping();
                    Assert.AreEqual(c.after, f.soldier.life, c.life + " limited " + c.limit);
                    Assert.AreEqual(c.taken, !f.game.healthPacks.Contains(medkit), c.life + " limited " + c.limit + ": taken");
                }
            }
        }

        [Test]
        public void HealingAWoundedMateTakesJustOverASecondOfHoldingAndAHitRestartsIt()
        {
            var cases = new[] {
                new {what = "at 99", team = 2, life = 99, bot = false, distance = 1f, heals = false},
                new {what = "at 98", team = 2, life = 98, bot = false, distance = 1f, heals = true},
                new {what = "at 50", team = 2, life = 50, bot = false, distance = 1f, heals = true},
                new {what = "a bot", team = 2, life = 50, bot = true, distance = 1f, heals = false},
                new {what = "too far", team = 2, life = 50, bot = false, distance = 3.5f, heals = false},
                new {what = "an enemy", team = 1, life = 50, bot = false, distance = 1f, heals = false},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = Soldier())
                {
                    f.game.enableHealing = true;
                    Player mate = Mate(f, "mate", c.team, c.distance, c.bot);
                    mate.life = c.life;
                    f.soldier.aimed = mate;
                    f.input.input.held.Add(KeyCode.E);
                    f.Clock(10);
                    f.soldier.UpdateHeal();
                    f.Clock(10.9);
                    f.soldier.UpdateHeal();
                    Assert.AreEqual(c.life, mate.life, c.what + ": not before a second");
                    f.Clock(11.05);
                    f.soldier.UpdateHeal();
                    Assert.AreEqual(c.heals ? 100 : c.life, mate.life, c.what);
                }
            }
            using (SoldierFixture f = Soldier())
            {
                f.game.enableHealing = true;
                Player mate = Mate(f, "mate", 2, 1);
                mate.life = 50;
                f.soldier.aimed = mate;
                f.input.input.held.Add(KeyCode.E);
                f.Clock(10);
                f.soldier.UpdateHeal();
                f.Clock(10.6);
                f.soldier.hitTime = 10.5f;
                f.soldier.UpdateHeal();
                Assert.AreEqual(0f, f.soldier.healStart, "the hit interrupts");
                f.Clock(11.05);
                f.soldier.UpdateHeal();
                Assert.AreEqual(50, mate.life, "the hold starts again after the hit");
            }
        }

        static Bomb Planted(SoldierFixture f, float distance)
        {
            GameObject holder = f.input.match.Make("bomb");
            holder.transform.position = f.soldier.transform.position + new Vector3(distance, 0, 0);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(ParleyNetwork.player.ID * ParleyNetwork.MaxViewIds + 40, null);
            Bomb bomb = holder.AddComponent<Bomb>();
            if (!f.game.bombs.Contains(bomb))
                f.game.bombs.Add(bomb);
            return bomb;
        }

        [Test]
        public void DefusingTakesFiveSecondsOfHoldingBesideTheBomb()
        {
            var cases = new[] {
                new {what = "held", touch = false, held = true, hitAt = 0.0, defused = true},
                new {what = "released", touch = false, held = false, hitAt = 0.0, defused = false},
                new {what = "touch, standing", touch = true, held = false, hitAt = 0.0, defused = true},
                new {what = "touch, hit at 14", touch = true, held = false, hitAt = 14.0, defused = false},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = Soldier())
                {
                    f.input.match.loader.android = c.touch;
                    if (c.held)
                        f.input.input.held.Add(KeyCode.E);
                    f.soldier.UpdateC4();
                    Planted(f, 0.5f);
                    for (double t = 10; t <= 15.3; t += 0.1)
                    {
                        f.Clock(t);
                        if (c.hitAt > 0 && Math.Abs(t - c.hitAt) < 0.05)
                            f.soldier.hitTime = (float)t;
                        f.soldier.UpdateC4();
                        if (t < 14.95)
                            Assert.IsFalse(f.game.bombDefused, c.what + ": not before 5 s, at " + t);
                    }
                    Assert.AreEqual(c.defused, f.game.bombDefused, c.what);
                }
            }
        }

        [Test]
        public void TheBombGoesToALivingSoldierOfTeamOneAndOnWhenItsCarrierDies()
        {
            using (SoldierFixture f = Soldier())
            {
                f.record.team = 1;
                f.soldier.c4 = Bomb(f, "c4");
                Player dead = Mate(f, "dead", 1, 5);
                dead.enabled = false;
                Player blue = Mate(f, "blue", 2, 5);
                blue.c4 = Bomb(f, "blue c4");
                if (!f.game.shareds.Contains(f.soldier))
                    f.game.shareds.Add(f.soldier);
                string console = BaseProbe.Console(f.game.GiveBomb);
                Assert.AreEqual(1, f.soldier.c4.bullets, "the only living soldier of team 1");
                Assert.AreEqual(0, blue.c4.bullets, "team 2 gets none");
                Assert.IsTrue(console.Contains("Bomb: \"soldier\" carries the bomb"), console);
                Player heir = Mate(f, "heir", 1, 5);
                heir.c4 = Bomb(f, "heir c4");
                f.soldier.Die();
                Assert.AreEqual(0, f.soldier.c4.bullets, "the dead carrier has none");
                Assert.AreEqual(1, heir.c4.bullets, "the living mate takes it");
                heir.enabled = false;
                console = BaseProbe.Console(f.game.GiveBomb);
                Assert.IsTrue(console.Contains(GameNames.Texts.NoBombCarrier), console);
            }
        }

        [Test]
        public void TheAimAssistTurnsTowardsAnEnemyUnderTheCrosshairOnly()
        {
            var cases = new[] {
                new {what = "under the crosshair", x = 1f, visible = true, nudged = true},
                new {what = "beside it", x = 3f, visible = true, nudged = false},
                new {what = "unseen", x = 1f, visible = false, nudged = false},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = Soldier())
                {
                    GameObject rig = f.input.match.Make("Rig");
                    rig.transform.position = new Vector3(0, 1.5f, 0);
                    rig.tag = GameNames.Tags.MainCamera;
                    Camera eye = rig.AddComponent<Camera>();
                    ObsCamera obs = rig.AddComponent<ObsCamera>();
                    obs.crosshairCenter = new Vector3(eye.pixelWidth / 2f, eye.pixelHeight / 2f, 0);
                    Bs._ObsCamera = obs;
                    Arm(f, new[] {5});
                    f.soldier.SelectGun(0);
                    f.soldier.gun.wantButton = true;
                    Player foe = Mate(f, "foe", 1, 0);
                    foe.transform.position = new Vector3(c.x, 1.5f, 10);
                    foe.visible = c.visible;
                    Bs.mouseInput = Vector3.zero;
                    f.soldier.UpdateAimBot();
                    Assert.IsFalse(f.soldier.gun.wantButton, c.what + ": the frame's input sets the fire again");
                    // The yaw to the enemy, a fiftieth of a second, aim 5, 15 units at least.
                    float expected = c.nudged ? (float)(System.Math.Atan2(c.x, 10) * 180 / System.Math.PI) * 0.02f * 5 * 2 / 15 * 10 : 0;
                    CharacterFixture.Near(expected, Bs.mouseInput.y, 0.01f, c.what);
                    Assert.AreEqual(0f, Bs.mouseInput.x, c.what + ": the pitch stays");
                    Bs.mouseInput = Vector3.zero;
                }
            }
        }

        // A copy of a soldier whose set-up has not run yet, which may not know its team either,
        // takes the owner's choice of a weapon a set-up arms, and no other; once set up, only
        // weapons with rounds.
        [Test]
        public void TheGuardTakesTheChoiceOfAWeaponTheSetupArmsBeforeTheCopyIsSetUp()
        {
            using (SoldierFixture f = Soldier())
            {
                GunBase[] guns = Arm(f, new[] {0, 0, 0, 0, 3});
                f.soldier.ctRifle = guns[0];
                f.soldier.tRifle = guns[1];
                f.soldier.pistol = guns[2];
                int owner = ParleyNetwork.player.ID;
                var cases = new[] {
                    new {setUp = false, index = 0, passes = true},
                    new {setUp = false, index = 1, passes = true},
                    new {setUp = false, index = 2, passes = true},
                    new {setUp = false, index = 3, passes = false},
                    new {setUp = false, index = 4, passes = true},
                    new {setUp = true, index = 1, passes = false},
                    new {setUp = true, index = 4, passes = true},
                };
                foreach (var c in cases)
                {
                    f.soldier.setUp = c.setUp;
                    string what = "weapon " + c.index + (c.setUp ? ", set up" : "");
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(f.soldier, "SelectGun", new object[] {c.index}, owner) == null, what);
                }
            }
        }

        [Test]
        public void TheGuardTakesTheGearsCallsFromTheOwnerAndTheBombFromTheMaster()
        {
            using (SoldierFixture f = Soldier())
            {
                Arm(f, new[] {5, 0});
                int owner = ParleyNetwork.player.ID;
                var cases = new[] {
                    new {method = "SelectGun", args = new object[] {0}, sender = owner, passes = true},
                    new {method = "SelectGun", args = new object[] {1}, sender = owner, passes = false},
                    new {method = "SelectGun", args = new object[] {2}, sender = owner, passes = false},
                    new {method = "SelectGun", args = new object[] {-1}, sender = owner, passes = false},
                    new {method = "SelectGun", args = new object[] {0}, sender = owner + 1, passes = false},
                    new {method = "SetFlashLight", args = new object[] {true}, sender = owner, passes = true},
                    new {method = "SetFlashLight", args = new object[] {true}, sender = owner + 1, passes = false},
                    new {method = "PlayHealSound", args = new object[0], sender = owner, passes = true},
                    new {method = "PlayHealSound", args = new object[0], sender = owner + 1, passes = false},
                    new {method = "AddBomb", args = new object[0], sender = owner, passes = true},
                    new {method = "AddBomb", args = new object[0], sender = owner + 1, passes = false},
                    new {method = "Explode", args = new object[0], sender = owner, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(f.soldier, c.method, c.args, c.sender) == null,
                                    c.method + "(" + string.Join(", ", c.args.Select(a => a.ToString()).ToArray()) + ") from " + c.sender);
            }
        }
    }
}
