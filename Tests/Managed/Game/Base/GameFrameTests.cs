using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The match controller's frame: survival waves and their ramp, slow motion, the random point
    // on the map, the effect counter, the idle kick and the exception limit.
    public class GameFrameTests
    {
        static MatchFixture Survival(bool teamDeathMatch = false)
        {
            BaseProbe.RegisterRuntimeScript(typeof(FrameCharacter));
            return new MatchFixture(l => { l.survival = true; l.teamDeathMatch = teamDeathMatch; });
        }

        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) < 1e-4f, what + ": expected " + expected + ", got " + actual);
        }

        static List<object[]> Sent(MatchFixture match, string method)
        {
            var sent = new List<object[]>();
            for (int i = 0; i < match.calls.Count; ++i)
                if (match.calls[i] == method)
                    sent.Add(match.callArgs[i]);
            return sent;
        }

        [Test]
        public void SurvivalBotsStopAtThreePerHumanAndThirteen()
        {
            var cases = new[] {
                new {humans = 1, bots = 15, sent = true},
                new {humans = 1, bots = 16, sent = false},
                new {humans = 2, bots = 18, sent = true},
                new {humans = 2, bots = 19, sent = false},
                new {humans = 0, bots = 0, sent = false},
            };
            foreach (var c in cases)
            {
                using (MatchFixture match = Survival())
                {
                    for (int i = 0; i < c.humans; ++i)
                        FrameCharacter.Make(match, "human" + i, 2, false);
                    for (int i = 0; i < c.bots; ++i)
                        FrameCharacter.Make(match, "bot" + i, 1, true);
                    match.game.SpawnSurvivalBot();
                    Assert.AreEqual(c.sent ? 1 : 0, Sent(match, "AddBot").Count, c.humans + " humans, " + c.bots + " bots");
                }
            }
        }

        [Test]
        public void EachNewBotIsAimedAtTheNextHumanAndComesForItsTeam()
        {
            using (MatchFixture match = Survival(true))
            {
                FrameCharacter.Make(match, "ana", 1, false);
                FrameCharacter.Make(match, "bo", 2, false);
                match.game.survTerr = 1;
                match.game.survKamikazes = 0;
                for (int wave = 1; wave <= 4; ++wave)
                {
                    match.game.survivalCount = wave;
                    match.game.SpawnSurvivalBot();
                }
                List<object[]> sent = Sent(match, "AddBot");
                Assert.AreEqual(4, sent.Count);
                int[] teams = {1, 2, 1, 2};
                for (int i = 0; i < sent.Count; ++i)
                {
                    Assert.AreEqual((int)PlType.Soldier, (int)sent[i][0]);
                    Assert.AreEqual(teams[i], (int)sent[i][1], "bot " + i + ": against the human of the other team");
                }
            }
        }

        [Test]
        public void TheBotKindFollowsTheWeightsAndAllZeroMakesZombies()
        {
            using (MatchFixture match = Survival())
            {
                Game game = match.game;
                var counts = new Dictionary<PlType, int>();
                for (int i = 0; i < 400; ++i)
                {
                    PlType type = game.GetSurvBotType();
                    counts[type] = counts.ContainsKey(type) ? counts[type] + 1 : 1;
                }
                Assert.AreEqual(2, counts.Count, "the defaults: soldiers and kamikazes only");
                Assert.IsTrue(counts[PlType.Soldier] > 120 && counts[PlType.Kamikaze] > 120, "about half each");
                game.survTerr = game.survKamikazes = game.survMonsters = game.survFattys = 0;
                for (int i = 0; i < 50; ++i)
                    Assert.AreEqual(PlType.Monster, game.GetSurvBotType());
                game.survFattys = 1;
                Assert.AreEqual(PlType.FatMonster, game.GetSurvBotType(), "only fat zombies");
            }
        }

        [Test]
        public void TheNextWaveRampsEachSettingUntilItsBoundAndClearsTheAttackers()
        {
            var cases = new[] {
                new {accuracy = 0.95f, spawn = 1.25f, interval = 115f, health = 90f,
                     accuracyAfter = 1f, spawnAfter = 0.75f, intervalAfter = 125f, healthAfter = 100f},
                new {accuracy = 1f, spawn = 1f, interval = 120f, health = 100f,
                     accuracyAfter = 1f, spawnAfter = 1f, intervalAfter = 120f, healthAfter = 100f},
            };
            foreach (var c in cases)
            {
                using (MatchFixture match = Survival())
                {
                    Game game = match.game;
                    FrameCharacter attacker = FrameCharacter.Make(match, "attacker", 1, true);
                    FrameCharacter human = FrameCharacter.Make(match, "human", 2, false);
                    game.botAccuracy = c.accuracy;
                    game.botSpawn = c.spawn;
                    game.roundInterval = c.interval;
                    game.botHealth = c.health;
                    game.zombieSpeedFactor = 1.3f;
                    game.zombieHealthFactor = 1.5f;
                    game.RPCNextRound(3);
                    Assert.AreEqual(3, (int)Sent(match, "NextRound")[0][0]);
                    Assert.AreEqual(c.accuracyAfter, game.botAccuracy, "accuracy");
                    Assert.AreEqual(c.spawnAfter, game.botSpawn, "spawn interval");
                    Assert.AreEqual(c.intervalAfter, game.roundInterval, "round interval");
                    Assert.AreEqual(c.healthAfter, game.botHealth, "bot health");
                    Assert.AreEqual(1.3f, game.zombieSpeedFactor, "zombie speed at its bound");
                    Near(1.51f, game.zombieHealthFactor, "zombie health");
                    Assert.AreEqual(c.health < 100 ? 1 : 0, Sent(match, "SetBotHeath").Count, "the bot health reaches every device");
                    Assert.AreEqual(1, attacker.dieCalls, "team 1 dies");
                    Assert.AreEqual(0, human.dieCalls, "team 2 lives");
                }
            }
        }

        [Test]
        public void SlowMotionSwitchesBetweenTheTwoScalesOnly()
        {
            using (MatchFixture match = Survival())
            {
                Game game = match.game;
                game.matrix = true;
                FrameCharacter seeing = FrameCharacter.Make(match, "seeing", 2, false);
                FrameCharacter.Make(match, "blind", 1, true);
                BaseProbe.SetClock(10, 0.02f);
                try
                {
                    seeing.matrixSeen = 9.7f;
                    game.matrixThreshold = 0.5f;
                    game.UpdateMatrix();
                    Assert.AreEqual(Game.SlowMotionScale, game.timeScale, "half of them saw an enemy");
                    seeing.matrixSeen = 9;
                    game.UpdateMatrix();
                    Assert.AreEqual(1f, game.timeScale, "nobody saw one lately");
                    game.UpdateMatrix();
                    Assert.AreEqual(2, Sent(match, "SetTimeScale").Count, "a scale is sent only when it changes");
                    game.timeScale = Game.SlowMotionScale;
                    foreach (Shared character in game.shareds.ToArray())
                        Object.DestroyImmediate(character.gameObject);
                    game.shareds.Clear();
                    game.UpdateMatrix();
                    Assert.AreEqual(1f, game.timeScale, "no character ends the slow motion");
                    Assert.AreEqual(3, Sent(match, "SetTimeScale").Count);
                }
                finally
                {
                    Time.timeScale = 1;
                }
            }
        }

        [Test]
        public void TheEngineTimeScaleEasesAndSnapsNearTheTarget()
        {
            var cases = new[] {
                new {from = 0.95f, target = 1f, after = 1f},
                new {from = 0.8f, target = 1f, after = 0.8f + 0.2f * 0.2f},
                new {from = 0.55f, target = 0.6f, after = 0.6f},
                new {from = 0.9f, target = 0.6f, after = 0.9f - 0.3f * 0.2f},
            };
            foreach (var c in cases)
            {
                using (MatchFixture match = Survival())
                {
                    Game game = match.game;
                    match.loader.netStarted = true;
                    BaseProbe.SetClock(10, 0.02f);
                    try
                    {
                        game.timeScale = c.target;
                        Time.timeScale = c.from;
                        // The master's decision keeps the target: only the easing runs.
                        FrameCharacter.Make(match, "one", 2, false);
                        game.matrixThreshold = c.target == Game.SlowMotionScale ? 0 : 2;
                        game.UpdateMatrix();
                        Near(c.after, Time.timeScale, c.from + " towards " + c.target);
                        Near(0.02f * Time.timeScale, Time.fixedDeltaTime, "the physics step");
                    }
                    finally
                    {
                        Time.timeScale = 1;
                        Time.fixedDeltaTime = 0.02f;
                    }
                }
            }
        }

        [Test]
        public void SlowMotionScalesThePitchOfEverySoundButTheMusic()
        {
            using (MatchFixture match = Survival())
            {
                Game game = match.game;
                AudioSource loose = match.Make("Shot").AddComponent<AudioSource>();
                GameObject soldier = match.Make("Soldier");
                GameObject gun = match.Make("Gun");
                gun.transform.parent = soldier.transform;
                AudioSource nested = gun.AddComponent<AudioSource>();
                GameObject music = match.Make(Game.FixedPitchRoot);
                GameObject track = match.Make("Track");
                track.transform.parent = music.transform;
                AudioSource tune = track.AddComponent<AudioSource>();
                AudioSource gone = match.Make("Gone").AddComponent<AudioSource>();
                game.audioSources = new[] {loose, null, nested, tune, gone};
                Object.DestroyImmediate(gone.gameObject);
                BaseProbe.SetClock(10, 0.02f);
                try
                {
                    Time.timeScale = 0.6f;
                    game.ScaleSounds();
                    Near(0.6f, loose.pitch, "a sound at the root");
                    Near(0.6f, nested.pitch, "a sound under another object");
                    Near(1, tune.pitch, "a sound under the music's root");
                    // The easing rescales them each frame it moves the engine's scale.
                    game.timeScale = 1;
                    Time.timeScale = 0.8f;
                    game.matrixThreshold = 2;
                    game.UpdateMatrix();
                    Near(0.8f + 0.2f * 0.2f, loose.pitch, "the eased scale");
                    Near(1, tune.pitch, "the music while easing");
                    game.audioSources = null;
                    game.ScaleSounds();
                }
                finally
                {
                    Time.timeScale = 1;
                    Time.fixedDeltaTime = 0.02f;
                }
            }
        }

        [Test]
        public void ARandomPointFallsBackToTeamOnesSpawnWithoutGround()
        {
            using (MatchFixture match = Survival())
            {
                Game game = match.game;
                GameObject spawn = match.Make("Spawn");
                spawn.transform.position = new Vector3(3, 1, 4);
                game.tSpawns = new[] {spawn};
                game.mapMin = new Vector3(-10, 0, -10);
                game.mapMax = new Vector3(10, 20, 10);
                Assert.AreEqual(spawn.transform.position, game.GetRandomPos(), "no character yet");
                FrameCharacter.Make(match, "one", 2, false);
                Assert.AreEqual(spawn.transform.position, game.GetRandomPos(), "nothing on the ground layer");
                GameObject ground = match.Make("Ground");
                ground.layer = 10;
                ground.AddComponent<BoxCollider>().size = new Vector3(40, 2, 40);
                game.navOk = false;
                Vector3 point = game.GetRandomPos();
                Near(1f, point.y, "on the ground's top");
                Assert.IsTrue(point.x >= -10 && point.x <= 10 && point.z >= -10 && point.z <= 10, "within the map: " + point);
            }
        }

        [Test]
        public void TheFrameLeavesTheRoomAfter500ExceptionsOrFourIdleMinutes()
        {
            var cases = new[] {
                new {what = "500 exceptions", exceptions = 500, idle = 0f, key = false, leaves = false},
                new {what = "501 exceptions", exceptions = 501, idle = 0f, key = false, leaves = true},
                new {what = "240 s idle", exceptions = 0, idle = 239f, key = false, leaves = false},
                new {what = "241 s idle", exceptions = 0, idle = 241f, key = false, leaves = true},
                new {what = "241 s idle, then a key", exceptions = 0, idle = 241f, key = true, leaves = false},
            };
            foreach (var c in cases)
            {
                using (var f = new InputFixture(false))
                {
                    f.match.loader.exceptionCount = c.exceptions;
                    f.game.lastActivity = Time.time - c.idle;
                    if (c.key)
                        f.input.Press(KeyCode.K);
                    f.game.Update();
                    Assert.AreEqual(c.leaves, ParleyNetwork.room == null, c.what);
                }
            }
        }

        [Test]
        public void TheEffectCounterRestartsEveryTenthOfASecondOrEverySecondOnATouchDevice()
        {
            foreach (bool touch in new[] {false, true})
            {
                using (var f = new InputFixture(touch))
                {
                    int now = 0;
                    f.game.timer = new ferk.Timer(() => now);
                    int period = touch ? 1000 : 100;
                    var resets = new List<int>();
                    for (now = 20; now <= 2000; now += 20)
                    {
                        Bs.effectsThisFrame = 10;
                        f.game.Update();
                        if (Bs.effectsThisFrame == 0)
                            resets.Add(now);
                    }
                    Assert.AreEqual(2000 / period, resets.Count, touch ? "touch" : "desktop");
                    Assert.AreEqual(period, resets[0], "the first reset");
                }
            }
        }

        [Test]
        public void TabShowsTheScoreBoardEscapeTheMenuAndADoubleClickLocksTheCursor()
        {
            using (var f = new InputFixture(false))
            {
                Hud hud = f.hud;
                hud.scoreText = f.match.Make("Score").AddComponent<GUIText>();
                hud.scoreBack = f.match.Make("Score Back").AddComponent<GUITexture>();
                GameGui menu = f.match.Make("Menu").AddComponent<GameGui>();
                menu.enabled = false;
                try
                {
                    f.input.Press(KeyCode.Tab);
                    f.game.UpdateOther();
                    Assert.IsTrue(hud.scoreBack.enabled, "Tab held");
                    f.input.Release(KeyCode.Tab);
                    f.NextFrame();
                    f.game.UpdateOther();
                    Assert.IsFalse(hud.scoreBack.enabled, "Tab released");
                    f.input.Press(KeyCode.Escape);
                    f.game.UpdateOther();
                    Assert.IsTrue(menu.enabled && !f.input.cursorLocked, "Escape opens the menu and frees the cursor");
                    f.NextFrame();
                    f.input.Press(KeyCode.M);
                    f.game.UpdateOther();
                    Assert.IsTrue(!menu.enabled && f.input.cursorLocked, "M closes it and locks the cursor");
                    f.NextFrame();
                    f.input.Press(KeyCode.ReverseSolidus);
                    f.game.UpdateOther();
                    Assert.IsFalse(f.input.cursorLocked, "backslash frees the cursor");
                    var clicks = new[] {new {at = 20.0, locked = false}, new {at = 21.0, locked = false}, new {at = 21.2, locked = true}};
                    foreach (var click in clicks)
                    {
                        f.NextFrame();
                        f.Clock(click.at, 0.02f);
                        f.input.buttonsDown.Add(0);
                        f.game.UpdateOther();
                        Assert.AreEqual(click.locked, f.input.cursorLocked, "a click at " + click.at);
                    }
                }
                finally
                {
                    Bs._GameGui = null;
                }
            }
        }
    }
}
