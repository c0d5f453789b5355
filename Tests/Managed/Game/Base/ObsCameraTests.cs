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
                foreach (System.Type type in new[] {typeof(ObsCamera), typeof(Player), typeof(FrameCharacter)})
                    BaseProbe.RegisterRuntimeScript(type);
                input = new InputFixture(touchDevice, configure);
                camera = input.match.Make("Camera").AddComponent<ObsCamera>();
            }

            public Game game
            {
                get { return input.game; }
            }

            public void Dispose()
            {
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
