using System;
using System.Linq;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;

namespace GameFrontTests
{
    // The in-match menu drawn and pressed through the GUI manager in an offline match, its
    // controls found by what they show.
    public class GameGuiTests
    {
        public GameGuiTests()
        {
            MatchMenuFixture.RegisterScripts();
        }

        static bool Shown(string text)
        {
            return MatchMenuFixture.Shown(text);
        }

        [Test]
        public void TheWindowFollowsTheScreenAndTheDevice()
        {
            // touch, screen width, screen height, window width, window height
            var cases = new[]
            {
                new[] {0, 800, 1200, 450, 1000},
                new[] {0, 300, 480, 450, 480},
                new[] {1, 300, 2000, 300, 1000},
                new[] {1, 1024, 768, 450, 768},
            };
            foreach (int[] c in cases)
            {
                Vector2 size = GameGui.WindowSize(c[0] == 1, c[1], c[2]);
                Assert.AreEqual(new Vector2(c[3], c[4]), size, "screen " + c[1] + " x " + c[2] + (c[0] == 1 ? " touch" : ""));
            }
        }

        [Test]
        public void TheWindowOffersWhatThePlayersStateAllows()
        {
            using (var f = new MatchMenuFixture())
            {
                Assert.IsTrue(ReferenceEquals(f.menu, Bs._GameGui));
                Assert.IsTrue(Shown("Game") && Shown("Server") && Shown("Controls") && Shown("Options"), "the four tabs");
                Assert.IsFalse(Shown("Close"), "no way out of the menu without a team");
                f.own.team = 1;
                f.Tap("Close");
                Assert.IsFalse(f.menu.enabled, "the close button closes the menu");

                f.menu.enabled = true;
                f.account.enabled = true;
                Assert.IsFalse(Shown("Game"), "nothing under the account window");
                f.account.enabled = false;

                f.game.localView = null;
                Assert.IsTrue(Shown("Leave the match"));
                Assert.IsFalse(Shown("Game"), "without a record only the way out");
                f.game.localView = f.own;

                f.input.cursorLocked = true;
                FrontProbe.Repaint();
                Assert.IsFalse(f.menu.enabled, "a cursor locked for play closes the menu");
            }
        }

        // Others on teams 1 and 2, bots among them, and the free team choice.
        [Test]
        public void BothTeamsAreOfferedWhileTheyAreEven()
        {
            var cases = new[]
            {
                new {team1 = 0, team2 = 0, bots2 = 0, free = false, offered = true},
                new {team1 = 2, team2 = 1, bots2 = 1, free = false, offered = true},
                new {team1 = 3, team2 = 2, bots2 = 0, free = false, offered = false},
                new {team1 = 3, team2 = 2, bots2 = 0, free = true, offered = true},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture())
                {
                    for (int i = 0; i < c.team1; ++i)
                        f.Other(1);
                    for (int i = 0; i < c.team2; ++i)
                        f.Other(2);
                    for (int i = 0; i < c.bots2; ++i)
                        f.Other(2, true);
                    f.own.team = 1;
                    f.game.allowTeams = c.free;
                    string where = c.team1 + " against " + (c.team2 + c.bots2) + (c.free ? ", free choice" : "");
                    Assert.AreEqual(c.offered, Shown("Team 1"), "team 1 with " + where);
                    Assert.AreEqual(c.offered, Shown("Team 2"), "team 2 with " + where);
                    Assert.IsTrue(Shown("Automatic choice"), where);
                }
            }
        }

        [Test]
        public void TheAutomaticChoiceFillsTheSmallerTeam()
        {
            var cases = new[]
            {
                new {what = "team 1 smaller", team1 = 1, team2 = 2, bots1 = 0, held = 2, chosen = 2, expected = 1},
                new {what = "team 2 smaller", team1 = 2, team2 = 1, bots1 = 0, held = 1, chosen = 1, expected = 2},
                new {what = "even, team held", team1 = 1, team2 = 1, bots1 = 0, held = 1, chosen = 1, expected = 1},
                new {what = "even, no team", team1 = 1, team2 = 1, bots1 = 0, held = 0, chosen = 0, expected = 2},
                new {what = "bots count offline", team1 = 0, team2 = 1, bots1 = 2, held = 0, chosen = 0, expected = 2},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture())
                {
                    for (int i = 0; i < c.team1; ++i)
                        f.Other(1);
                    for (int i = 0; i < c.team2; ++i)
                        f.Other(2);
                    for (int i = 0; i < c.bots1; ++i)
                        f.Other(1, true);
                    f.own.team = c.held;
                    f.menu.chosenTeam = c.chosen;
                    Assert.AreEqual(c.expected, f.menu.AutomaticTeam(), c.what);
                }
            }
            using (var f = new MatchMenuFixture(configure: l => l.survival = true))
            {
                f.Other(2);
                Assert.AreEqual(2, f.menu.AutomaticTeam(), "survival's humans defend");
                Assert.IsFalse(Shown("Team 1"), "survival offers no team");
            }
        }

        // The headless session's one tap: a team and a closed menu in every mode but zombie
        // mode, whose next page asks for the character.
        [Test]
        public void TheAutomaticChoiceClosesTheMenuInEveryModeWithoutACharacterPage()
        {
            var cases = new[] {
                new {mode = "standard", survival = false, deathMatch = false, team = 2},
                new {mode = "deathmatch", survival = false, deathMatch = true, team = 2},
                new {mode = "survival", survival = true, deathMatch = false, team = 2},
            };
            foreach (var c in cases)
                using (var f = new MatchMenuFixture(configure: l => { l.survival = c.survival; l.teamDeathMatch = c.deathMatch; l.custom = c.survival; }))
                {
                    string console = MatchMenuFixture.Console(() =>
                    {
                        f.Tap("Automatic choice");
                        FrontProbe.Repaint();
                    });
                    Assert.IsTrue(console.Contains("GameGui: team " + c.team + " chosen"), c.mode + ": " + console);
                    Assert.AreEqual(c.team, f.own.team, c.mode);
                    Assert.IsFalse(f.menu.enabled, c.mode + ": the menu is closed");
                }
        }

        // The match runner's team, set by its environment, is chosen as a player's is.
        [Test]
        public void TheRunnersTeamClosesTheMenuTheConnectionOpened()
        {
            using (var f = new MatchMenuFixture())
            {
                Assert.IsTrue(f.menu.enabled, "open as the connection leaves it");
                string console = MatchMenuFixture.Console(() => MatchRunner.ChooseTeam(f.game, 1));
                Assert.IsTrue(console.Contains("GameGui: team 1 chosen"), console);
                Assert.AreEqual(1, f.own.team);
                Assert.IsFalse(f.menu.enabled, "the menu no longer covers the match");
                Assert.IsFalse(Shown("Game"), "nothing drawn after it");
            }
        }

        [Test]
        public void PickingATeamSendsItWithTheStoredSkinAndClosesTheMenu()
        {
            using (var f = new MatchMenuFixture())
            {
                f.account.ownProfile.T = 2;
                string console = MatchMenuFixture.Console(() =>
                {
                    f.Tap("Team 1");
                    Assert.IsTrue(f.menu.choosingSkin);
                    FrontProbe.Repaint();
                });
                Assert.IsTrue(console.Contains("GameGui: team 1 chosen"), console);
                Assert.AreEqual(1, f.own.team);
                Assert.AreEqual(2, f.own.skin);
                Assert.AreEqual(PlType.Soldier, f.own.plType);
                Assert.IsFalse(f.menu.enabled);
                Assert.IsFalse(f.menu.choosingSkin);
            }
        }

        // A stored skin is outside input, and a player who is not logged in keeps to the first four.
        [Test]
        public void TheStoredSkinIsBoundedForAPlayerWhoIsNotLoggedIn()
        {
            var cases = new[]
            {
                new {stored = 7, loggedIn = false, expected = 3},
                new {stored = 7, loggedIn = true, expected = 7},
                new {stored = 2, loggedIn = false, expected = 2},
                new {stored = -5, loggedIn = true, expected = 0},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture())
                {
                    f.account.loggedIn = c.loggedIn;
                    f.account.ownProfile.CT = c.stored;
                    f.account.ownProfile.T = c.stored + 1;
                    Assert.AreEqual(c.expected, f.menu.StoredSkin(2), c.stored + (c.loggedIn ? " logged in" : ""));
                    Assert.AreEqual(c.loggedIn ? Math.Max(0, c.stored + 1) : Math.Min(Math.Max(0, c.stored + 1), 3),
                                    f.menu.StoredSkin(1), "team 1's own skin");
                }
            }
        }

        [Test]
        public void ZombieModeAsksForTheCharacterType()
        {
            using (var f = new MatchMenuFixture())
            {
                f.loader.custom = true;
                f.loader.zombieMode = true;
                f.menu.chosenTeam = 2;
                f.menu.choosingSkin = true;
                Assert.IsTrue(Shown("Play as a soldier") && Shown("Play as a zombie") && Shown("Play as a fat zombie"));
                Assert.IsTrue(f.menu.enabled, "nothing is chosen before a press");
                f.Tap("Back");
                Assert.IsFalse(f.menu.choosingSkin, "back to the teams");
                f.menu.choosingSkin = true;
                f.Tap("Play as a fat zombie");
                Assert.AreEqual(PlType.FatMonster, f.own.plType);
                Assert.AreEqual(2, f.own.team);
                Assert.IsFalse(f.menu.enabled);
            }
        }

        [Test]
        public void SpectatingNeedsACharacterToWatch()
        {
            using (var f = new MatchMenuFixture())
            {
                f.own.team = 1;
                Assert.IsFalse(Shown("Spectate"), "nobody to watch");
                var character = f.Make("Character");
                f.game.shareds.Add(character.AddComponent<Shared>());
                f.menu.chosenTeam = 1;
                f.Tap("Spectate");
                Assert.AreEqual(0, f.own.team);
                Assert.AreEqual(0, f.menu.chosenTeam);
                Assert.IsFalse(f.menu.enabled);

                f.menu.enabled = true;
                f.own.team = 2;
                f.input.Press(KeyCode.Digit5);
                FrontProbe.Repaint();
                Assert.AreEqual(0, f.own.team, "the key 5 spectates");
            }
        }

        [Test]
        public void TheBotRowsNeedAnOfflineMasterAndWalkableMap()
        {
            var cases = new[]
            {
                new {survival = false, walkable = true, rows = true},
                new {survival = false, walkable = false, rows = false},
                new {survival = true, walkable = true, rows = false},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture(configure: l => l.survival = c.survival))
                {
                    f.game.navOk = c.walkable;
                    f.Other(2, true);
                    f.Other(2, true).plType = PlType.Monster;
                    string where = (c.survival ? "survival" : "normal") + (c.walkable ? ", walkable" : "");
                    Assert.AreEqual(c.rows, Shown("Guards bots"), "team 2's row, " + where);
                    Assert.AreEqual(c.rows, Shown("Raiders bots"), "team 1's row, " + where);
                    Assert.AreEqual(c.rows, Shown("1"), "team 2's one soldier bot counted, " + where);
                    Assert.IsFalse(Shown("Players"), "no player list offline");
                    Assert.IsTrue(Shown("Back to the menu"), "the offline way out");
                }
            }
        }

        // Online on the engine networking as a client: the player list with its profile links
        // and the kick votes.
        [Test]
        public void ThePlayerListSkipsBotsAndThoseVotedAgainst()
        {
            using (var f = new MatchMenuFixture(configure: l => l.vektuNetwork = true))
            {
                f.own.team = 1;
                PlayerView bea = f.Other(2);
                bea.playerName = "bea";
                f.Other(1, true).playerName = "robot";
                PlayerView cy = f.Other(1);
                cy.playerName = "cy";
                cy.votedAgainst = true;
                Assert.IsTrue(Shown("Players") && Shown("bea") && Shown("ada"), "the humans are listed");
                Assert.IsFalse(Shown("robot"), "bots are not");
                Assert.IsFalse(Shown("cy"), "nor a player this player voted against");
                Assert.IsFalse(Shown("Raiders bots"), "no bots online");
                Assert.IsTrue(Shown("Leave the server"));

                f.game.kickVoteTime = Time.time - GameGui.KickVoteIntervalSeconds + 5;
                Assert.IsFalse(Shown("Kick"), "a vote within 30 s of the last");
                f.game.kickVoteTime = Time.time - GameGui.KickVoteIntervalSeconds - 1;
                Assert.IsTrue(Shown("Kick"), "a vote 30 s after the last");
                f.Tap("Kick");
                Assert.IsTrue(bea.votedAgainst, "the only other human's row was voted against");
                Assert.AreEqual(Time.time, f.game.kickVoteTime, "the vote's time is kept");
                Assert.IsFalse(Shown("bea"), "and the row is gone");
                Assert.IsFalse(Shown("Kick"), "the next vote waits");
            }
        }

        [Test]
        public void AProfileOpensForALoggedInPlayerOnAnAccountsRow()
        {
            var cases = new[]
            {
                new {loggedIn = true, registered = true, opens = true},
                new {loggedIn = false, registered = true, opens = false},
                new {loggedIn = true, registered = false, opens = false},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture(configure: l => l.vektuNetwork = true))
                {
                    f.own.team = 1;
                    PlayerView bea = f.Other(2);
                    bea.playerName = "bea";
                    bea.registered = c.registered;
                    f.account.loggedIn = c.loggedIn;
                    f.account.page = 0;
                    f.Tap("bea");
                    string what = (c.loggedIn ? "logged in" : "logged out") + (c.registered ? ", an account" : ", no account");
                    Assert.AreEqual(c.opens, f.account.enabled, what);
                    Assert.AreEqual(c.opens ? 1 : 0, f.account.page, "the profile page, " + what);
                }
            }
        }

        static readonly string[] settingLabels = {
            "Bot accuracy", "Free team choice", "Enemies on the radar", "Bot health", "Round interval", "Bot spawn interval",
            "Health pack interval", "Zombies", "Fat zombies", "Soldiers", "Kamikazes", "Limit health", "Aim assistance",
            "Slow down when hit", "Healing", "Scope", "Lights", "Slow motion", "Slow motion threshold", "Player speed",
            "Player health", "Map scale", "Third-person camera", "Zombie mode", "Zombie health", "Zombie damage",
            "Zombie speed", "Shoot through walls", "Send rate",
        };

        [Test]
        public void EachMatchSettingShowsInItsModes()
        {
            var cases = new[]
            {
                new {what = "offline standard", touch = false, custom = false, survival = false, matrix = false, zombies = false,
                     shown = new[] {"Bot accuracy", "Free team choice", "Bot health", "Shoot through walls"}},
                new {what = "offline custom", touch = false, custom = true, survival = false, matrix = false, zombies = false,
                     shown = new[] {"Bot accuracy", "Free team choice", "Enemies on the radar", "Bot health", "Slow down when hit",
                                    "Healing", "Scope", "Lights", "Slow motion", "Player speed", "Player health",
                                    "Third-person camera", "Zombie mode", "Shoot through walls"}},
                new {what = "custom with slow motion and zombies on a touch device", touch = true, custom = true, survival = false,
                     matrix = true, zombies = true,
                     shown = new[] {"Bot accuracy", "Free team choice", "Enemies on the radar", "Bot health", "Aim assistance",
                                    "Slow down when hit", "Healing", "Scope", "Lights", "Slow motion", "Slow motion threshold",
                                    "Player speed", "Player health", "Third-person camera", "Zombie mode", "Zombie health",
                                    "Zombie damage", "Zombie speed", "Shoot through walls"}},
                new {what = "survival", touch = false, custom = true, survival = true, matrix = false, zombies = false,
                     shown = new[] {"Bot accuracy", "Bot health", "Round interval", "Bot spawn interval", "Health pack interval",
                                    "Zombies", "Fat zombies", "Soldiers", "Kamikazes", "Limit health", "Slow down when hit",
                                    "Healing", "Scope", "Lights", "Slow motion", "Zombie health", "Zombie damage",
                                    "Zombie speed", "Shoot through walls"}},
            };
            foreach (var c in cases)
            {
                using (var f = new MatchMenuFixture(c.touch))
                {
                    f.loader.custom = c.custom;
                    f.loader.survival = c.survival;
                    f.loader.zombieMode = c.zombies;
                    f.game.matrix = c.matrix;
                    f.menu.tab = (int)MatchMenuTab.Server;
                    Assert.IsTrue(Shown(GameGui.MayChangeText), "the master may change them, " + c.what);
                    foreach (string label in settingLabels)
                        Assert.AreEqual(c.shown.Contains(label), Shown(label), label + ", " + c.what);
                }
            }
        }

        [Test]
        public void TheMastersChangeGoesToEveryPlayerWithTheWavesStart()
        {
            using (var f = new MatchMenuFixture())
            {
                f.menu.tab = (int)MatchMenuTab.Server;
                f.Tap("Bot accuracy", true);
                Assert.IsTrue(f.game.botAccuracy < 1, "the slider moved the setting: " + f.game.botAccuracy);
                Assert.AreEqual(f.game.botAccuracy, f.game.botAccuracyBase, "the waves start from it");
                f.Tap("Bot health", true);
                Assert.IsTrue(f.game.botHealth != 100, "bot health " + f.game.botHealth);
                Assert.AreEqual(f.game.botHealth, f.game.botHealthBase);
                f.Tap("Shoot through walls");
                Assert.IsTrue(f.game.shootThroughWalls);
                f.Tap("Free team choice");
                Assert.IsTrue(f.game.allowTeams);
            }
        }

        // A client of the engine networking is not the master.
        [Test]
        public void AnotherPlayersChangeSendsNothingAndSnapsBack()
        {
            using (var f = new MatchMenuFixture(configure: l => l.vektuNetwork = true))
            {
                f.own.team = 1;
                f.loader.survival = true;
                f.loader.custom = true;
                f.menu.tab = (int)MatchMenuTab.Server;
                Assert.IsTrue(Shown(GameGui.MayNotChangeText));
                f.Tap("Bot accuracy", true);
                f.Tap("Shoot through walls");
                Assert.AreEqual(1f, f.game.botAccuracy);
                Assert.AreEqual(0.1f, f.game.botAccuracyBase, "the waves keep their start");
                Assert.IsFalse(f.game.shootThroughWalls);
                Assert.IsTrue(Shown("100%"), "the slider shows the match's value again");
            }
        }

        // The server of the engine networking: the send rate row sets the engine's rate and
        // shows the load it makes; a custom match on a level tagged as scalable offers the map
        // scale, which the slider sends; a client sees neither.
        [Test]
        public void TheEngineServerSetsTheSendRateAndAScalableMapsScale()
        {
            FrontProbe.UseTags(new[] {GameGui.ScalableMapTag});
            using (var f = new MatchMenuFixture(configure: l => { l.vektuNetwork = true; l.custom = true; }))
            {
                float rateBefore = Network.sendRate;
                try
                {
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
                    GameObject level = f.Make("Level");
                    f.game.level = level.transform;
                    f.menu.tab = (int)MatchMenuTab.Server;
                    Assert.IsTrue(Shown(GameGui.MayChangeText), "the server may change them");
                    Assert.IsFalse(Shown("Map scale"), "an untagged level has no scale row");
                    level.tag = GameGui.ScalableMapTag;
                    Assert.IsTrue(Shown("Map scale") && Shown("Send rate"));
                    Assert.IsTrue(Shown("Updates per second: 0"), "no connection, no load");

                    Network.sendRate = 20;
                    f.Tap("Send rate", true);
                    Assert.IsTrue(Network.sendRate >= 5 && Network.sendRate < 20, "the slider set the rate: " + Network.sendRate);
                    float scaleBefore = f.game.mapScale;
                    f.Tap("Map scale", true);
                    Assert.IsTrue(f.game.mapScale != scaleBefore && f.game.mapScale >= 0.1f && f.game.mapScale <= 3,
                        "the scale went out and ran here: " + f.game.mapScale);
                    Assert.AreEqual(new Vector3(f.game.mapScale, f.game.mapScale, f.game.mapScale), level.transform.localScale);

                    Network.Disconnect();
                    f.loader.moderator = true;
                    Assert.IsTrue(Shown("Map scale"), "a moderator's client has the scale");
                    Assert.IsFalse(Shown("Send rate"), "but not the server's rate");
                }
                finally
                {
                    Network.Disconnect();
                    Network.sendRate = rateBefore;
                }
            }
        }

        [Test]
        public void AValueThatIsNoNumberShowsAsZeroAndIsNotSentBack()
        {
            using (var f = new MatchMenuFixture())
            {
                f.menu.tab = (int)MatchMenuTab.Server;
                f.game.botAccuracy = float.NaN;
                Assert.IsTrue(Shown("0%"), "NaN shows as 0");
                Assert.IsTrue(float.IsNaN(f.game.botAccuracy), "nothing is sent unasked");
                Assert.IsTrue(Shown("Shoot through walls"), "the rest of the tab is drawn");
            }
        }

        [Test]
        public void TheControlsTabEditsTheLoadersSettings()
        {
            var toggles = new[]
            {
                new {label = "Second touch scheme", read = (Func<Loader, bool>)(l => l.touch2)},
                new {label = "Smooth looking", read = (Func<Loader, bool>)(l => l.EnableSmooth)},
                new {label = "Filter touch noise", read = (Func<Loader, bool>)(l => l.EnableNoiseRemover)},
                new {label = "Fire on double touch", read = (Func<Loader, bool>)(l => l.ShootOnDoubleTouch)},
                new {label = "Jump on double touch", read = (Func<Loader, bool>)(l => l.DoubleTouchJump)},
            };
            foreach (var t in toggles)
            {
                using (var f = new MatchMenuFixture(true))
                {
                    f.menu.tab = (int)MatchMenuTab.Controls;
                    bool before = t.read(f.loader);
                    f.Tap(t.label);
                    Assert.AreEqual(!before, t.read(f.loader), t.label);
                }
            }
            using (var f = new MatchMenuFixture(true))
            {
                f.menu.tab = (int)MatchMenuTab.Controls;
                f.loader.EnableSmooth = false;
                Assert.IsFalse(Shown("Smoothing"), "no strength without smoothing");
                f.loader.EnableSmooth = true;
                float smoothing = f.loader.androidSmooth;
                f.Tap("Smoothing", true);
                Assert.IsTrue(f.loader.androidSmooth != smoothing, "the strength slider writes it");
                float size = f.loader.IconSize;
                f.Tap("Button size", true);
                Assert.IsTrue(f.loader.IconSize != size, "the icon size slider writes it");
            }
            using (var f = new MatchMenuFixture())
            {
                f.menu.tab = (int)MatchMenuTab.Controls;
                foreach (string touchOnly in new[] {"Button size", "Second touch scheme", "Fire on double touch"})
                    Assert.IsFalse(Shown(touchOnly), touchOnly + " on a desktop");
                float sensitivity = f.loader.sensivityY;
                f.Tap("Look up and down", true);
                Assert.IsTrue(f.loader.sensivityY != sensitivity, "the sensitivity slider writes it");
                f.Tap("Second look area");
                Assert.IsTrue(f.game.lookPad, "the second look area is switched on");
            }
        }

        [Test]
        public void IconsStaySquareOnAnyScreenAndAMinimisedOneChangesNothing()
        {
            var cases = new[]
            {
                new {size = 0.125f, width = 800, height = 600, x = 0.09375f},
                new {size = 0.2f, width = 600, height = 1200, x = 0.4f},
                new {size = 0.1f, width = 0, height = 600, x = float.NaN},
                new {size = 0.1f, width = 800, height = 0, x = float.NaN},
            };
            foreach (var c in cases)
            {
                Vector3? scale = GameGui.IconScale(c.size, c.width, c.height);
                string where = c.width + " x " + c.height;
                if (float.IsNaN(c.x))
                {
                    Assert.IsFalse(scale.HasValue, "no scale for " + where);
                    continue;
                }
                Assert.AreEqual(new Vector3(c.x, c.size, c.size), scale.Value, where);
            }
        }

        // A HUD with two drag buttons and the second look area, off until asked for.
        static Hud MakeHud(MatchMenuFixture f)
        {
            Hud hud = f.Make("Hud").AddComponent<Hud>();
            Bs.hudCache = hud;
            foreach (string name in new[] {"Jump", "Fire"})
            {
                GameObject button = f.Make(name);
                button.transform.parent = hud.transform;
                button.AddComponent<GUITexture>().pixelInset = new Rect(-16, -16, 32, 32);
                button.AddComponent<DragButton>();
            }
            GameObject look = f.Make("Look 2");
            look.transform.parent = hud.transform;
            look.active = false;
            hud.lookPad2 = look.transform;
            return hud;
        }

        // On the screen the icon size makes every button, whatever the data's scale and inset,
        // a square of that share of the screen's height centred on its place: 60 pixels of a
        // 480-pixel portrait screen at the default size.
        [Test]
        public void EveryButtonIsDrawnAsASquareOfTheIconSizesShareOfTheHeight()
        {
            using (var f = new MatchMenuFixture(true))
            {
                Hud hud = MakeHud(f);
                try
                {
                    DragButton[] buttons = hud.GetComponentsInChildren<DragButton>(true);
                    buttons[0].transform.localScale = new Vector3(0.08f, 0.08f, 1);
                    buttons[0].transform.position = new Vector3(0.5f, 0.5f, 0);
                    buttons[1].transform.localScale = new Vector3(0.12f, 0.3f, 1);
                    buttons[1].transform.position = new Vector3(0.25f, 0.75f, 0);
                    // screen width, height, icon size, side in pixels
                    var cases = new[]
                    {
                        new {width = 320, height = 480, size = 0.125f, side = 60f},
                        new {width = 800, height = 600, size = 0.125f, side = 75f},
                        new {width = 800, height = 600, size = 0.2f, side = 120f},
                    };
                    foreach (var c in cases)
                    {
                        FrontProbe.UseScreen(c.width, c.height);
                        f.loader.IconSize = c.size;
                        f.menu.UpdateIconSize();
                        foreach (DragButton button in buttons)
                        {
                            Rect r = button.GetComponent<GUITexture>().GetScreenRect();
                            string where = button.name + " on " + c.width + " x " + c.height + " at " + c.size;
                            Vector3 place = button.transform.position;
                            Assert.IsTrue(Mathf.Abs(r.width - c.side) < 0.5f && Mathf.Abs(r.height - c.side) < 0.5f, where + ": " + r);
                            Assert.IsTrue(Mathf.Abs(r.center.x - place.x * c.width) < 0.5f && Mathf.Abs(r.center.y - place.y * c.height) < 0.5f,
                                where + ": centred, " + r);
                        }
                    }
                }
                finally
                {
                    FrontProbe.UseScreen(MatchMenuFixture.ScreenWidth, MatchMenuFixture.ScreenHeight);
                    Bs.hudCache = null;
                }
            }
        }

        [Test]
        public void TheHudsButtonsFollowTheIconSizeAndTheSecondLookArea()
        {
            using (var f = new MatchMenuFixture(true))
            {
                Hud hud = MakeHud(f);
                try
                {
                    DragButton[] buttons = hud.GetComponentsInChildren<DragButton>(true);
                    Assert.AreEqual(2, buttons.Length);
                    f.loader.IconSize = 0.1f;
                    f.menu.UpdateIconSize();
                    foreach (DragButton button in buttons)
                    {
                        Assert.AreEqual(new Vector3(0.15f, 0.1f, 0.1f), button.transform.localScale, button.name);
                        Assert.AreEqual(new Rect(0, 0, 0, 0), button.GetComponent<GUITexture>().pixelInset, button.name);
                    }
                    FrontProbe.UseScreen(0, MatchMenuFixture.ScreenHeight);
                    f.loader.IconSize = 0.2f;
                    f.menu.UpdateIconSize();
                    Assert.AreEqual(new Vector3(0.15f, 0.1f, 0.1f), buttons[0].transform.localScale, "minimised, nothing changes");
                    FrontProbe.UseScreen(MatchMenuFixture.ScreenWidth, MatchMenuFixture.ScreenHeight);

                    f.menu.tab = (int)MatchMenuTab.Controls;
                    f.Tap("Second look area");
                    Assert.IsTrue(f.game.lookPad);
                    Assert.IsTrue(hud.lookPad2.gameObject.active, "the HUD shows the second look area");
                    f.Tap("Second look area");
                    Assert.IsFalse(hud.lookPad2.gameObject.active, "and hides it again");
                }
                finally
                {
                    Bs.hudCache = null;
                }
            }
        }

        // The account window's skin page over the soldier prefab's lists, the last one left out
        // of the set.
        [Test]
        public void TheSkinPageOffersTheSoldierPrefabsSkinsOfTheTeam()
        {
            using (var f = new MatchMenuFixture())
            {
                GameObject prefab = f.Make("Soldier");
                prefab.SetActiveRecursively(false);
                Player player = prefab.AddComponent<Player>();
                player.tSkins = new[] {f.Make("Orange A").transform, f.Make("Orange B").transform};
                player.ctSkins = new[] {f.Make("Teal A").transform, null};
                f.account.playerPrefab = prefab;
                f.account.page = 3;
                f.account.skinTeam = 2;
                f.account.enabled = true;
                Assert.IsTrue(Shown("Teal A") && Shown("Skin 2"), "team 2's skins, a missing one by its number");
                Assert.IsFalse(Shown("Orange A"));
                f.Tap("Teal A");
                Assert.AreEqual(0, f.account.ownProfile.CT);
                Assert.AreEqual(1, f.account.page, "back to the profile");
                f.account.page = 3;
                f.account.skinTeam = 1;
                Assert.IsTrue(Shown("Orange B"), "team 1's skins");
                f.account.playerPrefab = null;
                Assert.IsFalse(Shown("Orange B"), "no prefab, no skins");
            }
        }
    }
}
