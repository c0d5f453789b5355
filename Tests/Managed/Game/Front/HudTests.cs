using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The head-up display's start, its frame's timer, flashes, progress bar, top scores and
    // button editing, and the calls the match makes on it.
    public class HudTests
    {
        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected - actual) < 1e-4f, what + ": " + expected + " expected, got " + actual);
        }

        static void Contains(string expected, string text, string what)
        {
            Assert.IsTrue(text.Contains(expected), what + ": \"" + expected + "\" not in: " + text);
        }

        static void SameColour(Color expected, Color actual, string what)
        {
            Near(expected.r, actual.r, what + " red");
            Near(expected.g, actual.g, what + " green");
            Near(expected.b, actual.b, what + " blue");
            Near(expected.a, actual.a, what + " alpha");
        }

        [Test]
        public void StartShowsWhatTheDeviceUses()
        {
            // touch, phone platform: touch controls and menu button active
            var cases = new object[][]
            {
                new object[] {true, true, true, true},
                new object[] {true, false, true, false},
                new object[] {false, true, false, false},
            };
            foreach (object[] c in cases)
            {
                bool touch = (bool)c[0], phone = (bool)c[1];
                string label = (touch ? "touch" : "desktop") + (phone ? " on the phone platform" : " elsewhere");
                using (var f = new HudFixture(touch, phone, l => l.RadarScale = 1.5f))
                {
                    string console = f.Start();
                    Contains("Hud: match \"" + Application.loadedLevelName + "\" started", console, label);
                    Assert.AreEqual((bool)c[2], f.touchControls.gameObject.active, label + ": touch controls");
                    Assert.AreEqual((bool)c[3], f.hud.menuButton.gameObject.active, label + ": menu button");
                    Assert.IsFalse(f.hud.lookPad2.gameObject.active, label + ": second look area");
                    Assert.IsTrue(f.hud.concealHidden, label + ": hidden buttons start concealed");
                    Rect radar = f.game.radar.pixelInset;
                    Near(-150, radar.x, label + ": radar x");
                    Near(-150, radar.y, label + ": radar y");
                    Near(300, radar.width, label + ": radar width");
                    Near(300, radar.height, label + ": radar height");
                }
            }
        }

        // With the built-in font: the bomb text gets a green material of its own, the other
        // texts keep theirs; the score board takes the small font only below 700 pixels.
        [Test]
        public void StartTintsTheBombTextAndGivesNarrowScreensTheSmallFont()
        {
            FrontProbe.UseBuiltinResources();
            var builtin = (Font)Resources.GetBuiltinResource(typeof(Font), "Arial.ttf");
            Assert.IsNotNull(builtin, "the built-in font");
            Font small = (Font)Object.Instantiate(builtin);
            try
            {
                // screen width, whether the score board uses the small font
                var cases = new object[][] {new object[] {640, true}, new object[] {699, true}, new object[] {700, false}, new object[] {960, false}};
                foreach (object[] c in cases)
                {
                    int width = (int)c[0];
                    using (var f = new HudFixture())
                    {
                        FrontProbe.UseScreen(width, HudFixture.Height);
                        f.hud.smallFont = small;
                        Color lifeBefore = f.hud.lifeText.material.color;
                        f.Start();
                        SameColour(Color.green, f.hud.bombZoneText.material.color, width + ": bomb text");
                        SameColour(lifeBefore, f.hud.lifeText.material.color, width + ": another text");
                        Assert.AreEqual((bool)c[1] ? small : builtin, f.hud.scoreText.font, width + ": score board font");
                    }
                }
            }
            finally
            {
                FrontProbe.UseScreen(HudFixture.Width, HudFixture.Height);
                Object.DestroyImmediate(small);
            }
        }

        [Test]
        public void TheTimerShowsMinutesWithinTheHourAndSecondsOfTheBombOrTheRound()
        {
            // bomb minutes left (NaN: no bomb), round seconds left, text shown
            var cases = new object[][]
            {
                new object[] {0.75f, 500f, "T0:45"},
                new object[] {float.NaN, 65f, "T1:5"},
                new object[] {float.NaN, -3f, "T0:0"},
                new object[] {-0.5f, 65f, "T0:0"},
                new object[] {float.NaN, 3725f, "T2:5"},
                new object[] {float.NaN, float.NaN, "T0:0"},
                new object[] {float.NaN, float.PositiveInfinity, "T0:0"},
            };
            foreach (object[] c in cases)
            {
                float bombMinutes = (float)c[0], roundSeconds = (float)c[1];
                using (var f = new HudFixture())
                {
                    f.Start();
                    f.game.roundTime = roundSeconds;
                    if (!float.IsNaN(bombMinutes))
                    {
                        Bomb bomb = null;
                        LoaderFixture.Console(() => bomb = f.Make("Bomb", null).AddComponent<Bomb>());
                        bomb.timeLeft = bombMinutes;
                        f.game.bombs.Add(bomb);
                    }
                    f.Frame();
                    Assert.AreEqual((string)c[2], f.hud.timeText.text, bombMinutes + " bomb minutes, " + roundSeconds + " round seconds");
                }
            }
        }

        [Test]
        public void TheProgressBarIsAsWideAsTheFractionUntilTheNextTick()
        {
            // fraction, width in pixels
            var cases = new object[][]
            {
                new object[] {0.5f, 256f},
                new object[] {1f, 512f},
                new object[] {2f, 512f},
                new object[] {-0.5f, 0f},
                new object[] {float.NaN, 0f},
                new object[] {float.NegativeInfinity, 0f},
            };
            foreach (object[] c in cases)
            {
                float fraction = (float)c[0];
                using (var f = new HudFixture())
                {
                    f.Start();
                    f.hud.progressBar.enabled = f.hud.progressBack.enabled = false;
                    f.hud.SetProgress(fraction);
                    Rect inset = f.hud.progressBar.pixelInset;
                    Near((float)c[1], inset.width, fraction + ": width");
                    Near(-256, inset.x, fraction + ": x kept");
                    Near(-8, inset.y, fraction + ": y kept");
                    Near(16, inset.height, fraction + ": height kept");
                    Assert.IsTrue(f.hud.progressBar.enabled && f.hud.progressBack.enabled, fraction + ": shown");
                    f.FramesThroughTick();
                    Assert.IsFalse(f.hud.progressBar.enabled || f.hud.progressBack.enabled, fraction + ": hidden after the tick");
                }
            }
        }

        [Test]
        public void TheTopScoresShowTheTeamsOrTheSurvivorsAndTheBestThreePlayers()
        {
            // survival, team deathmatch, first line
            var cases = new object[][]
            {
                new object[] {false, false, "Team 1: 3  Team 2: 5"},
                new object[] {true, true, "Team 1: 3  Team 2: 5"},
                new object[] {true, false, "Survived: 7"},
            };
            foreach (object[] c in cases)
            {
                bool survival = (bool)c[0], deathmatch = (bool)c[1];
                using (var f = new HudFixture(configure: l => { l.survival = survival; l.teamDeathMatch = deathmatch; }))
                {
                    f.Start();
                    f.game.tScore = 3;
                    f.game.ctScore = 5;
                    f.game.survivalCount = 7;
                    foreach (object[] record in new[] {new object[] {"ana", 4}, new object[] {"bo", 9}, new object[] {"cy", 4}, new object[] {"di", 1}})
                    {
                        PlayerView view = f.Make((string)record[0], null).AddComponent<PlayerView>();
                        view.playerName = (string)record[0];
                        view.score = (int)record[1];
                        f.game.playerViews.Add(view);
                    }
                    f.FramesThroughTick();
                    Assert.AreEqual((string)c[2] + "\nbo: 9\nana: 4\ncy: 4", f.hud.topScoresText.text, "survival " + survival + ", deathmatch " + deathmatch);
                }
            }
        }

        [Test]
        public void DamageFlashesFadeWithTheirTimers()
        {
            using (var f = new HudFixture())
            {
                f.Start();
                f.hud.damageFlash1.color = Color.white;
                f.hud.damageIndicators[0] = 1;
                f.hud.damageIndicators[2] = 0.01f;
                f.Frame();
                Near(0.98f, f.hud.damageIndicators[0], "left timer");
                SameColour(Color.red * 0.98f, f.hud.damageFlash3.color, "the left flash");
                SameColour(Color.red * 0, f.hud.damageFlash1.color, "the right flash, run out");
                f.Frame();
                SameColour(Color.red * 0, f.hud.damageFlash1.color, "the right flash stays out");
                Assert.AreEqual(0f, f.hud.damageIndicators[1], "the front timer stays at 0");
            }
        }

        [Test]
        public void TheEditButtonSwitchesDraggingAndBlocksGameInput()
        {
            using (var f = new HudFixture())
            {
                f.Start();
                f.Frame();
                DragButton jump = HudFixture.Drag(f.hud.jumpButton);
                Assert.IsFalse(jump.enabled, "not draggable outside edit mode");
                SameColour(Hud.PlainColour, f.hud.jumpButton.color, "plain colour");

                f.Touch(0, HudFixture.EditPlace, TouchPhase.Began);
                Contains("Hud: edit mode True", f.Frame(), "entered");
                Assert.IsTrue(f.hud.editButtons && jump.enabled, "draggable in edit mode");
                SameColour(Hud.EditColour, f.hud.jumpButton.color, "edit colour");
                f.Touch(0, HudFixture.JumpPlace, TouchPhase.Began);
                Assert.IsFalse(f.hud.GetTouch(f.hud.jumpButton, TouchPhase.Began), "game input is blocked");

                f.NextFrame();
                f.Touch(0, HudFixture.EditPlace, TouchPhase.Stationary);
                f.Frame();
                Assert.IsTrue(f.hud.editButtons, "a resting finger switches nothing");
                f.Touch(0, HudFixture.EditPlace, TouchPhase.Began);
                Contains("Hud: edit mode False", f.Frame(), "left");
                Assert.IsFalse(jump.enabled, "not draggable again");
                SameColour(Hud.PlainColour, f.hud.jumpButton.color, "plain colour again");
                f.Touch(0, HudFixture.JumpPlace, TouchPhase.Began);
                Assert.IsTrue(f.hud.GetTouch(f.hud.jumpButton, TouchPhase.Began), "game input answers again");
            }
        }

        [Test]
        public void TheCrouchButtonIsRedWhileTheSoldierCrouchesOnTouchDevices()
        {
            // touch device, crouching, colour
            var cases = new object[][]
            {
                new object[] {true, true, Hud.EditColour},
                new object[] {true, false, Hud.PlainColour},
                new object[] {false, true, Hud.PlainColour},
            };
            foreach (object[] c in cases)
            {
                bool touch = (bool)c[0], crouching = (bool)c[1];
                using (var f = new HudFixture(touch))
                {
                    f.Start();
                    Player soldier = null;
                    LoaderFixture.Console(() => soldier = f.Make("Soldier", null).AddComponent<Player>());
                    Bs._Player = soldier;
                    try
                    {
                        soldier.crouch = crouching;
                        f.Frame();
                        SameColour((Color)c[2], f.hud.crouchButton.color, "touch " + touch + ", crouching " + crouching);
                        SameColour(Hud.PlainColour, f.hud.jumpButton.color, "the other buttons keep theirs");
                    }
                    finally
                    {
                        Bs._Player = null;
                    }
                }
            }
        }

        [Test]
        public void HoldingTheHideButtonMarksButtonsHiddenOnlyOffThePhonePlatform()
        {
            foreach (bool phone in new[] {false, true})
            {
                using (var f = new HudFixture(phone: phone))
                {
                    f.Start();
                    DragButton jump = HudFixture.Drag(f.hud.jumpButton);
                    f.Touch(0, HudFixture.HidePlace, TouchPhase.Stationary);
                    f.Touch(1, HudFixture.JumpPlace, TouchPhase.Began);
                    f.Frame();
                    Assert.AreEqual(!phone, jump.Hide, phone + ": jump marked hidden");
                    Assert.AreEqual(phone, f.hud.jumpButton.enabled, phone + ": jump drawn");
                    if (!phone)
                    {
                        SameColour(Color.blue, f.hud.crouchButton.color, "held: blue");
                        SameColour(Hud.PlainColour, f.hud.lookStick.color, "held: the look area keeps its colour");
                        f.Touch(0, HudFixture.HidePlace, TouchPhase.Ended);
                        f.Frame();
                        SameColour(Hud.PlainColour, f.hud.crouchButton.color, "released");
                    }
                    bool concealed = f.hud.concealHidden;
                    f.Touch(0, HudFixture.HidePlace, TouchPhase.Began);
                    f.Frame();
                    Assert.AreEqual(!concealed, f.hud.concealHidden, phone + ": a tap switches the hidden buttons");
                    Assert.IsTrue(f.hud.jumpButton.enabled, phone + ": jump shown with the hidden buttons");
                }
            }
        }

        [Test]
        public void SwitchShowsAndConcealsOnlyTheHiddenButtons()
        {
            using (var f = new HudFixture())
            {
                HudFixture.Drag(f.hud.jumpButton).hiddenByDefault = true;
                f.Start();
                Assert.IsFalse(f.hud.jumpButton.enabled, "hidden by default, concealed at start");
                Assert.IsTrue(f.hud.crouchButton.enabled, "shown");
                f.hud.Switch();
                Assert.IsTrue(f.hud.jumpButton.enabled && f.hud.crouchButton.enabled, "both drawn");
                f.hud.Switch();
                Assert.IsFalse(f.hud.jumpButton.enabled, "concealed again");
            }
        }

        [Test]
        public void ThePlayerHudFollowsItsFlag()
        {
            using (var f = new HudFixture())
            {
                f.hud.SetPlayerHudActive(false);
                Assert.IsFalse(f.hud.playerHudActive || f.hud.playerHud.gameObject.active || f.hud.lifeText.gameObject.active, "inactive");
                f.hud.lifeText.gameObject.active = true;
                f.hud.SetPlayerHudActive(false);
                Assert.IsTrue(f.hud.lifeText.gameObject.active, "the same state again changes nothing");
                f.hud.SetPlayerHudActive(true);
                Assert.IsTrue(f.hud.playerHud.gameObject.active && f.hud.lifeText.gameObject.active, "active");
            }
        }

        [Test]
        public void TheCentreTextReplaysItsAnimationFromTheStart()
        {
            using (var f = new HudFixture())
            {
                var clip = new AnimationClip {name = "pop"};
                clip.SetCurve("", typeof(Transform), "m_LocalPosition.y", AnimationCurve.Linear(0, 0.6f, 2, 0.7f));
                Animation animation = f.hud.centerText.gameObject.AddComponent<Animation>();
                animation.AddClip(clip, "pop");
                animation.clip = clip;
                f.hud.CenterText("first");
                animation["pop"].time = 1.5f;
                f.hud.CenterText("second");
                Assert.AreEqual("second", f.hud.centerText.text);
                Assert.IsTrue(animation.isPlaying, "playing");
                Near(0, animation["pop"].time, "rewound");
                Object.DestroyImmediate(animation);
                f.hud.CenterText("without an animation");
                Assert.AreEqual("without an animation", f.hud.centerText.text);
            }
        }
    }
}
