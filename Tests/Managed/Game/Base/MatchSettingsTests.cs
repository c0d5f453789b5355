using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The match settings' targets and their guard: stored as sent by the master, the score
    // limit, the map scale and every other sender or bad argument refused.
    public class MatchSettingsTests
    {
        [Test]
        public void TheScoreLimitClearsBothScoresAboveItsModesLimit()
        {
            var cases = new[] {
                new {teamDeathMatch = false, score = 10, expected = 10},
                new {teamDeathMatch = false, score = 11, expected = 0},
                new {teamDeathMatch = true, score = 100, expected = 100},
                new {teamDeathMatch = true, score = 101, expected = 0},
            };
            foreach (var c in cases)
            {
                using (var match = new MatchFixture(l => l.teamDeathMatch = c.teamDeathMatch))
                {
                    match.game.SetTScore(4);
                    match.game.SetCTScore(c.score);
                    string what = "score " + c.score + (c.teamDeathMatch ? " in team deathmatch" : "");
                    Assert.AreEqual(c.expected, match.game.ctScore, what);
                    Assert.AreEqual(c.expected == 0 ? 0 : 4, match.game.tScore, what);
                }
            }
        }

        [Test]
        public void AMapScaleOfOneChangesNothingAndAnyOtherHidesTheHostages()
        {
            using (var match = new MatchFixture())
            {
                GameObject hostage = match.Make("Hostage");
                match.game.hostages.Add(hostage.AddComponent<Hostage>());
                match.game.SetMapScale(1);
                Assert.IsTrue(hostage.active);
                Assert.AreEqual(1f, match.game.mapScale);
                match.game.navOk = true;
                match.game.SetMapScale(2);
                Assert.IsFalse(hostage.active);
                Assert.AreEqual(2f, match.game.mapScale);
                Assert.AreEqual(new Vector3(2, 2, 2), match.game.level.localScale);
                Assert.IsFalse(match.game.navOk);
            }
        }

        [Test]
        public void TheSettingsTargetsStoreWhatTheyAreSent()
        {
            using (var match = new MatchFixture())
            {
                Game game = match.game;
                game.SetPlayerHealth(150);
                game.EnableShootThroughWalls(true);
                game.SetGameSettings3(6, 30, 0.6f);
                game.EnableSurvival(true);
                game.SetMatrix(true);
                Assert.AreEqual(150f, game.playerHealth);
                Assert.IsTrue(game.shootThroughWalls);
                Assert.AreEqual(6f, match.loader.roundMinutes);
                Assert.AreEqual(30f, game.roundTime);
                Assert.AreEqual(1f, game.timeScale, "slow motion starts from the normal scale");
                Assert.IsTrue(match.loader.survival);
                Assert.IsTrue(game.matrix);
                Assert.AreEqual(1f, Time.timeScale);
            }
        }

        // The master sends the settings; nobody else, and never a value that is not finite.
        [Test]
        public void TheGuardLetsOnlyTheMastersFiniteSettingsThrough()
        {
            using (var match = new MatchFixture())
            {
                int master = ParleyNetwork.masterClient.ID;
                int other = master + 1;
                BaseProbe.FreshReportWindow();
                var cases = new[] {
                    new {method = "SetPlayerHealth", args = new object[] {150f}, sender = master, allowed = true},
                    new {method = "SetPlayerHealth", args = new object[] {150f}, sender = other, allowed = false},
                    new {method = "SetPlayerHealth", args = new object[] {float.NaN}, sender = master, allowed = false},
                    new {method = "SetAIM", args = new object[] {float.PositiveInfinity}, sender = master, allowed = false},
                    new {method = "SetTScore", args = new object[] {3}, sender = master, allowed = true},
                    new {method = "SetTScore", args = new object[] {3f}, sender = master, allowed = false},
                    new {method = "SetCTScore", args = new object[] {2}, sender = other, allowed = false},
                    new {method = "EnableShootThroughWalls", args = new object[] {true}, sender = other, allowed = false},
                    new {method = "SetGameSettings3", args = new object[] {4f, 0f, 1f}, sender = master, allowed = true},
                    new {method = "SetGameSettings3", args = new object[] {4f, float.NaN, 1f}, sender = master, allowed = false},
                    new {method = "resetScore", args = new object[0], sender = other, allowed = false},
                    new {method = "resetScore", args = new object[0], sender = master, allowed = true},
                    new {method = "CheckGameName", args = new object[] {"maps/Yard.map"}, sender = other, allowed = false},
                    new {method = "CheckGameName", args = new object[] {new string('a', 300)}, sender = master, allowed = false},
                    new {method = "AddViewId", args = new object[] {NetworkViewID.unassigned}, sender = master, allowed = false},
                };
                foreach (var c in cases)
                {
                    string reason = RemoteCallRules.Check(match.game, c.method, c.args, c.sender);
                    Assert.AreEqual(c.allowed, reason == null, c.method + " from " + c.sender + ": " + reason);
                }
            }
        }
    }
}
