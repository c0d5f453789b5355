using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // The loader's life, its mode flags and its small lookups.
    public class LoaderTests
    {
        public LoaderTests()
        {
            LoaderFixture.RegisterScripts();
        }

        [Test]
        public void ASecondLoaderRemovesItselfAndTheFirstKeepsEverything()
        {
            using (var fixture = new LoaderFixture())
            {
                fixture.loader.survival = true;
                fixture.loader.FieldOfView = 88;
                fixture.loader.news = "downloaded";
                GameObject copy = new GameObject("Loader copy");
                copy.AddComponent<Loader>();
                Assert.IsTrue(copy == null, "the copy's object is gone");
                Assert.AreEqual(fixture.loader, Bs._Loader);
                Assert.IsTrue(fixture.loader.survival);
                Assert.AreEqual(88f, fixture.loader.FieldOfView);
                Assert.AreEqual("downloaded", fixture.loader.news);
            }
        }

        [Test]
        public void GameTypeFollowsTheFlagsInOrder()
        {
            // zombie match, survival, team deathmatch -> type
            var cases = new object[][]
            {
                new object[] {false, false, false, GameType.Normal},
                new object[] {false, false, true, GameType.TeamDeathMatch},
                new object[] {false, true, true, GameType.Survival},
                new object[] {true, true, true, GameType.ZombieMatch},
                new object[] {true, false, false, GameType.ZombieMatch},
            };
            using (var fixture = new LoaderFixture())
            {
                foreach (object[] c in cases)
                {
                    fixture.loader.zombieMatch = (bool)c[0];
                    fixture.loader.survival = (bool)c[1];
                    fixture.loader.teamDeathMatch = (bool)c[2];
                    Assert.AreEqual((GameType)c[3], fixture.loader.GetGameType(), string.Join(",", Array.ConvertAll(c, o => o.ToString())));
                }
            }
        }

        [Test]
        public void TheSkinFollowsTheDeviceAndTheTouchSkinSwitch()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                l.skin = ScriptableObject.CreateInstance<GUISkin>();
                l.touchSkin = ScriptableObject.CreateInstance<GUISkin>();
                var cases = new object[][]
                {
                    new object[] {true, true, l.touchSkin}, new object[] {true, false, l.skin},
                    new object[] {false, true, l.skin}, new object[] {false, false, l.skin},
                };
                foreach (object[] c in cases)
                {
                    l.android = (bool)c[0];
                    l.touchSkinEnabled = (bool)c[1];
                    Assert.AreEqual((GUISkin)c[2], l.GetSkin(), c[0] + "," + c[1]);
                }
            }
        }

        [Test]
        public void RankIconsByThirdsWithZeroAsTheTop()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                Assert.IsNull(l.getRankIcon(5), "no icons, no icon");
                l.rankIcons = new Texture2D[10];
                for (int i = 0; i < l.rankIcons.Length; ++i)
                    l.rankIcons[i] = new Texture2D(1, 1);
                var cases = new[] {new[] {0f, 9}, new[] {1f, 0}, new[] {3f, 1}, new[] {8.9f, 2}, new[] {29.5f, 9}, new[] {1e6f, 9}};
                foreach (float[] c in cases)
                    Assert.AreEqual(l.rankIcons[(int)c[1]], l.getRankIcon(c[0]), "rank " + c[0]);
            }
        }

        [Test]
        public void StartTakesTheDeviceFromThePlatformAndSaysItIsReady()
        {
            using (var fixture = new LoaderFixture(false))
            {
                fixture.loader.playerName = "Ada";
                fixture.loader.vektuNetwork = true;
                string console = LoaderFixture.Console(() => fixture.loader.SendMessage("Start", SendMessageOptions.ReceiverExpected));
                RuntimePlatform platform = Application.platform;
                bool touch = platform == RuntimePlatform.PhonePlayer || platform == RuntimePlatform.HandheldPlayer;
                Assert.AreEqual(touch, fixture.loader.android, platform.ToString());
                Assert.IsTrue(console.Contains("Loader: ready (touch " + touch + ", back end engine, player \"ada\")"), console);
                Assert.AreEqual(fixture.loader.SoundVolume, AudioListener.volume);
            }
        }

        [Test]
        public void ShowMessageShowsTheBoxAndLogsIt()
        {
            using (var fixture = new LoaderFixture())
            {
                Popup popup = fixture.holder.AddComponent<Popup>();
                Assert.IsFalse(popup.enabled, "hidden from the start");
                fixture.loader.popup = popup;
                string console = LoaderFixture.Console(() => fixture.loader.ShowMessage("Kicked"));
                Assert.IsTrue(popup.enabled);
                Assert.AreEqual("Kicked", popup.text);
                Assert.IsTrue(console.Contains("Popup: Kicked"), console);
            }
        }
    }
}
