using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // Damage, head shots, death and the kill credit, on the device that deals the damage; the
    // guard's rules of each; the kill report's game key.
    public class SharedLifeTests
    {
        static object Id(PlayerView record)
        {
            return ParleyView.Get(record).viewID;
        }

        static int Count(string text, string part)
        {
            return text.Split(new[] {part}, StringSplitOptions.None).Length - 1;
        }

        [Test]
        public void AHeadShotTakesMoreThanAFullLifeAndKills()
        {
            using (var fixture = new CharacterFixture())
            {
                Shared shooter = fixture.LocalCharacter();
                PlayerView other = fixture.Record("victim", fixture.localActor + 1, 2);
                Shared victim = fixture.Character(other, fixture.localActor + 1, 1);
                string console = BaseProbe.Console(() => victim.RPCHeadShot(Id(fixture.localRecord)));
                Assert.AreEqual(-25, victim.life);
                Assert.IsFalse(victim.enabled, "dead");
                Assert.AreEqual(fixture.localRecord, victim.attacker);
                Assert.AreEqual(1, fixture.localRecord.score);
                Assert.AreEqual(100, fixture.localRecord.points);
                Assert.AreEqual(1, Count(console, "Kill: \"" + fixture.localRecord.playerName + "\" team 1 -> \"victim\" team 2"),
                                console);
                Assert.IsTrue(shooter.enabled);
            }
        }

        // The second kill within 2 s counts on; one later starts again.
        [Test]
        public void KillsInQuickSuccessionMakeASeries()
        {
            var steps = new[] {
                new {secondsSinceLast = 100f, series = 1},
                new {secondsSinceLast = 1.5f, series = 2},
                new {secondsSinceLast = 1.9f, series = 3},
                new {secondsSinceLast = 2.5f, series = 1},
            };
            using (var fixture = new CharacterFixture())
            {
                Shared killer = fixture.LocalCharacter();
                foreach (var step in steps)
                {
                    killer.lastKillTime = Time.time - step.secondsSinceLast;
                    killer.MultiKill();
                    Assert.AreEqual(step.series, killer.multiKills, step.secondsSinceLast + " s");
                }
            }
        }

        // A team kill gives the killer nothing but still counts for the killer's team in team
        // deathmatch; outside it no team score moves.
        [Test]
        public void TheKillCreditFollowsTeamsAndMode()
        {
            var cases = new[] {
                new {deathMatch = true, victimTeam = 1, score = 0, tScore = 1, ctScore = 0},
                new {deathMatch = true, victimTeam = 2, score = 1, tScore = 1, ctScore = 0},
                new {deathMatch = false, victimTeam = 2, score = 1, tScore = 0, ctScore = 0},
                new {deathMatch = false, victimTeam = 1, score = 0, tScore = 0, ctScore = 0},
            };
            foreach (var c in cases)
            {
                using (var fixture = new CharacterFixture(l => l.teamDeathMatch = c.deathMatch))
                {
                    fixture.LocalCharacter();
                    PlayerView other = fixture.Record("victim", fixture.localActor + 1, c.victimTeam);
                    Shared victim = fixture.Character(other, fixture.localActor + 1, 1);
                    victim.RPCSetLife(-100, Id(fixture.localRecord));
                    string what = "deathmatch " + c.deathMatch + ", victim team " + c.victimTeam;
                    Assert.IsFalse(victim.enabled, what);
                    Assert.AreEqual(c.score, fixture.localRecord.score, what);
                    Assert.AreEqual(c.tScore, fixture.game.tScore, what);
                    Assert.AreEqual(c.ctScore, fixture.game.ctScore, what);
                }
            }
        }

        // A fall counts one death, however often the check runs before the body is gone.
        [Test]
        public void AFallOutOfTheMapDiesOnceWithOneDeath()
        {
            using (var fixture = new CharacterFixture())
            {
                fixture.game.mapMin = new Vector3(-20, 0, -20);
                Shared mine = fixture.LocalCharacter();
                mine.pos = new Vector3(0, -4.9f, 0);
                mine.FallCheck();
                Assert.IsTrue(mine.enabled, "4.9 below is still in the map");
                mine.pos = new Vector3(0, -5.1f, 0);
                string console = BaseProbe.Console(() => {
                    mine.FallCheck();
                    mine.FallCheck();
                });
                Assert.IsFalse(mine.enabled);
                Assert.AreEqual(1, fixture.localRecord.deaths);
                Assert.AreEqual(1, Count(console, "Death: \"" + fixture.localRecord.playerName + "\" team 1"), console);
            }
        }

        [Test]
        public void DieArrivingTwiceRunsOnce()
        {
            using (var fixture = new CharacterFixture())
            {
                Shared mine = fixture.LocalCharacter();
                string console = BaseProbe.Console(() => {
                    mine.Die();
                    mine.Die();
                });
                Assert.AreEqual(1, fixture.localRecord.deaths);
                Assert.AreEqual(1, Count(console, "Death: "), console);
                mine.SetLife(-10, Id(fixture.localRecord));
                mine.SetLife2(50);
                Assert.AreEqual(100, mine.life, "a dead character takes no damage or healing");
            }
        }

        // The angle from the view, positive to the left: the borders belong to the side.
        [Test]
        public void TheDamageDirectionLightsOneIndicator()
        {
            var cases = new[] {
                new {angle = 135f, indicator = Shared.LeftIndicator},
                new {angle = 136f, indicator = Shared.BehindIndicator},
                new {angle = 45.5f, indicator = Shared.LeftIndicator},
                new {angle = 45f, indicator = Shared.FrontIndicator},
                new {angle = 0f, indicator = Shared.FrontIndicator},
                new {angle = -45f, indicator = Shared.FrontIndicator},
                new {angle = -46f, indicator = Shared.RightIndicator},
                new {angle = -135f, indicator = Shared.RightIndicator},
                new {angle = -136f, indicator = Shared.BehindIndicator},
            };
            foreach (var c in cases)
                Assert.AreEqual(c.indicator, Shared.DamageIndicator(c.angle), c.angle + " degrees");
        }

        [Test]
        public void AnObservedVictimSeesWhereTheShotCameFrom()
        {
            using (var fixture = new CharacterFixture())
            {
                PlayerView shooterRecord = fixture.Record("shooter", fixture.localActor + 1, 2);
                Shared shooter = fixture.Character(shooterRecord, fixture.localActor + 1, 1);
                Shared mine = fixture.LocalCharacter();
                Bs._Shared = null;
                mine.observed = true;
                mine.pos = Vector3.zero;
                mine.cam.transform.rotation = Quaternion.identity;
                shooter.pos = new Vector3(-10, 0, 0);
                mine.SetLife(-10, Id(shooterRecord));
                Assert.AreEqual(90, mine.life);
                Assert.AreEqual(1f, fixture.hud.damageIndicators[Shared.LeftIndicator]);
                Assert.AreEqual(0f, fixture.hud.damageIndicators[Shared.FrontIndicator]);
            }
        }

        // Each rule case: who sends what to whom.
        [Test]
        public void TheGuardKeepsDamageToFightersAndHealthInBounds()
        {
            using (var fixture = new CharacterFixture())
            {
                int master = ParleyNetwork.masterClient.ID;
                int owner = fixture.localActor + 1;
                int stranger = fixture.localActor + 2;
                Shared mine = fixture.LocalCharacter();
                PlayerView otherRecord = fixture.Record("other", owner, 2);
                Shared other = fixture.Character(otherRecord, owner, 1);
                PlayerView deadRecord = fixture.Record("dead", stranger, 1);
                object mineId = Id(fixture.localRecord);
                object otherId = Id(otherRecord);
                object deadId = Id(deadRecord);
                BaseProbe.FreshReportWindow();
                var cases = new[] {
                    new {target = mine, method = "SetLife", args = new object[] {-30, otherId}, sender = owner, allowed = true},
                    new {target = mine, method = "SetLife", args = new object[] {-30, otherId}, sender = stranger, allowed = false},
                    new {target = mine, method = "SetLife", args = new object[] {-30, deadId}, sender = stranger, allowed = false},
                    new {target = mine, method = "SetLife", args = new object[] {-2001, otherId}, sender = owner, allowed = false},
                    new {target = mine, method = "SetLife", args = new object[] {5, otherId}, sender = owner, allowed = false},
                    new {target = mine, method = "SetLife", args = new object[] {-2000, otherId}, sender = owner, allowed = true},
                    new {target = mine, method = "SetLife", args = new object[] {-30, 7}, sender = owner, allowed = false},
                    new {target = mine, method = "HeadSHot", args = new object[] {otherId}, sender = owner, allowed = true},
                    new {target = mine, method = "HeadSHot", args = new object[] {mineId}, sender = owner, allowed = false},
                    new {target = other, method = "SetLife2", args = new object[] {100000}, sender = owner, allowed = false},
                    new {target = other, method = "SetLife2", args = new object[] {125}, sender = owner, allowed = true},
                    new {target = other, method = "SetLife2", args = new object[] {-1}, sender = owner, allowed = false},
                    new {target = other, method = "SetLife2", args = new object[] {80}, sender = stranger, allowed = false},
                    new {target = other, method = "SetLife2", args = new object[] {80}, sender = master, allowed = true},
                    new {target = mine, method = "Die", args = new object[0], sender = owner, allowed = false},
                    new {target = other, method = "Die", args = new object[0], sender = owner, allowed = true},
                    new {target = other, method = "Die", args = new object[0], sender = master, allowed = true},
                    new {target = other, method = "SetPlType", args = new object[] {3}, sender = owner, allowed = true},
                    new {target = other, method = "SetPlType", args = new object[] {4}, sender = owner, allowed = false},
                    new {target = other, method = "SetPlType", args = new object[] {1}, sender = master, allowed = false},
                    new {target = other, method = "SetClimb", args = new object[] {true}, sender = stranger, allowed = false},
                    new {target = other, method = "SetPingFps", args = new object[] {60, 100, 0}, sender = owner, allowed = true},
                    new {target = other, method = "SetPingFps", args = new object[] {60, 100001, 0}, sender = owner, allowed = false},
                    new {target = other, method = "SetPlayerView", args = new object[] {otherId}, sender = owner, allowed = true},
                    new {target = other, method = "SetPlayerView", args = new object[] {mineId}, sender = owner, allowed = false},
                };
                foreach (var c in cases)
                {
                    string reason = RemoteCallRules.Check(c.target, c.method, c.args, c.sender);
                    Assert.AreEqual(c.allowed, reason == null, c.method + " from " + c.sender + ": " + reason);
                }
                BaseProbe.RegisterRuntimeScript(typeof(GrenadeItem));
                var grenade = new GameObject("grenade").AddComponent<GrenadeItem>();
                grenade.thrower = deadRecord;
                Assert.IsNull(RemoteCallRules.Check(mine, "SetLife", new object[] {-30, deadId}, stranger),
                              "the grenade of a thrower who died meanwhile");
                VektuEngine.Object.DestroyImmediate(grenade.gameObject);
                Assert.IsNotNull(RemoteCallRules.Check(mine, "SetLife", new object[] {-30, deadId}, stranger),
                                 "once the grenade has gone off");
                mine.life = 0;
                Assert.IsNull(RemoteCallRules.Check(mine, "Die", new object[0], stranger), "anyone, once it is dead here");
            }
        }

        [Test]
        public void NoSenderHitsMoreThanTwentyTimesASecond()
        {
            using (var fixture = new CharacterFixture())
            {
                int owner = fixture.localActor + 1;
                Shared mine = fixture.LocalCharacter();
                PlayerView otherRecord = fixture.Record("other", owner, 2);
                fixture.Character(otherRecord, owner, 1);
                int now = 5000000;
                CharacterCallRules.tickCount = () => now;
                BaseProbe.FreshReportWindow();
                for (int i = 0; i < CharacterCallRules.DamagePerSecond; ++i)
                    Assert.IsNull(RemoteCallRules.Check(mine, "SetLife", new object[] {-1, Id(otherRecord)}, owner), "hit " + i);
                Assert.IsNotNull(RemoteCallRules.Check(mine, "SetLife", new object[] {-1, Id(otherRecord)}, owner), "one more");
                now += 1000;
                Assert.IsNull(RemoteCallRules.Check(mine, "SetLife", new object[] {-1, Id(otherRecord)}, owner), "a second later");
            }
        }

        // Others than the record's owner and the master credit only the one kill a death of
        // the last 2 s gave, once.
        [Test]
        public void TheKillCreditFromOthersNeedsAFreshDeath()
        {
            using (var fixture = new CharacterFixture(l => l.teamDeathMatch = true))
            {
                int owner = fixture.localActor + 1;
                int stranger = fixture.localActor + 2;
                PlayerView killer = fixture.Record("killer", owner, 2);
                fixture.Character(killer, owner, 1);
                killer.score = 4;
                killer.points = 400;
                BaseProbe.FreshReportWindow();
                Assert.IsNull(RemoteCallRules.Check(killer, "SetScore", new object[] {9, 900}, owner), "its owner");
                Assert.IsNotNull(RemoteCallRules.Check(killer, "SetScore", new object[] {5, 500}, stranger), "no death");
                Assert.IsNotNull(RemoteCallRules.Check(fixture.game, "SetCTScore", new object[] {1}, stranger), "no death");
                Shared mine = fixture.LocalCharacter();
                mine.attacker = killer;
                mine.Die();
                Assert.IsNotNull(RemoteCallRules.Check(killer, "SetScore", new object[] {6, 600}, stranger), "two kills");
                Assert.IsNull(RemoteCallRules.Check(killer, "SetScore", new object[] {5, 500}, stranger), "the kill");
                Assert.IsNotNull(RemoteCallRules.Check(killer, "SetScore", new object[] {5, 500}, stranger), "again");
                Assert.IsNotNull(RemoteCallRules.Check(fixture.game, "SetTScore", new object[] {1}, stranger), "other team");
                Assert.IsNull(RemoteCallRules.Check(fixture.game, "SetCTScore", new object[] {1}, stranger), "its team");
                Assert.IsNotNull(RemoteCallRules.Check(fixture.game, "SetCTScore", new object[] {1}, stranger), "again");
            }
        }

        // The web service takes a kill, a death and a win as one plain field, and from a logged-in
        // player in a room the signed report's eight fields in their order after the signature.
        // The match's end reports a win to the web service from the device of its best player
        // among more than three humans, and from no other.
        [Test]
        public void TheBestPlayerOfAMatchReportsItsWin()
        {
            var cases = new[] {new {mine = 9, wins = 1}, new {mine = 1, wins = 0}};
            foreach (var c in cases)
                using (var fixture = new CharacterFixture(l => {
                    l.serverName = "srv";
                    l.account.siteUrl = BaseProbe.HttpBase() + "/";
                }))
                {
                    Loader loader = fixture.match.loader;
                    loader.roomName = "Yard match0042";
                    loader.account.loggedIn = true;
                    for (int i = 1; i <= 3; ++i)
                        fixture.Record("other " + i, fixture.localActor + i, 2).score = 5;
                    fixture.localRecord.score = c.mine;
                    fixture.match.game.localView = fixture.localRecord;
                    if (!fixture.match.game.playerViews.Contains(fixture.localRecord))
                        fixture.match.game.playerViews.Add(fixture.localRecord);
                    string stats = "/" + GameNames.Web.Stats;
                    int before = BaseProbe.HttpRequestCount(stats);
                    fixture.match.game.resetScore();
                    var clock = System.Diagnostics.Stopwatch.StartNew();
                    while (BaseProbe.HttpRequestCount(stats) < before + c.wins && clock.ElapsedMilliseconds < 10000)
                    {
                        BaseProbe.PumpWeb(5);
                        loader.previewTimer.Update();
                    }
                    BaseProbe.PumpWeb(50);
                    Assert.AreEqual(before + c.wins, BaseProbe.HttpRequestCount(stats), "score " + c.mine);
                    if (c.wins > 0)
                        Assert.AreEqual("event=win", BaseProbe.LastBody(stats));
                }
        }

        [Test]
        public void TheKillReportSendsItsFieldsInOrder()
        {
            var cases = new[] {
                new {kills = 1, deaths = 0, win = false, room = "Yard match0042", touch = true, loggedIn = true,
                     kind = "kill", fields = "game=srv|Yard match&kills=1&deaths=0&extra=&type=Offline&clan=VK|1&touch=1&win=0"},
                new {kills = 0, deaths = 1, win = false, room = "abc", touch = false, loggedIn = true,
                     kind = "death", fields = "game=srv|abc&kills=0&deaths=1&extra=&type=Offline&clan=VK|1&touch=0&win=0"},
                new {kills = 0, deaths = 0, win = true, room = "Depot 7 0001", touch = false, loggedIn = true,
                     kind = "win", fields = "game=srv|Depot 7 &kills=0&deaths=0&extra=&type=Offline&clan=VK|1&touch=0&win=1"},
                new {kills = 1, deaths = 0, win = false, room = "Yard match0042", touch = false, loggedIn = false,
                     kind = "kill", fields = (string)null},
                new {kills = 1, deaths = 0, win = false, room = "", touch = false, loggedIn = true,
                     kind = "kill", fields = (string)null},
            };
            Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", "test-signing-text");
            try
            {
                using (var fixture = new CharacterFixture(l => {
                    l.serverName = "srv";
                    l.account.siteUrl = BaseProbe.HttpBase() + "/";
                }))
                {
                    Loader loader = fixture.match.loader;
                    fixture.localRecord.clan = "VK|1";
                    foreach (var c in cases)
                    {
                        string what = c.kind + " in \"" + c.room + "\", logged in " + c.loggedIn;
                        loader.roomName = c.room;
                        loader.android = c.touch;
                        loader.account.loggedIn = c.loggedIn;
                        string stats = "/" + GameNames.Web.Stats;
                        string scores = "/" + GameNames.Web.Scores;
                        int plain = BaseProbe.HttpRequestCount(stats) + 1;
                        int signed = BaseProbe.HttpRequestCount(scores) + (c.fields != null ? 1 : 0);
                        Shared.PHPKill(c.kills, c.deaths, c.win);
                        var clock = System.Diagnostics.Stopwatch.StartNew();
                        while ((BaseProbe.HttpRequestCount(stats) < plain || BaseProbe.HttpRequestCount(scores) < signed) &&
                               clock.ElapsedMilliseconds < 10000)
                        {
                            BaseProbe.PumpWeb(5);
                            loader.previewTimer.Update();
                        }
                        Assert.AreEqual(plain, BaseProbe.HttpRequestCount(stats), what);
                        Assert.AreEqual("event=" + c.kind, BaseProbe.LastBody(stats), what);
                        // Any signed report still in flight would have arrived meanwhile.
                        BaseProbe.PumpWeb(50);
                        Assert.AreEqual(signed, BaseProbe.HttpRequestCount(scores), what);
                        if (c.fields == null)
                            continue;
                        string[] pairs = BaseProbe.LastBody(scores).Split('&');
                        Assert.AreEqual(12, pairs.Length, what);
                        for (int i = 0; i < pairs.Length; ++i)
                            pairs[i] = Uri.UnescapeDataString(pairs[i].Replace('+', ' '));
                        Assert.AreEqual(c.fields, string.Join("&", pairs, 4, 8), what);
                    }
                }
            }
            finally
            {
                Environment.SetEnvironmentVariable("VEKTU_WEB_SIGNING_TEXT", null);
            }
        }

        // The room text loses its four-character suffix; a shorter one is kept whole.
        [Test]
        public void TheGameKeyCutsTheRoomsSuffix()
        {
            var cases = new[] {
                new {room = "Yard match|tdm1", key = "srv|Yard match|"},
                new {room = "abcde", key = "srv|a"},
                new {room = "abcd", key = "srv|"},
                new {room = "abc", key = "srv|abc"},
                new {room = "", key = "srv|"},
            };
            using (var fixture = new CharacterFixture(l => l.serverName = "srv"))
            {
                foreach (var c in cases)
                {
                    fixture.match.loader.roomName = c.room;
                    Assert.AreEqual(c.key, Shared.GameKey(), c.room);
                }
            }
        }
    }
}
