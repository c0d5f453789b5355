using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The observer camera: its view cycle, the spectator's choice, the zoom, the crosshair and
    // the shake animations.
    public class ObsCameraTests
    {
        sealed class CameraFixture : System.IDisposable
        {
            public readonly InputFixture input;
            public readonly ObsCamera camera;

            public CameraFixture(bool touchDevice, System.Action<Loader> configure = null)
            {
                foreach (System.Type type in new[] {typeof(ObsCamera), typeof(Player), typeof(FrameCharacter), typeof(Bs)})
                    BaseProbe.RegisterRuntimeScript(type);
                input = new InputFixture(touchDevice, configure);
                camera = input.match.Make("Camera").AddComponent<ObsCamera>();
            }

            public Game game
            {
                get { return input.game; }
            }

            // The watched character, standing at a point, with its view holder at its head.
            public FrameCharacter Watch(Vector3 at, Vector3 head)
            {
                FrameCharacter character = FrameCharacter.Make(input.match, "watched", 2, false);
                character.transform.position = at;
                GameObject eye = input.match.Make("Eye");
                eye.transform.position = head;
                character.head = eye.transform;
                character.cam = eye.AddComponent<Bs>();
                character.camOffset = eye.transform;
                Bs._Shared = character;
                camera.pl = character;
                return character;
            }

            public Camera MakeMain()
            {
                camera.gameObject.tag = GameNames.Tags.MainCamera;
                return camera.gameObject.AddComponent<Camera>();
            }

            public void Wall(Vector3 centre, Vector3 size)
            {
                GameObject wall = input.match.Make("Wall");
                wall.layer = 10;
                wall.transform.position = centre;
                wall.AddComponent<BoxCollider>().size = size;
            }

            public void Dispose()
            {
                Bs.mouseInput = Vector3.zero;
                Bs._ObsCamera = null;
                input.Dispose();
            }
        }

        static string View(ObsCamera camera)
        {
            return camera.overview ? "overview" : camera.thirdPerson ? "third" : "first";
        }

        [Test]
        public void TheViewCyclesThroughTheOverviewOnlyInSurvival()
        {
            var cases = new[] {
                new {survival = true, teamDeathMatch = false, cycle = new[] {"third", "overview", "first", "third"}},
                new {survival = true, teamDeathMatch = true, cycle = new[] {"third", "first", "third", "first"}},
                new {survival = false, teamDeathMatch = false, cycle = new[] {"third", "first", "third", "first"}},
            };
            foreach (var c in cases)
            {
                using (var f = new CameraFixture(false, l => { l.survival = c.survival; l.teamDeathMatch = c.teamDeathMatch; }))
                {
                    var seen = new List<string>();
                    foreach (string unused in c.cycle)
                    {
                        f.camera.SwitchView();
                        seen.Add(View(f.camera));
                    }
                    Assert.AreEqual(string.Join(" ", c.cycle), string.Join(" ", seen.ToArray()),
                                    "survival " + c.survival + ", team deathmatch " + c.teamDeathMatch);
                }
            }
        }

        [Test]
        public void TheKeyVSwitchesTheViewUnlessTheMatchForbidsIt()
        {
            var cases = new[] {
                new {thirdPersonCam = true, own = true, switches = true},
                new {thirdPersonCam = false, own = true, switches = false},
                new {thirdPersonCam = false, own = false, switches = true},
            };
            foreach (var c in cases)
            {
                using (var f = new CameraFixture(false))
                {
                    f.game.thirdPersonCam = c.thirdPersonCam;
                    FrameCharacter mine = FrameCharacter.Make(f.input.match, "mine", 2, false);
                    FrameCharacter other = FrameCharacter.Make(f.input.match, "other", 1, false);
                    Bs._Shared = mine;
                    f.camera.pl = c.own ? (Shared)mine : other;
                    if (!c.own)
                        Bs._Shared = null;
                    f.input.input.Press(KeyCode.V);
                    f.camera.Update();
                    Assert.AreEqual(c.switches, f.camera.thirdPerson, "third person allowed " + c.thirdPersonCam + ", own " + c.own);
                }
            }
        }

        [Test]
        public void ASpectatorsSwitchWithinASecondOfTheDeathIsIgnored()
        {
            using (var f = new CameraFixture(false))
            {
                FrameCharacter ana = FrameCharacter.Make(f.input.match, "ana", 1, false);
                FrameCharacter bo = FrameCharacter.Make(f.input.match, "bo", 2, false);
                f.camera.Update();
                Assert.IsTrue(ReferenceEquals(ana, f.camera.pl), "the first character is watched");
                Assert.IsTrue(ana.observed);
                f.game.fireDown = true;
                f.game.lastDeathTime = Time.time - 0.5f;
                f.camera.Update();
                Assert.IsTrue(ReferenceEquals(ana, f.camera.pl), "half a second after the death");
                f.game.lastDeathTime = Time.time - 1.5f;
                f.camera.Update();
                Assert.IsTrue(ReferenceEquals(bo, f.camera.pl), "a second and a half after it");
                Assert.IsTrue(bo.observed && !ana.observed, "only the watched one is marked");
                f.camera.Update();
                Assert.IsTrue(ReferenceEquals(ana, f.camera.pl), "round again to the first");
            }
        }

        [Test]
        public void ASpectatorWatchesOnlyHumansOnline()
        {
            using (var f = new CameraFixture(false))
            {
                ParleyNetwork.offlineMode = false;
                try
                {
                    FrameCharacter bot = FrameCharacter.Make(f.input.match, "bot", 1, true);
                    f.camera.Update();
                    Assert.IsTrue(f.camera.pl == null, "nothing to watch but a bot");
                    FrameCharacter.Make(f.input.match, "human", 2, false);
                    f.camera.Update();
                    Assert.IsTrue(ReferenceEquals(bot, f.camera.pl), "the first character, while a human is there");
                }
                finally
                {
                    ParleyNetwork.offlineMode = true;
                }
            }
        }

        // A death puts the camera behind the killer, online even when nothing but bots is left to
        // watch; a survivor's win ends the follow and the camera holds its place, as does any
        // other choice of character.
        [Test]
        public void TheCameraFollowsTheKillerUntilASurvivorWins()
        {
            using (var f = new CameraFixture(false))
            {
                ParleyNetwork.offlineMode = false;
                try
                {
                    FrameCharacter killer = FrameCharacter.Make(f.input.match, "zed", 1, true);
                    GameObject eye = f.input.match.Make("Zed Eye");
                    eye.transform.parent = killer.transform;
                    eye.transform.localPosition = new Vector3(0, 1.6f, 0);
                    killer.head = eye.transform;
                    f.camera.FollowKiller(killer);
                    Assert.IsTrue(f.camera.thirdPerson && f.camera.followsKiller && killer.observed, "on the killer");
                    foreach (float x in new[] {5f, 6f})
                    {
                        killer.transform.position = new Vector3(x, 0, 0);
                        f.camera.transform.position = new Vector3(x + 0.5f, 2, -3);
                        f.camera.Update();
                        Near(new Vector3(x, 2, -3), f.camera.transform.position, "behind the killer at " + x);
                    }
                    f.game.gameStarted = true;
                    f.game.PlayerWin(new ParleyViewID(4321, null));
                    Assert.IsFalse(f.camera.followsKiller, "the survivor's win ends it");
                    killer.transform.position = new Vector3(9, 0, 0);
                    f.camera.Update();
                    Near(new Vector3(6, 2, -3), f.camera.transform.position, "the camera holds its place");

                    f.camera.FollowKiller(killer);
                    f.camera.pl = FrameCharacter.Make(f.input.match, "bo", 2, false);
                    Assert.IsFalse(f.camera.followsKiller, "another character watched");
                }
                finally
                {
                    ParleyNetwork.offlineMode = true;
                }
            }
        }

        [Test]
        public void TheWheelKeepsTheZoomWithinTenToFifty()
        {
            var cases = new[] {
                new {from = 30, wheel = 0.1f, to = 25},
                new {from = 30, wheel = 1f, to = 10},
                new {from = 30, wheel = -0.1f, to = 35},
                new {from = 45, wheel = -1f, to = 50},
            };
            foreach (var c in cases)
            {
                using (var f = new CameraFixture(false))
                {
                    f.game.enableScope = true;
                    Bs._Shared = FrameCharacter.Make(f.input.match, "mine", 2, false);
                    f.camera.scope = true;
                    f.camera.scopeFov = c.from;
                    f.input.input.axes[ObsCamera.WheelAxis] = c.wheel;
                    f.camera.Update();
                    Assert.AreEqual(c.to, f.camera.scopeFov, c.from + " by " + c.wheel);
                }
            }
        }

        [Test]
        public void OnATouchDeviceTheZoomFollowsTheCrouchAndEndsWithTheCharacter()
        {
            using (var f = new CameraFixture(true))
            {
                f.game.enableScope = true;
                GameObject holder = f.input.match.Make("Soldier");
                holder.AddComponent<ParleyView>();
                Player soldier = holder.AddComponent<Player>();
                Bs._Shared = soldier;
                soldier.crouch = true;
                f.camera.Update();
                Assert.IsTrue(f.camera.scope, "crouched");
                soldier.crouch = false;
                f.camera.Update();
                Assert.IsFalse(f.camera.scope, "standing");
                soldier.crouch = true;
                Bs._Shared = null;
                f.camera.Update();
                Assert.IsFalse(f.camera.scope, "no own character");
            }
        }

        [Test]
        public void TheCrosshairGrowsWithTheRecoil()
        {
            using (var f = new CameraFixture(false))
            {
                var centre = new Vector3(480, 320, 0);
                var cases = new[] {new {recoil = 0f, inner = 4f, outer = 9f}, new {recoil = 15f, inner = 19f, outer = 24f}};
                foreach (var c in cases)
                {
                    Vector3[] points = f.camera.CrosshairPoints(centre, c.recoil);
                    Assert.AreEqual(8, points.Length);
                    for (int i = 0; i < points.Length; i += 2)
                    {
                        Assert.AreEqual(c.inner, Vector3.Distance(centre, points[i]), "segment " + i / 2 + " starts, recoil " + c.recoil);
                        Assert.AreEqual(c.outer, Vector3.Distance(centre, points[i + 1]), "segment " + i / 2 + " ends, recoil " + c.recoil);
                    }
                }
            }
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue(Vector3.Distance(expected, actual) < 0.001f, what + ": expected " + expected + ", got " + actual);
        }

        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected - actual) < 0.001f, what + ": expected " + expected + ", got " + actual);
        }

        [Test]
        public void TheOverviewLooksDownFromAboveThePannedFocus()
        {
            // 960 x 640: the pan's z counts one and a half times towards the height.
            var cases = new[] {
                new {pan = Vector3.zero, look = Vector3.zero, height = 5f, panAfter = Vector3.zero},
                new {pan = new Vector3(3, 0, 2), look = Vector3.zero, height = 5 + Mathf.Sqrt(18), panAfter = new Vector3(3, 0, 2)},
                new {pan = new Vector3(1, 0, 0), look = new Vector3(10, 5, 0), height = 6f, panAfter = new Vector3(2, 0, -2)},
                new {pan = new Vector3(6, 0, 0), look = new Vector3(0, 10, 0), height = 11f, panAfter = new Vector3(7, 0, 0)},
            };
            foreach (var c in cases)
            {
                using (var f = new CameraFixture(false, l => l.survival = true))
                {
                    Camera main = f.MakeMain();
                    f.camera.focus = f.input.match.Make("Focus").transform;
                    f.camera.focus.position = new Vector3(11, 0, 2);
                    f.Watch(new Vector3(1, 0, 2), new Vector3(1, 1.6f, 2));
                    f.camera.thirdPerson = f.camera.overview = true;
                    f.camera.pan = c.pan;
                    Bs.mouseInput = c.look;
                    f.input.input.axes[ObsCamera.WheelAxis] = 0.1f;
                    f.camera.Update();
                    string what = "pan " + c.pan + ", look " + c.look;
                    Near(new Vector3(8, c.height, 2), f.camera.transform.position, what + ": 0.7 of the way to the focus");
                    Near(Vector3.down, f.camera.transform.forward, what + ": straight down");
                    Near(c.panAfter, f.camera.pan, what + ": the pan");
                    Near(new Vector3(1 + c.panAfter.x, 0, 2 + c.panAfter.z), f.camera.focus.position, what + ": the focus");
                    Near(Mathf.Max(0.3f, c.height - 5), main.nearClipPlane, what + ": the near plane");
                    Near(1, f.camera.overviewNear, what + ": the wheel widens the near plane");
                }
            }
        }

        [Test]
        public void TheThirdPersonViewOrbitsBehindAndStopsAtWalls()
        {
            var cases = new[] {
                new {orbit = Vector3.zero, look = new Vector3(100, 30, 0), after = new Vector3(85, 30, 0)},
                new {orbit = new Vector3(350, 0, 0), look = Vector3.zero, after = new Vector3(-10, 0, 0)},
                new {orbit = new Vector3(10, 0, 0), look = new Vector3(-120, 0, 0), after = new Vector3(-85, 0, 0)},
            };
            foreach (var c in cases)
            {
                using (var f = new CameraFixture(false))
                {
                    f.Watch(Vector3.zero, new Vector3(0, 1.6f, 0));
                    f.camera.thirdPerson = true;
                    f.camera.orbit = c.orbit;
                    Bs.mouseInput = c.look;
                    Vector3 desired = Vector3.up * 2 + Quaternion.Euler(c.after) * Vector3.back * 3;
                    f.camera.transform.position = desired + Vector3.right * 0.5f;
                    f.camera.Update();
                    Near(c.after, f.camera.orbit, "orbit " + c.orbit + " by " + c.look);
                    Near(desired, f.camera.transform.position, "within 3: at the desired point");
                }
            }
            using (var f = new CameraFixture(false))
            {
                f.Watch(Vector3.zero, new Vector3(0, 2, 0));
                f.camera.thirdPerson = true;
                f.camera.transform.position = new Vector3(0, 2, -10);
                f.camera.Update();
                Near(new Vector3(0, 2, -10 + 7 * 0.1f), f.camera.transform.position, "farther than 3: a fifth of a second's ease");
                f.Wall(new Vector3(0, 2, -2), new Vector3(4, 4, 0.2f));
                f.camera.transform.position = new Vector3(0, 2, -3);
                f.camera.Update();
                // The wall's face is 1.9 behind the head; the view eases towards 0.1 in front of it.
                Near(new Vector3(0, 2, -3 + (3 - 1.8f) * 0.4f), f.camera.transform.position, "a wall between the head and the view");
            }
        }

        [Test]
        public void TheFirstPersonViewPullsBackFromAWallAhead()
        {
            using (var f = new CameraFixture(false))
            {
                FrameCharacter watched = f.Watch(Vector3.zero, new Vector3(0, 1.6f, 0));
                f.camera.backOffset = 0.2f;
                f.camera.wallCheck = 1;
                f.camera.Update();
                Near(new Vector3(0, 1.6f, -0.2f), f.camera.transform.position, "nothing ahead: behind the view point");
                Near(0, f.camera.pullBack, "nothing ahead");
                f.Wall(new Vector3(0, 1.6f, 0.6f), new Vector3(2, 2, 0.2f));
                f.camera.Update();
                // The wall's face is 0.5 ahead: the target is 0.5, a fifth of it taken per 0.02 s.
                Near(0.1f, f.camera.pullBack, "one frame towards the wall");
                Near(new Vector3(0, 1.6f, -0.2f), f.camera.transform.position, "the frame used the old pull-back");
                f.camera.Update();
                Near(new Vector3(0, 1.6f, -0.3f), f.camera.transform.position, "the next frame uses it");
                Near(0.18f, f.camera.pullBack, "closer to the target");
                watched.cam.transform.rotation = Quaternion.Euler(0, 90, 0);
                f.camera.Update();
                Near(0.18f * 0.8f, f.camera.pullBack, "turned away: back towards 0");
                Near(Quaternion.Euler(0, 90, 0) * Vector3.forward, f.camera.transform.forward, "the aim's rotation");
            }
            using (var f = new CameraFixture(false))
            {
                FrameCharacter watched = f.Watch(Vector3.zero, new Vector3(0, 1.6f, 0));
                f.Wall(new Vector3(0, 1.2f, 0), new Vector3(2, 0.2f, 2));
                f.camera.Update();
                Near(watched.mpos, f.camera.transform.position, "the head inside geometry: the body's middle");
            }
        }

        [Test]
        public void TheDamageShakePicksOneOfItsFourClipsAdditively()
        {
            using (var f = new CameraFixture(false))
            {
                Animation shakes = f.camera.gameObject.AddComponent<Animation>();
                for (int i = 0; i <= 5; ++i)
                    shakes.AddClip(new AnimationClip(), ObsCamera.DamageClipPrefix + i);
                var played = new HashSet<int>();
                for (int n = 0; n < 200; ++n)
                {
                    shakes.Stop();
                    f.camera.PlayDamageAnim();
                    for (int i = 0; i <= 5; ++i)
                        if (shakes.IsPlaying(ObsCamera.DamageClipPrefix + i))
                            played.Add(i);
                }
                Assert.IsFalse(played.Contains(0) || played.Contains(5), "never 0 or 5");
                Assert.AreEqual(4, played.Count, "each of 1 to 4");
                Assert.AreEqual(AnimationBlendMode.Additive, shakes[ObsCamera.DamageClipPrefix + 2].blendMode);
            }
        }
    }
}
