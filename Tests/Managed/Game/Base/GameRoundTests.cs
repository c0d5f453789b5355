using System.Collections.Generic;
using System.Linq;
using System.Threading;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // A prop that counts the round starts that reset it.
    public class CountingProp : MonoBehaviour, IReset
    {
        public int resets;

        public void Reset()
        {
            ++resets;
        }
    }

    public class GameRoundTests
    {
        static MatchFixture Match(bool survival = false)
        {
            BaseProbe.RegisterRuntimeScript(typeof(FrameCharacter));
            BaseProbe.RegisterRuntimeScript(typeof(Bomb));
            BaseProbe.RegisterRuntimeScript(typeof(CountingProp));
            var match = new MatchFixture(l => l.survival = survival);
            match.game.OnConnected();
            if (!match.game.playerViews.Contains(match.game.localView))
                match.game.playerViews.Add(match.game.localView);
            BaseProbe.SetClock(100, 0.02f);
            return match;
        }

        // A round running since the clock's now, with the frame's win check far enough in.
        static void Running(MatchFixture match, double since)
        {
            BaseProbe.SetClock(since, 0.02f);
            match.game.StartGame(0, 0);
            match.calls.Clear();
        }

        static void Decide(MatchFixture match, double at)
        {
            BaseProbe.SetClock(at, 0.02f);
            match.game.CheckWinGame();
        }

        [Test]
        public void ARoundStartsThreeSecondsAfterBothTeamsHavePlayers()
        {
            var cases = new[] {
                new {teams = new[] {1}, survival = false, starts = false},
                new {teams = new[] {2}, survival = false, starts = false},
                new {teams = new[] {1, 2}, survival = false, starts = true},
                new {teams = new[] {2}, survival = true, starts = true},
                new {teams = new[] {1, 0}, survival = true, starts = false},
            };
            foreach (var c in cases)
            {
                using (MatchFixture match = Match(c.survival))
                {
                    foreach (PlayerView view in match.game.playerViews)
                        view.team = 0;
                    for (int i = 0; i < c.teams.Length; ++i)
                        match.Record("p" + i, 2 + i).team = c.teams[i];
                    string what = string.Join(",", c.teams.Select(t => t.ToString()).ToArray()) + " survival " + c.survival;
                    Decide(match, 100);
                    Assert.AreEqual(c.starts, match.game.resetPending, what + ": pending");
                    Decide(match, 102.9);
                    Assert.IsFalse(match.game.gameStarted, what + ": not before 3 s");
                    Decide(match, 103.1);
                    Assert.AreEqual(c.starts, match.game.gameStarted, what + ": started");
                    Assert.AreEqual(c.starts, match.calls.Contains("StartGame"), what + ": sent");
                }
            }
        }

        [Test]
        public void APendingStartGoesAheadWhenATeamEmpties()
        {
            using (MatchFixture match = Match())
            {
                match.game.localView.team = 1;
                PlayerView other = match.Record("bo", 2);
                other.team = 2;
                Decide(match, 100);
                other.team = 0;
                Decide(match, 103.5);
                Assert.IsTrue(match.game.gameStarted);
            }
        }

        enum Result { None, Draw, TeamOne, TeamTwo, Stopped }

        [Test]
        public void EachWinRuleDecidesTheRoundAndScoresIt()
        {
            var cases = new[] {
                new {what = "both alive", tAlive = true, ctAlive = true, planted = false, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.None},
                new {what = "time out", tAlive = true, ctAlive = true, planted = false, exploded = false, defused = false, timeOut = true, hostages = 0, saved = 0, result = Result.Draw},
                new {what = "both wiped out", tAlive = false, ctAlive = false, planted = false, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.Draw},
                new {what = "team 2 wiped out", tAlive = true, ctAlive = false, planted = false, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.TeamOne},
                new {what = "team 1 wiped out", tAlive = false, ctAlive = true, planted = false, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.TeamTwo},
                new {what = "team 1 wiped out, bomb ticking", tAlive = false, ctAlive = true, planted = true, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.None},
                new {what = "both wiped out, bomb ticking", tAlive = false, ctAlive = false, planted = true, exploded = false, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.TeamOne},
                new {what = "bomb exploded", tAlive = true, ctAlive = true, planted = true, exploded = true, defused = false, timeOut = false, hostages = 0, saved = 0, result = Result.TeamOne},
                new {what = "bomb defused", tAlive = true, ctAlive = true, planted = true, exploded = false, defused = true, timeOut = false, hostages = 0, saved = 0, result = Result.TeamTwo},
                new {what = "one hostage of two rescued", tAlive = true, ctAlive = true, planted = false, exploded = false, defused = false, timeOut = false, hostages = 2, saved = 1, result = Result.None},
                new {what = "every hostage rescued", tAlive = true, ctAlive = true, planted = false, exploded = false, defused = false, timeOut = false, hostages = 2, saved = 2, result = Result.TeamTwo},
            };
            foreach (var c in cases)
            {
                using (MatchFixture match = Match())
                {
                    Game game = match.game;
                    game.localView.team = 0;
                    FrameCharacter t = FrameCharacter.Make(match, "t", 1, false);
                    FrameCharacter ct = FrameCharacter.Make(match, "ct", 2, false);
                    Running(match, 100);
                    t.enabled = c.tAlive;
                    ct.enabled = c.ctAlive;
                    if (c.planted)
                        game.bombs.Add(Inactive(match, "bomb").AddComponent<Bomb>());
                    game.bombExploded = c.exploded;
                    game.bombDefused = c.defused;
                    if (c.timeOut)
                        game.roundTime = -0.1f;
                    for (int i = 0; i < c.hostages; ++i)
                    {
                        Hostage hostage = Inactive(match, "hostage").AddComponent<Hostage>();
                        hostage.saved = i < c.saved;
                        game.hostages.Add(hostage);
                    }
                    Decide(match, 103.5);
                    Result expected = c.result;
                    Assert.AreEqual(expected == Result.None, game.gameStarted, c.what + ": running");
                    Assert.AreEqual(expected == Result.Draw, match.calls.Contains("RoundDraw"), c.what + ": draw");
                    Assert.AreEqual(expected == Result.TeamOne, match.calls.Contains("TerWin"), c.what + ": team 1");
                    Assert.AreEqual(expected == Result.TeamTwo, match.calls.Contains("CTerWin"), c.what + ": team 2");
                    Assert.AreEqual(expected == Result.TeamOne ? 1 : 0, game.tScore, c.what + ": team 1's wins");
                    Assert.AreEqual(expected == Result.TeamTwo ? 1 : 0, game.ctScore, c.what + ": team 2's wins");
                }
            }
        }

        static GameObject Inactive(MatchFixture match, string name)
        {
            GameObject holder = match.Make(name);
            holder.SetActiveRecursively(false);
            return holder;
        }

        [Test]
        public void NothingIsDecidedWithinThreeSecondsOfTheStart()
        {
            using (MatchFixture match = Match())
            {
                FrameCharacter.Make(match, "t", 1, false);
                FrameCharacter ct = FrameCharacter.Make(match, "ct", 2, false);
                Running(match, 100);
                ct.enabled = false;
                Decide(match, 102.9);
                Assert.IsTrue(match.game.gameStarted, "2.9 s in");
                Decide(match, 103.1);
                Assert.IsFalse(match.game.gameStarted, "3.1 s in");
            }
        }

        [Test]
        public void ARoundWithAnEmptiedTeamStopsWithoutAResult()
        {
            using (MatchFixture match = Match())
            {
                match.game.localView.team = 1;
                Running(match, 100);
                Decide(match, 104);
                Assert.IsFalse(match.game.gameStarted);
                Assert.AreSequenceEqual(new[] {"SetGameStarted"}, match.calls);
            }
        }

        [Test]
        public void EveryResultIsAnnouncedAndCountedAndTheWinnersGetTheirPoints()
        {
            using (MatchFixture match = Match())
            {
                Game game = match.game;
                game.localView.team = 2;
                var results = new[] {
                    new {send = (System.Action)game.TerWin, line = "Round: 1 team 1 won after 5 s", points = 0},
                    new {send = (System.Action)game.CTerWin, line = "Round: 2 team 2 won after 5 s", points = 500},
                    new {send = (System.Action)game.RoundDraw, line = "Round: 3 draw after 5 s", points = 500},
                };
                foreach (var r in results)
                {
                    Running(match, 100);
                    BaseProbe.SetClock(105.2, 0.02f);
                    string console = BaseProbe.Console(r.send);
                    Assert.IsTrue(console.Contains(r.line), r.line + " in " + console);
                    Assert.IsFalse(game.gameStarted, r.line);
                    Assert.AreEqual(r.points, game.localView.points, r.line + ": points");
                }
            }
        }

        // The master's last call to a newcomer carries the results so far and the running round's
        // age; a device that saw no start of the round then numbers and times its result as the
        // master does, counting the time the call took.
        [Test]
        public void ANewcomerNumbersAndTimesTheRunningRoundAsTheMaster()
        {
            using (MatchFixture match = Match())
            {
                Game game = match.game;
                game.lastParleyPlayer = ParleyNetwork.player;
                Running(match, 100);
                game.roundResults = 2;
                BaseProbe.SetClock(104.5, 0.02f);
                game.OnPlConnected();
                Assert.AreEqual("SetRoundState", match.calls[match.calls.Count - 1]);
                object[] state = match.callArgs[match.callArgs.Count - 1];
                Assert.AreEqual(2, (int)state[0]);
                Assert.IsTrue(System.Math.Abs((float)state[1] - 4.5f) < 0.01f, "age " + state[1]);

                // A call that came 1.5 s late, and clocks out of step either way.
                var delays = new[] {
                    new {delay = 1.5, line = "Round: 3 team 1 won after 9 s", left = 40 - 1.5f},
                    new {delay = -4.0, line = "Round: 3 team 1 won after 8 s", left = 40f},
                    new {delay = 1e9, line = "Round: 3 team 1 won after 38 s", left = 40 - Game.MaxSyncDelay},
                    new {delay = double.NaN, line = "Round: 3 team 1 won after 8 s", left = 40f},
                };
                foreach (var d in delays)
                {
                    game.gameStarted = true;
                    game.roundStart = 0;
                    game.roundResults = 0;
                    game.roundTime = 40;
                    BaseProbe.SetClock(300, 0.02f);
                    game.TakeRoundState(2, 4.5f, d.delay);
                    Assert.IsTrue(System.Math.Abs(game.roundTime - d.left) < 0.01f, d.delay + ": " + game.roundTime + " s left");
                    BaseProbe.SetClock(303.6, 0.02f);
                    string console = BaseProbe.Console(game.TerWin);
                    Assert.IsTrue(console.Contains(d.line), d.delay + ": " + console);
                }
            }
        }

        [Test]
        public void AResultInTheWrongStateIsIgnoredButADrawStillClears()
        {
            using (MatchFixture match = Match())
            {
                Game game = match.game;
                game.localView.team = 1;
                foreach (System.Action late in new System.Action[] {game.TerWin, game.CTerWin})
                {
                    string console = BaseProbe.Console(late);
                    Assert.IsFalse(console.Contains("Round:"), "a late result is not announced: " + console);
                    Assert.AreEqual(0, game.localView.points);
                }
                game.ResetGameTime = 100;
                game.RoundDraw();
                Assert.IsFalse(game.resetPending, "the draw clears a pending start");
                Running(match, 100);
                game.StartGame(3, 4);
                Assert.AreEqual(0, game.tSpawnIndex, "a second start is ignored");
            }
        }

        [Test]
        public void TheStartResetsTheMapOnEveryDevice()
        {
            using (MatchFixture match = Match(true))
            {
                Game game = match.game;
                game.trash = match.Make("Trash").transform;
                GameObject body = match.Make("body");
                body.transform.parent = game.trash;
                var prop = match.Make("door").AddComponent<CountingProp>();
                game.resets.Add(prop);
                game.round = 7;
                game.botAccuracy = 0.9f;
                game.botSpawn = 1;
                game.roundInterval = 120;
                game.zombieSpeedFactor = 1.5f;
                game.zombieHealthFactor = 2;
                game.botHealth = 300;
                game.bombDefused = true;
                game.bombExploded = true;
                game.timeScale = 0.3f;
                BaseProbe.SetClock(100, 0.02f);
                game.StartGame(1, 2);
                Assert.IsTrue(game.gameStarted);
                Assert.AreEqual(1, game.tSpawnIndex);
                Assert.AreEqual(2, game.ctSpawnIndex);
                Assert.AreEqual(0, game.round);
                Assert.AreEqual(game.botAccuracyBase, game.botAccuracy);
                Assert.AreEqual(game.botSpawnBase, game.botSpawn);
                Assert.AreEqual(game.roundIntervalBase, game.roundInterval);
                Assert.AreEqual(game.zombieSpeedFactorBase, game.zombieSpeedFactor);
                Assert.AreEqual(game.zombieHealthFactorBase, game.zombieHealthFactor);
                Assert.AreEqual(game.botHealthBase, game.botHealth);
                Assert.IsFalse(game.bombDefused || game.bombExploded, "the bomb's state");
                Assert.AreEqual(60f, game.roundTime, "a survival round");
                Assert.AreEqual(1, prop.resets, "each prop once");
                Assert.AreEqual(0, game.trash.childCount, "the trash is emptied");
            }
        }

        [Test]
        public void TheMastersStartRemovesTheCharactersAndMedkits()
        {
            using (MatchFixture match = Match())
            {
                Game game = match.game;
                FrameCharacter t = FrameCharacter.Make(match, "t", 1, false);
                FrameCharacter.Make(match, "ct", 2, false);
                game.RPCStartGame(0, 0);
                Assert.AreEqual(0, game.shareds.Count, "the characters leave the list");
                Assert.IsTrue(match.calls.Contains("StartGame"));
                Assert.IsTrue(game.gameStarted);
                t.enabled = true;
                match.calls.Clear();
                game.RPCStartGame(0, 0);
                Assert.AreEqual(0, match.calls.Count, "no second start while a round runs");
            }
        }

        // Under load a frame outlasts the bots' spawn delay: their spawn must still wait for a
        // later frame, once the characters the start destroyed have gone.
        [Test]
        public void TheStartsBotsSpawnInALaterFrameThanASlowStartFrame()
        {
            using (MatchFixture match = Match())
            {
                Game game = match.game;
                FrameCharacter.Make(match, "t", 1, false);
                match.Record("bot", 2).bot = true;
                game.timer.Update();
                Thread.Sleep(Game.SpawnDelayMs + 50);
                game.RPCStartGame(0, 0);
                const string spawnLine = "no character is spawned";
                string sameFrame = BaseProbe.Console(() => game.timer.Update());
                Assert.IsFalse(sameFrame.Contains(spawnLine), sameFrame);
                Thread.Sleep(Game.SpawnDelayMs + 50);
                string later = BaseProbe.Console(() => {
                    for (int i = 0; i < 3; ++i)
                        game.timer.Update();
                });
                Assert.IsTrue(later.Contains(spawnLine), later);
            }
        }

        [Test]
        public void ASurvivorsWinIsAnnouncedOnlyWithMoreThanOneOnTeamTwo()
        {
            foreach (int mates in new[] {1, 2})
            {
                using (MatchFixture match = Match(true))
                {
                    Game game = match.game;
                    Hud hud = match.Make("Hud").AddComponent<Hud>();
                    hud.roundText = match.Make("Round").AddComponent<GUIText>();
                    hud.roundText.text = "";
                    Bs.hudCache = hud;
                    game.localView.team = 2;
                    game.localView.playerName = "ana";
                    if (mates > 1)
                        match.Record("bo", 2).team = 2;
                    FrameCharacter zombie = FrameCharacter.Make(match, "z", 1, true);
                    Running(match, 100);
                    Decide(match, 104);
                    Assert.IsTrue(match.calls.Contains("PlayerWin"), mates + ": the win is sent");
                    Assert.IsFalse(game.gameStarted, mates + ": the game ends");
                    Assert.AreEqual(mates > 1 ? "ana" + Game.SurvivorWinText : "", hud.roundText.text, mates + ": round text");
                    Assert.AreEqual(mates > 1 ? Game.RoundPoints : 0, game.localView.points, mates + ": points");
                    Bs.hudCache = null;
                    zombie.enabled = false;
                }
            }
        }

        [Test]
        public void TheNextWaveHealsTeamTwoAndNumbersTheRound()
        {
            using (MatchFixture match = Match(true))
            {
                Game game = match.game;
                FrameCharacter hurt = FrameCharacter.Make(match, "hurt", 2, false);
                FrameCharacter foe = FrameCharacter.Make(match, "foe", 1, true);
                hurt.enabled = foe.enabled = true;
                hurt.life = 40;
                foe.life = 40;
                game.roundInterval = 75;
                game.NextRound(4);
                Assert.AreEqual(100, hurt.life, "team 2 is healed");
                Assert.AreEqual(40, foe.life, "team 1 is not");
                Assert.AreEqual(4, game.round);
                Assert.AreEqual(75f, game.roundTime);
            }
        }

        // Each wave leaves the local soldier one grenade, whether it had thrown all or kept some.
        [Test]
        public void TheNextWaveGivesTheLocalSoldierOneGrenade()
        {
            BaseProbe.RegisterRuntimeScript(typeof(Player));
            BaseProbe.RegisterRuntimeScript(typeof(Grenade));
            using (MatchFixture match = Match(true))
            {
                Player local = match.Make("local").AddComponent<Player>();
                local.grenade = match.Make("grenade").AddComponent<Grenade>();
                Bs._Player = local;
                try
                {
                    foreach (int before in new[] {0, 1, 2})
                    {
                        local.grenade.bullets = before;
                        match.game.NextRound(2);
                        Assert.AreEqual(1, local.grenade.bullets, before + " before the wave");
                    }
                }
                finally
                {
                    Bs._Player = null;
                }
            }
        }

        [Test]
        public void TheGuardTakesTheRoundsCallsFromTheMasterWithinBounds()
        {
            using (MatchFixture match = Match(true))
            {
                Game game = match.game;
                game.tSpawns = new[] {match.Make("t0"), match.Make("t1")};
                game.ctSpawns = new[] {match.Make("ct0")};
                int master = ParleyNetwork.player.ID;
                PlayerView mate = match.Record("bo", 3);
                mate.team = 2;
                PlayerView foe = match.Record("zed", 4);
                foe.team = 1;
                var cases = new[] {
                    new {method = "StartGame", args = new object[] {1, 0}, sender = master, passes = true},
                    new {method = "StartGame", args = new object[] {2, 0}, sender = master, passes = false},
                    new {method = "StartGame", args = new object[] {0, 1}, sender = master, passes = false},
                    new {method = "StartGame", args = new object[] {-1, 0}, sender = master, passes = false},
                    new {method = "StartGame", args = new object[] {0, 0}, sender = master + 1, passes = false},
                    new {method = "SetGameStarted", args = new object[] {true}, sender = master, passes = true},
                    new {method = "SetGameStarted", args = new object[] {true}, sender = master + 1, passes = false},
                    new {method = "RoundDraw", args = new object[0], sender = master + 1, passes = false},
                    new {method = "TerWin", args = new object[0], sender = master, passes = true},
                    new {method = "TerWin", args = new object[0], sender = master + 1, passes = false},
                    new {method = "CTerWin", args = new object[] {1}, sender = master, passes = false},
                    new {method = "CTerWin", args = new object[0], sender = master + 1, passes = false},
                    new {method = "PlayerWin", args = new[] {mate.ViewID}, sender = master, passes = true},
                    new {method = "PlayerWin", args = new[] {foe.ViewID}, sender = master, passes = false},
                    new {method = "PlayerWin", args = new object[] {new ParleyViewID(77777, null)}, sender = master, passes = false},
                    new {method = "PlayerWin", args = new[] {mate.ViewID}, sender = master + 1, passes = false},
                    new {method = "NextRound", args = new object[] {1}, sender = master, passes = true},
                    new {method = "NextRound", args = new object[] {0}, sender = master, passes = false},
                    new {method = "NextRound", args = new object[] {1001}, sender = master, passes = false},
                    new {method = "NextRound", args = new object[] {2}, sender = master + 1, passes = false},
                    new {method = "SetRound", args = new object[] {1000}, sender = master, passes = true},
                    new {method = "SetRound", args = new object[] {1001}, sender = master, passes = false},
                    new {method = "SetRound", args = new object[] {-3}, sender = master, passes = false},
                    new {method = "SetRoundState", args = new object[] {4, 2.5f}, sender = master, passes = true},
                    new {method = "SetRoundState", args = new object[] {0, 0f}, sender = master, passes = true},
                    new {method = "SetRoundState", args = new object[] {4, 2.5f}, sender = master + 1, passes = false},
                    new {method = "SetRoundState", args = new object[] {-1, 2.5f}, sender = master, passes = false},
                    new {method = "SetRoundState", args = new object[] {4, -0.5f}, sender = master, passes = false},
                    new {method = "SetRoundState", args = new object[] {4, float.NaN}, sender = master, passes = false},
                    new {method = "SetRoundState", args = new object[] {4, float.PositiveInfinity}, sender = master, passes = false},
                    new {method = "SetRoundState", args = new object[] {4}, sender = master, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(game, c.method, c.args, c.sender) == null,
                                    c.method + "(" + string.Join(", ", c.args.Select(a => a.ToString()).ToArray()) + ") from " + c.sender);
            }
        }
    }
}
