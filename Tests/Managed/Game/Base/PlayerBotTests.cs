using System;
using Random = VektuEngine.Random;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The soldier bot's brain: where it aims, its bursts, the choice of its next destination,
    // the kamikaze's run and the rule that a soldier bot never holds the bomb.
    public class PlayerBotTests
    {
        static Player Bot(WeaponFixture f, string name, int actor, int team, Vector3 at)
        {
            Player bot = f.Soldier(f.Record(name, actor, team, true), actor, at);
            GameObject head = f.Make(name + " head");
            head.transform.parent = bot.transform;
            head.transform.localPosition = new Vector3(0, 1.6f, 0);
            bot.head = head.transform;
            return bot;
        }

        [Test]
        public void ABotAimsAtTheHeadUpToFiveUnitsAndAtTheBodyBeyond()
        {
            using (var f = new WeaponFixture())
            {
                Player bot = Bot(f, "bot", f.LocalActor, 1, Vector3.zero);
                foreach (float distance in new[] {4f, 6f})
                {
                    Player enemy = Bot(f, "enemy at " + distance, f.LocalActor, 2, new Vector3(0, 0, distance));
                    Vector3 expected = distance < 5 ? enemy.hpos : enemy.mpos;
                    Assert.AreEqual(expected, bot.BotAimPoint(enemy), "at " + distance);
                    Assert.AreNotEqual(enemy.hpos, enemy.mpos);
                }
            }
        }

        // The view closes ten times the frame time of the remaining angle each frame, and no
        // more than all of it in a long frame: a starved device's bot still comes to aim.
        [Test]
        public void TheViewTurnsTowardsTheLookByTenTimesTheFrameTimeOfTheRestAndNoFurther()
        {
            foreach (var c in new[] {new {frame = 0.05f, pitch = 10f, yaw = 45f}, new {frame = 1 / 3f, pitch = 20f, yaw = 90f}})
            {
                using (var f = new WeaponFixture())
                {
                    Player bot = Bot(f, "bot", f.LocalActor, 1, Vector3.zero);
                    bot.botLook = new Vector3(20, 90, 0);
                    bot.TurnToBotLook(c.frame);
                    Vector3 e = bot.cam.transform.eulerAngles;
                    CharacterFixture.Near(c.pitch, Mathf.DeltaAngle(0, e.x), 0.01f, "pitch after " + c.frame);
                    CharacterFixture.Near(c.yaw, Mathf.DeltaAngle(0, e.y), 0.01f, "yaw after " + c.frame);
                }
            }
        }

        // Fire for 0.5 s standing, then hold for 0 to 2 s, then fire again.
        [Test]
        public void ABotFiresInBurstsOfHalfASecondWithPausesOfUpToTwoSeconds()
        {
            using (var f = new WeaponFixture())
            {
                Player bot = Bot(f, "bot", f.LocalActor, 1, Vector3.zero);
                bot.gun = f.Weapon<Ak47>(bot);
                Random.seed = 7;
                var pauses = new List<float>();
                double t = 10;
                bot.botShootPause = (float)(100 + t);
                bool firing = false;
                double burstStart = 0, holdStart = 0;
                for (int frame = 0; frame < 2000; ++frame, t += 0.02)
                {
                    f.Clock(t);
                    bot.move = Vector3.forward;
                    bot.UpdateShootBot();
                    bool fires = bot.gun.wantButton;
                    if (fires)
                        Assert.AreEqual(Vector3.zero, bot.move, "it stands while firing");
                    else
                        Assert.AreEqual(Vector3.forward, bot.move, "it walks while it holds");
                    if (fires && !firing)
                    {
                        if (holdStart > 0)
                            pauses.Add((float)(t - holdStart));
                        burstStart = t;
                    }
                    if (!fires && firing)
                    {
                        holdStart = t;
                        CharacterFixture.Near(0.54f, (float)(t - burstStart), 0.03f, "the burst");
                    }
                    firing = fires;
                }
                Assert.IsTrue(pauses.Count > 10, "bursts " + pauses.Count);
                Assert.IsTrue(pauses.TrueForAll(p => p >= 0 && p <= 2.05f), string.Join(" ", pauses));
                Assert.IsTrue(pauses.Exists(p => p > 1) && pauses.Exists(p => p < 1), "pauses spread over 0 to 2 s");
            }
        }

        // In survival a bot chases whenever an enemy exists; otherwise it roams seven times in
        // ten, to one of the bot points, and chases a random enemy controlled here otherwise.
        [Test]
        public void ABotRoamsSevenTimesInTenAndAlwaysChasesInSurvival()
        {
            foreach (bool survival in new[] {false, true})
            {
                using (var f = new WeaponFixture(loader => loader.survival = survival))
                {
                    Player bot = Bot(f, "bot", f.LocalActor, 1, Vector3.zero);
                    Player enemy = Bot(f, "enemy", f.LocalActor, 2, new Vector3(5, 0, 5));
                    GameObject point = f.Make("bot point");
                    point.transform.position = new Vector3(-7, 0, 3);
                    f.game.botPoints = new[] {point};
                    Random.seed = 11;
                    int roams = 0, chases = 0;
                    for (int i = 0; i < 1000; ++i)
                    {
                        bot.lastPathTime = -100;
                        bot.navDestination = Vector3.zero;
                        bot.UpdatePath();
                        if (bot.navMeshAgentDestination == point.transform.position)
                            ++roams;
                        else if (bot.navMeshAgentDestination == enemy.pos)
                            ++chases;
                    }
                    Assert.AreEqual(1000, roams + chases, "survival " + survival);
                    if (survival)
                        Assert.AreEqual(1000, chases, "survival chases");
                    else
                        Assert.IsTrue(roams > 650 && roams < 750, "roams " + roams);
                }
            }
        }

        [Test]
        public void WithoutAnEnemyHereOrARoamPointTheDestinationStays()
        {
            using (var f = new WeaponFixture())
            {
                Player bot = Bot(f, "bot", f.LocalActor, 1, Vector3.zero);
                f.game.botPoints = new GameObject[0];
                f.game.shareds.Clear();
                bot.lastPathTime = -100;
                bot.navDestination = new Vector3(1, 2, 3);
                bot.UpdatePath();
                Assert.AreEqual(new Vector3(1, 2, 3), bot.navMeshAgentDestination);
            }
        }

        // Within 2.5 units of its enemy a kamikaze blows itself up; further away it runs on; it
        // never presses its fire button.
        [Test]
        public void AKamikazeExplodesWithinTheStopDistanceAndNeverFires()
        {
            foreach (float distance in new[] {2.4f, 2.6f})
            {
                using (var f = new WeaponFixture())
                using (new DamagePace())
                {
                    f.Clock(5);
                    Player kamikaze = Bot(f, "kamikaze", f.LocalActor, 1, Vector3.zero);
                    kamikaze.pv.kamikaze = true;
                    kamikaze.life = 50;
                    kamikaze.gun = f.Weapon<C4>(kamikaze);
                    Player enemy = Bot(f, "enemy", f.LocalActor, 2, new Vector3(0, 0, distance));
                    kamikaze.enemy = enemy;
                    for (int frame = 0; frame < 3; ++frame)
                    {
                        f.Clock(5 + frame * 0.02);
                        kamikaze.UpdateBot2();
                    }
                    Assert.AreEqual(distance < 2.5f, kamikaze.exploded, "at " + distance);
                    Assert.IsFalse(kamikaze.gun.wantButton, "no fire at " + distance);
                }
            }
        }

        // Every device: a soldier bot handed the bomb holds its rifle, a kamikaze the bomb; a
        // human keeps what it holds.
        [Test]
        public void ASoldierBotHandedTheBombHoldsItsRifleOnEveryDevice()
        {
            var cases = new[] {
                new {what = "a soldier bot here", bot = true, kamikaze = false, remote = false, holds = "rifle"},
                new {what = "a soldier bot elsewhere", bot = true, kamikaze = false, remote = true, holds = "rifle"},
                new {what = "a kamikaze elsewhere", bot = true, kamikaze = true, remote = true, holds = "bomb"},
                new {what = "a human", bot = false, kamikaze = false, remote = true, holds = "bomb"},
            };
            foreach (var c in cases)
            {
                using (var f = new WeaponFixture())
                {
                    int actor = c.remote ? f.LocalActor + 1 : f.LocalActor;
                    Player soldier = f.Soldier(f.Record("soldier", actor, 1, c.bot), actor, Vector3.zero);
                    soldier.pv.kamikaze = c.kamikaze;
                    Ak47 rifle = f.Weapon<Ak47>(soldier);
                    C4 bomb = f.Weapon<C4>(soldier);
                    rifle.gunIndex = 0;
                    bomb.gunIndex = 1;
                    soldier.guns = new GunBase[] {rifle, bomb};
                    soldier.tRifle = rifle;
                    soldier.c4 = bomb;
                    soldier.SelectGun(c.kamikaze ? 0 : 1);
                    soldier.UpdateOther();
                    Assert.AreEqual(c.holds == "rifle" ? (GunBase)rifle : bomb, soldier.gun, c.what);
                }
            }
        }
    }
}
