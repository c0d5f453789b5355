using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The runner's settings from the environment, and the loader it sets for the match.
    public class MatchRunnerTests
    {
        static Func<string, string> Environment(params string[] pairs)
        {
            var values = new Dictionary<string, string>();
            for (int i = 0; i + 1 < pairs.Length; i += 2)
                values[pairs[i]] = pairs[i + 1];
            return name => values.ContainsKey(name) ? values[name] : null;
        }

        [Test]
        public void WithoutVariablesTheMatchIsAnOfflineBombMatchOnParley()
        {
            MatchSettings settings;
            Assert.IsNull(MatchSettings.Read(Environment(), out settings));
            Assert.AreEqual("parley", settings.backend);
            Assert.AreEqual("offline", settings.role);
            Assert.AreEqual("127.0.0.1", settings.host);
            Assert.AreEqual(53000, settings.port);
            Assert.AreEqual("bomb", settings.mode);
            Assert.AreEqual(60f, settings.seconds);
            Assert.IsFalse(settings.roundSeconds.HasValue, "the loader's round length");
            Assert.IsNull(settings.name);
            Assert.IsFalse(settings.seed.HasValue);
        }

        [Test]
        public void AMatchIsAskedForByAnyOfItsVariablesAndNothingElse()
        {
            var cases = new[] {
                new {pairs = new string[0], asked = false},
                new {pairs = new[] {"VEKTU_MATCH_ROLE", ""}, asked = false},
                new {pairs = new[] {"VEKTU_PARLEY_SERVER", "127.0.0.1:5055", "VEKTU_HEADLESS", "1"}, asked = false},
                new {pairs = new[] {"VEKTU_MATCH_SECONDS", "2"}, asked = true},
                new {pairs = new[] {"VEKTU_MATCH_BOTS", "1"}, asked = true},
                new {pairs = new[] {"VEKTU_MATCH_ROLE", "offline"}, asked = true},
            };
            foreach (var c in cases)
                Assert.AreEqual(c.asked, MatchSettings.Asked(Environment(c.pairs)), string.Join(" ", c.pairs));
            foreach (System.Reflection.FieldInfo field in typeof(MatchSettings).GetFields())
            {
                string name = field.IsLiteral ? field.GetValue(null) as string : null;
                if (name != null && name.StartsWith("VEKTU_MATCH_", StringComparison.Ordinal))
                    Assert.IsTrue(MatchSettings.Asked(Environment(name, "x")), name + " asks for a match");
            }
        }

        [Test]
        public void GivenValuesAreTaken()
        {
            MatchSettings settings;
            Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_BACKEND", "parley", "VEKTU_MATCH_ROLE", "join",
                                                         "VEKTU_MATCH_MODE", "zombie", "VEKTU_MATCH_SECONDS", "2.5",
                                                         "VEKTU_MATCH_ROUND_SECONDS", "90",
                                                         "VEKTU_MATCH_NAME", "Ana", "VEKTU_MATCH_SEED", "-7",
                                                         "VEKTU_PARLEY_SERVER", "127.0.0.1:5055", "VEKTU_MATCH_PORT", "1"),
                                             out settings));
            Assert.AreEqual("join", settings.role);
            Assert.AreEqual(2.5f, settings.seconds);
            Assert.AreEqual(90f, settings.roundSeconds.Value);
            Assert.AreEqual(-7, settings.seed.Value);
            Assert.AreEqual("127.0.0.1", settings.parleyHost);
            Assert.AreEqual(5055, settings.parleyPort);
            Assert.AreEqual(1, settings.port);
            Assert.AreEqual("Ana", settings.name);
            Assert.IsNull(settings.music, "no tracks");
        }

        [Test]
        public void TheMusicsTracksAreReadInOrder()
        {
            MatchSettings settings;
            Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_MUSIC", "http://127.0.0.1:8/a.ogg,https://127.0.0.1/b.ogg"),
                                             out settings));
            Assert.AreSequenceEqual(new[] {"http://127.0.0.1:8/a.ogg", "https://127.0.0.1/b.ogg"}, settings.music);
        }

        [Test]
        public void TheTeamTheHostileFlagTheBotsAndTheSettingCallsAreRead()
        {
            MatchSettings settings;
            Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_BACKEND", "engine", "VEKTU_MATCH_TEAM", "2",
                                                         "VEKTU_MATCH_HOSTILE", "1", "VEKTU_MATCH_BOTS", "12", "VEKTU_MATCH_SETTINGS",
                                                         "SetPlayerHealth=150,SetTScore=3,SetCTScore=2,EnableShootThroughWalls=true"),
                                             out settings));
            Assert.AreEqual(2, settings.team);
            Assert.IsTrue(settings.hostile);
            Assert.AreEqual(12, settings.bots);
            var read = new List<string>();
            foreach (KeyValuePair<string, object> call in settings.settingCalls)
                read.Add(call.Key + "=" + call.Value + ":" + call.Value.GetType().Name);
            Assert.AreSequenceEqual(new[] {"SetPlayerHealth=150:Single", "SetTScore=3:Int32", "SetCTScore=2:Int32",
                                           "EnableShootThroughWalls=True:Boolean"}, read.ToArray());
        }

        // A drive is taken by its name, and any but none makes the match a driven one.
        [Test]
        public void TheDrivesAreTakenByTheirNames()
        {
            var cases = new[] {
                new {value = "", name = "0", driven = false},
                new {value = "0", name = "0", driven = false},
                new {value = "1", name = "1", driven = true},
                new {value = "effects", name = "effects", driven = true},
                new {value = "range", name = "range", driven = true},
                new {value = "bomb", name = "bomb", driven = true},
            };
            foreach (var c in cases)
            {
                MatchSettings settings;
                Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_DRIVE", c.value), out settings), c.value);
                Assert.AreEqual(c.name, settings.driveName, c.value);
                Assert.AreEqual(c.driven, settings.drive, c.value);
            }
        }

        // A plain count is split from team 1; t:ct gives each team's own; the brain is on unless 0;
        // the master's clock awaits the records given, none unless set.
        [Test]
        public void TheBotsOfEachTeamTheirBrainAndTheAwaitedRecordsAreRead()
        {
            var cases = new[] {
                new {Bots = "5", Brain = "", Await = "", T = 3, Ct = 2, On = true, Records = 0},
                new {Bots = "12", Brain = "1", Await = "12", T = 6, Ct = 6, On = true, Records = 12},
                new {Bots = "4:0", Brain = "0", Await = "0", T = 4, Ct = 0, On = false, Records = 0},
                new {Bots = "0:12", Brain = "", Await = "32", T = 0, Ct = 12, On = true, Records = 32},
                new {Bots = "", Brain = "0", Await = "2", T = 0, Ct = 0, On = false, Records = 2},
            };
            foreach (var c in cases)
            {
                MatchSettings settings;
                Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_BOTS", c.Bots, "VEKTU_MATCH_BOT_BRAIN", c.Brain,
                                                             "VEKTU_MATCH_AWAIT_RECORDS", c.Await),
                                                 out settings),
                              c.Bots);
                Assert.AreEqual(c.T, settings.tBots, c.Bots);
                Assert.AreEqual(c.Ct, settings.ctBots, c.Bots);
                Assert.AreEqual(c.On, settings.botBrain, c.Brain);
                Assert.AreEqual(c.Records, settings.awaitRecords, c.Await);
            }
        }

        // Past its seconds an outlasting match plays on while every awaited record is there, and
        // ends once one has gone; without the flag or awaited records it ends on time.
        [Test]
        public void AnOutlastingMatchPlaysOnWhileItsAwaitedRecordsAreAllThere()
        {
            var cases = new[] {
                new {Outlast = "1", Await = "4", Records = 4, PlaysOn = true},
                new {Outlast = "1", Await = "4", Records = 5, PlaysOn = true},
                new {Outlast = "1", Await = "4", Records = 3, PlaysOn = false},
                new {Outlast = "0", Await = "4", Records = 4, PlaysOn = false},
                new {Outlast = "", Await = "4", Records = 4, PlaysOn = false},
                new {Outlast = "1", Await = "", Records = 4, PlaysOn = false},
            };
            foreach (var c in cases)
            {
                MatchSettings settings;
                Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_OUTLAST", c.Outlast, "VEKTU_MATCH_AWAIT_RECORDS", c.Await),
                                                 out settings));
                string name = c.Outlast + " awaiting " + c.Await + " with " + c.Records;
                Assert.AreEqual(c.PlaysOn, MatchRunner.Outlasting(settings, c.Records), name);
            }
        }

        [Test]
        public void TheWebServiceAndThePasswordAreRead()
        {
            var cases = new[] {
                new {web = "", expected = (string)null},
                new {web = "http://127.0.0.1:8080", expected = "http://127.0.0.1:8080/"},
                new {web = "https://127.0.0.1/game/", expected = "https://127.0.0.1/game/"},
            };
            foreach (var c in cases)
            {
                MatchSettings settings;
                Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_WEB", c.web, "VEKTU_MATCH_PASSWORD", "ada-secret-1"), out settings),
                              c.web);
                Assert.AreEqual(c.expected, settings.web, c.web);
                Assert.AreEqual("ada-secret-1", settings.password, c.web);
            }
        }

        // The account reports to the service given, logged in when a password comes with it; with
        // none it has no site address, so no report leaves the match.
        [Test]
        public void TheAccountReportsOnlyToTheGivenWebService()
        {
            BaseProbe.RegisterRuntimeScript(typeof(Loader));
            BaseProbe.RegisterRuntimeScript(typeof(Account));
            var holder = new GameObject("Loader");
            try
            {
                Loader loader = holder.AddComponent<Loader>();
                loader.account = holder.AddComponent<Account>();
                var cases = new[] {
                    new {web = "http://127.0.0.1:8080/", password = "ada-secret-1", site = "http://127.0.0.1:8080/account/", loggedIn = true},
                    new {web = "http://127.0.0.1:8080/", password = "", site = "http://127.0.0.1:8080/account/", loggedIn = false},
                    new {web = "", password = "ada-secret-1", site = "", loggedIn = false},
                };
                foreach (var c in cases)
                {
                    MatchSettings settings;
                    Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_WEB", c.web, "VEKTU_MATCH_PASSWORD", c.password), out settings));
                    loader.account.loggedIn = !c.loggedIn;
                    MatchRunner.Apply(settings, loader);
                    string what = "web \"" + c.web + "\", password " + (c.password.Length > 0);
                    Assert.AreEqual(c.site, loader.account.siteUrl, what);
                    Assert.AreEqual(c.loggedIn, loader.account.loggedIn, what);
                }
                Assert.AreEqual("ada-secret-1", loader.playerPassword);
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
            }
        }

        // Team 1's bots are zombies and fat zombies in turn only in the zombie and survival modes.
        [Test]
        public void TeamOnesBotsAreZombiesInTurnOnlyInTheZombieModes()
        {
            var cases = new[] {
                new {Mode = "zombie", Team = 1, Types = new[] {PlType.Monster, PlType.FatMonster, PlType.Monster}},
                new {Mode = "survival", Team = 1, Types = new[] {PlType.Monster, PlType.FatMonster, PlType.Monster}},
                new {Mode = "zombie", Team = 2, Types = new[] {PlType.Soldier, PlType.Soldier, PlType.Soldier}},
                new {Mode = "deathmatch", Team = 1, Types = new[] {PlType.Soldier, PlType.Soldier, PlType.Soldier}},
                new {Mode = "bomb", Team = 1, Types = new[] {PlType.Soldier, PlType.Soldier, PlType.Soldier}},
            };
            foreach (var c in cases)
                for (int i = 0; i < c.Types.Length; ++i)
                    Assert.AreEqual(c.Types[i], MatchRunner.BotType(c.Mode, c.Team, i), c.Mode + " team " + c.Team + " bot " + i);
        }

        // Each refusal names its variable.
        [Test]
        public void UnacceptableValuesAreRefusedNamingTheVariable()
        {
            string[][] cases = {
                new[] {"VEKTU_MATCH_BACKEND", "vektu"},
                new[] {"VEKTU_MATCH_ROLE", "server"},
                new[] {"VEKTU_MATCH_MODE", "capture"},
                new[] {"VEKTU_MATCH_PORT", "0"},
                new[] {"VEKTU_MATCH_PORT", "65536"},
                new[] {"VEKTU_MATCH_PORT", "-5"},
                new[] {"VEKTU_MATCH_PORT", "80x"},
                new[] {"VEKTU_MATCH_SECONDS", "0"},
                new[] {"VEKTU_MATCH_SECONDS", "-3"},
                new[] {"VEKTU_MATCH_SECONDS", "NaN"},
                new[] {"VEKTU_MATCH_SECONDS", "soon"},
                new[] {"VEKTU_MATCH_ROUND_SECONDS", "0"},
                new[] {"VEKTU_MATCH_ROUND_SECONDS", "Infinity"},
                new[] {"VEKTU_MATCH_SEED", "1e3"},
                new[] {"VEKTU_MATCH_HOST", "a host"},
                new[] {"VEKTU_PARLEY_SERVER", "127.0.0.1"},
                new[] {"VEKTU_MATCH_TEAM", "3"},
                new[] {"VEKTU_MATCH_HOSTILE", "yes"},
                new[] {"VEKTU_MATCH_DRIVE", "2"},
                new[] {"VEKTU_MATCH_DRIVE", "Effects"},
                new[] {"VEKTU_MATCH_BOTS", "13"},
                new[] {"VEKTU_MATCH_BOTS", "-1"},
                new[] {"VEKTU_MATCH_BOTS", "two"},
                new[] {"VEKTU_MATCH_BOTS", "7:6"},
                new[] {"VEKTU_MATCH_BOTS", "3:"},
                new[] {"VEKTU_MATCH_BOTS", "1:2:3"},
                new[] {"VEKTU_MATCH_BOTS", ":4"},
                new[] {"VEKTU_MATCH_BOT_BRAIN", "off"},
                new[] {"VEKTU_MATCH_AWAIT_RECORDS", "33"},
                new[] {"VEKTU_MATCH_AWAIT_RECORDS", "-1"},
                new[] {"VEKTU_MATCH_AWAIT_RECORDS", "two"},
                new[] {"VEKTU_MATCH_OUTLAST", "yes"},
                new[] {"VEKTU_MATCH_SETTINGS", "SetPlayerHealth"},
                new[] {"VEKTU_MATCH_SETTINGS", "SetPlayerHealth=NaN"},
                new[] {"VEKTU_MATCH_SETTINGS", "SetTScore=3.5"},
                new[] {"VEKTU_MATCH_SETTINGS", "EnableShootThroughWalls=1"},
                new[] {"VEKTU_MATCH_SETTINGS", "CheckGameName=Yard"},
                new[] {"VEKTU_MATCH_SETTINGS", "SetTScore=3,,"},
                new[] {"VEKTU_MATCH_MUSIC", "track.ogg"},
                new[] {"VEKTU_MATCH_MUSIC", "ftp://127.0.0.1/track.ogg"},
                new[] {"VEKTU_MATCH_MUSIC", "http://127.0.0.1/a.ogg,"},
                new[] {"VEKTU_MATCH_DRIVE", "Range"},
                new[] {"VEKTU_MATCH_WEB", "127.0.0.1:8080"},
                new[] {"VEKTU_MATCH_WEB", "ftp://127.0.0.1/"},
                new[] {"VEKTU_MATCH_WEB", "http://127.0.0.1/?page="},
                new[] {"VEKTU_MATCH_PASSWORD", "secret\nline"},
            };
            foreach (string[] c in cases)
            {
                MatchSettings settings;
                string refused = MatchSettings.Read(Environment(c[0], c[1]), out settings);
                Assert.IsNotNull(refused, c[0] + "=" + c[1]);
                Assert.IsTrue(refused.StartsWith("Match: " + c[0] + " "), refused);
                Assert.IsFalse(refused.Contains("secret"), "a password is never repeated: " + refused);
            }
            MatchSettings online;
            string needsServer = MatchSettings.Read(Environment("VEKTU_MATCH_ROLE", "host"), out online);
            Assert.IsTrue(needsServer != null && needsServer.Contains("VEKTU_PARLEY_SERVER"), needsServer);
            Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_BACKEND", "engine", "VEKTU_MATCH_ROLE", "host"), out online),
                          "the engine's networking needs no realtime server");
            Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_ROLE", "menu"), out online),
                          "the menu connects to the server it lists");
        }

        [Test]
        public void TheLoaderGetsTheBackEndTheRoleAndTheModeFlags()
        {
            BaseProbe.RegisterRuntimeScript(typeof(Loader));
            var holder = new GameObject("Loader");
            try
            {
                Loader loader = holder.AddComponent<Loader>();
                var cases = new[] {
                    new {backend = "engine", role = "host", mode = "deathmatch", offline = false, tdm = true, survival = false, zombie = false},
                    new {backend = "parley", role = "offline", mode = "survival", offline = true, tdm = false, survival = true, zombie = false},
                    new {backend = "parley", role = "offline", mode = "zombie", offline = true, tdm = false, survival = false, zombie = true},
                    new {backend = "engine", role = "offline", mode = "bomb", offline = false, tdm = false, survival = false, zombie = false},
                };
                foreach (var c in cases)
                {
                    MatchSettings settings;
                    Assert.IsNull(MatchSettings.Read(Environment("VEKTU_MATCH_BACKEND", c.backend, "VEKTU_MATCH_ROLE", c.role,
                                                                 "VEKTU_MATCH_MODE", c.mode, "VEKTU_MATCH_HOST", "localhost",
                                                                 "VEKTU_MATCH_PORT", "53001"),
                                                     out settings));
                    MatchRunner.Apply(settings, loader);
                    string what = c.backend + " " + c.role + " " + c.mode;
                    Assert.AreEqual(c.backend == "engine", loader.vektuNetwork, what);
                    Assert.AreEqual(c.offline, loader.offlinePlay, what);
                    Assert.AreEqual(c.tdm, loader.teamDeathMatch, what);
                    Assert.AreEqual(c.survival, loader.survival, what);
                    Assert.AreEqual(c.zombie, loader.zombieMode, what);
                    Assert.AreEqual(c.survival || c.zombie, loader.custom, what);
                    Assert.AreEqual("localhost", loader.serverHost, what);
                    Assert.AreEqual(53001, loader.serverPort, what);
                    Assert.IsFalse(loader.netStarted, what);
                }
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void InAWindowThePlayerIsATouchDeviceAndWithoutOneADesktop()
        {
            BaseProbe.RegisterRuntimeScript(typeof(Loader));
            var holder = new GameObject("Loader");
            try
            {
                Loader loader = holder.AddComponent<Loader>();
                var cases = new[] {new {headless = "1", touch = false}, new {headless = "", touch = true}, new {headless = "0", touch = true}};
                foreach (var c in cases)
                {
                    MatchSettings settings;
                    Assert.IsNull(MatchSettings.Read(Environment("VEKTU_HEADLESS", c.headless), out settings));
                    MatchRunner.Apply(settings, loader);
                    Assert.AreEqual(c.touch, loader.android, "VEKTU_HEADLESS=" + c.headless);
                }
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
            }
        }
    }
}
