using System.Linq;
using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    public class KamikazeTests
    {
        const float At = 20;

        static Player Kamikaze(SoldierFixture f)
        {
            Player kamikaze = PlayerGearTests.Mate(f, "kamikaze", 1, At, true);
            kamikaze.pv.kamikaze = true;
            kamikaze.life = 50;
            return kamikaze;
        }

        [Test]
        public void TheExplosionHurtsBotsWithinSevenAndHumansWithinThreeTeamMatesToo()
        {
            using (SoldierFixture f = PlayerGearTests.Soldier())
            using (new DamagePace())
            {
                Player kamikaze = Kamikaze(f);
                var cases = new[] {
                    new {name = "bot at 6.5", bot = true, team = 2, distance = 6.5f, hurt = true},
                    new {name = "bot at 7.5", bot = true, team = 2, distance = 7.5f, hurt = false},
                    new {name = "mate bot at 3", bot = true, team = 1, distance = -3f, hurt = true},
                    new {name = "human at 2.5", bot = false, team = 2, distance = 2.5f, hurt = true},
                    new {name = "human at 3.5", bot = false, team = 2, distance = -3.5f, hurt = false},
                };
                Player[] others = cases.Select(c => PlayerGearTests.Mate(f, c.name, c.team, At + c.distance, c.bot)).ToArray();
                foreach (Player other in others)
                    other.life = 300;
                kamikaze.RPCSetLife(-60, f.record.ViewID);
                Assert.IsTrue(kamikaze.exploded);
                for (int i = 0; i < cases.Length; ++i)
                    Assert.AreEqual(cases[i].hurt ? 100 : 300, others[i].life, cases[i].name);
                Assert.AreEqual(100, f.soldier.life, "the soldier far away");
            }
        }

        [Test]
        public void AHeadShotKillsAKamikazeWithoutAnExplosion()
        {
            var cases = new[] {
                new {what = "head shot", delta = Shared.HeadShotDamage, explodes = false},
                new {what = "grenade to 0", delta = -50, explodes = true},
                new {what = "wound", delta = -49, explodes = false},
            };
            foreach (var c in cases)
            {
                using (SoldierFixture f = PlayerGearTests.Soldier())
                {
                    Player kamikaze = Kamikaze(f);
                    kamikaze.RPCSetLife(c.delta, f.record.ViewID);
                    Assert.AreEqual(c.explodes, kamikaze.exploded, c.what);
                    Assert.AreEqual(c.explodes, kamikaze.explosionShown, c.what + ": shown");
                }
            }
        }

        [Test]
        public void TheGuardTakesOneExplosionOfAKamikazeOnly()
        {
            using (SoldierFixture f = PlayerGearTests.Soldier())
            {
                Player kamikaze = Kamikaze(f);
                int owner = ParleyNetwork.player.ID;
                Assert.IsNull(RemoteCallRules.Check(kamikaze, "Explode", new object[0], owner), "the first");
                Assert.IsNotNull(RemoteCallRules.Check(kamikaze, "Explode", new object[0], owner + 1), "from another player");
                kamikaze.Explode();
                Assert.IsNotNull(RemoteCallRules.Check(kamikaze, "Explode", new object[0], owner), "a second");
            }
        }
    }
}
