using System;
using System.IO;
using System.Text.RegularExpressions;
using VektuEngine;
using VektuTesting;

namespace GameFrontTests
{
    // The loader's settings in the player preferences and its password in the credential store.
    public class LoaderSettingsTests
    {
        public LoaderSettingsTests()
        {
            LoaderFixture.RegisterScripts();
        }

        static string DataFile(string name)
        {
            return Path.Combine(Path.Combine(Environment.GetEnvironmentVariable("XDG_DATA_HOME"), "vektu"), name);
        }

        static string FileText(string path)
        {
            return File.Exists(path) ? File.ReadAllText(path, System.Text.Encoding.GetEncoding(28591)) : "";
        }

        [Test]
        public void DefaultsFollowTheTouchFlagOfTheFirstRead()
        {
            foreach (bool touch in new[] {true, false})
            {
                using (var fixture = new LoaderFixture(touch))
                {
                    Loader loader = fixture.loader;
                    string device = touch ? "touch" : "desktop";
                    Assert.AreEqual(touch, loader.EnableHighQuality, device);
                    Assert.AreEqual(touch, loader.MobileSkins, device);
                    Assert.AreEqual(!touch, loader.EnableEffects, device);
                    Assert.AreEqual(!touch, loader.PlayersAlwaysVisible2, device);
                    // First read in Awake, while the flag still says touch.
                    Assert.IsFalse(loader.EnableLogging, device);
                }
            }
        }

        [Test]
        public void NothingStoredReadsTheTablesDefaults()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                var expected = new object[][]
                {
                    new object[] {"FieldOfView", l.FieldOfView, 70f}, new object[] {"RadarScale", l.RadarScale, 1f},
                    new object[] {"NoiseRemover", l.NoiseRemover, 60f}, new object[] {"sensivityX", l.sensivityX, 1.5f},
                    new object[] {"sensivityY", l.sensivityY, 1.5f}, new object[] {"androidSmooth", l.androidSmooth, 0.85f},
                    new object[] {"avrgPing", l.avrgPing, 200f}, new object[] {"SoundVolume", l.SoundVolume, 1f},
                    new object[] {"IconSize", l.IconSize, 0.125f}, new object[] {"ScreenWidth", l.ScreenWidth, 1024},
                    new object[] {"ScreenHeight", l.ScreenHeight, 768}, new object[] {"loginWithKg", l.loginWithKg, true},
                    new object[] {"EnableNoiseRemover", l.EnableNoiseRemover, true}, new object[] {"EnableSmooth", l.EnableSmooth, false},
                    new object[] {"disableAnims", l.disableAnims, false}, new object[] {"EnableRadar", l.EnableRadar, true},
                    new object[] {"InSpace", l.InSpace, false}, new object[] {"touch2", l.touch2, true},
                    new object[] {"ShootOnDoubleTouch", l.ShootOnDoubleTouch, false}, new object[] {"DoubleTouchJump", l.DoubleTouchJump, false},
                    new object[] {"DisableRigDolls", l.DisableRigDolls, false}, new object[] {"AutoFullScreen", l.AutoFullScreen, true},
                    new object[] {"EnableIrcChat", l.EnableIrcChat, true}, new object[] {"AutoLogin", l.AutoLogin, false},
                    new object[] {"EnableBlood", l.EnableBlood, true}, new object[] {"myIp", l.myIp, ""},
                    new object[] {"mapsPlayed", l.mapsPlayed, ""}, new object[] {"playerPassword", l.playerPassword, ""},
                };
                foreach (object[] row in expected)
                    Assert.AreEqual(row[2], row[1], (string)row[0]);
            }
        }

        [Test]
        public void ValuesOutliveTheLoader()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                l.FieldOfView = 90; l.RadarScale = 0.5f; l.SoundVolume = 0.25f; l.ScreenWidth = 800; l.ScreenHeight = 600;
                l.EnableRadar = false; l.InSpace = true; l.AutoLogin = true; l.EnableIrcChat = false; l.EnableHighQuality = false;
                l.mapsPlayed = "yard,dock"; l.updatedTime = "2026-12-19"; l.avrgPing = 42;
                Loader n = fixture.Restart(true);
                var expected = new object[][]
                {
                    new object[] {"FieldOfView", n.FieldOfView, 90f}, new object[] {"RadarScale", n.RadarScale, 0.5f},
                    new object[] {"SoundVolume", n.SoundVolume, 0.25f}, new object[] {"ScreenWidth", n.ScreenWidth, 800},
                    new object[] {"ScreenHeight", n.ScreenHeight, 600}, new object[] {"EnableRadar", n.EnableRadar, false},
                    new object[] {"InSpace", n.InSpace, true}, new object[] {"AutoLogin", n.AutoLogin, true},
                    new object[] {"EnableIrcChat", n.EnableIrcChat, false}, new object[] {"EnableHighQuality", n.EnableHighQuality, false},
                    new object[] {"mapsPlayed", n.mapsPlayed, "yard,dock"}, new object[] {"updatedTime", n.updatedTime, "2026-12-19"},
                    new object[] {"avrgPing", n.avrgPing, 42f},
                };
                foreach (object[] row in expected)
                    Assert.AreEqual(row[2], row[1], (string)row[0]);
            }
        }

        [Test]
        public void CachedSettingsReadThePreferencesOnceAndOthersEveryTime()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                Assert.AreEqual(70f, l.FieldOfView);
                Assert.AreEqual(1f, l.SoundVolume);
                PlayerPrefs.SetFloat("FieldOfView", 80);
                PlayerPrefs.SetFloat("SoundVolume", 0.5f);
                Assert.AreEqual(70f, l.FieldOfView, "cached");
                Assert.AreEqual(0.5f, l.SoundVolume, "read each time");
            }
        }

        [Test]
        public void UnusableStoredValuesReadAsTheDefaultWithOneWarningPerKey()
        {
            using (var fixture = new LoaderFixture())
            {
                Loader l = fixture.loader;
                PlayerPrefs.SetFloat("SoundVolume", float.NaN);
                PlayerPrefs.SetFloat("FieldOfView", 500);
                PlayerPrefs.SetString("RadarScale", "big");
                PlayerPrefs.SetFloat("ScreenWidth", 800.5f);
                PlayerPrefs.SetInt("ScreenHeight", -3);
                PlayerPrefs.SetInt("MapsPlayed", 7);
                PlayerPrefs.SetFloat("IconSize", float.PositiveInfinity);
                string console = LoaderFixture.Console(() =>
                {
                    for (int read = 0; read < 2; ++read)
                    {
                        Assert.AreEqual(1f, l.SoundVolume, "NaN");
                        Assert.AreEqual(70f, l.FieldOfView, "above the slider");
                        Assert.AreEqual(1f, l.RadarScale, "a text");
                        Assert.AreEqual(1024, l.ScreenWidth, "a float");
                        Assert.AreEqual(768, l.ScreenHeight, "negative");
                        Assert.AreEqual("", l.mapsPlayed, "a number");
                        Assert.AreEqual(0.125f, l.IconSize, "infinite");
                    }
                });
                foreach (string key in new[] {"SoundVolume", "FieldOfView", "RadarScale", "ScreenWidth", "ScreenHeight", "MapsPlayed", "IconSize"})
                    Assert.AreEqual(1, Regex.Matches(console, "Settings: the stored " + key + " ").Count, key + " in " + console);
            }
        }

        [Test]
        public void NamesAreCleanedAndKeptPerPlatform()
        {
            var cases = new[]
            {
                new[] {"Ada", "ada"}, new[] {"Ada Lovelace!", "adalovelace"}, new[] {"x_y-z.9", "x_y-z9"},
                new[] {"Ünïcode名", "ncode"}, new[] {"", ""}, new[] {"a\r\nb\0", "ab"}, new[] {null, ""},
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], Loader.TrimChars(c[0]), c[0]);
            using (var fixture = new LoaderFixture())
            {
                Assert.IsTrue(Regex.IsMatch(fixture.loader.playerName, "^player[0-9]{1,2}$"), fixture.loader.playerName);
                fixture.loader.playerName = "Bob Smith";
                Assert.AreEqual("bobsmith", fixture.loader.playerName);
                Assert.AreEqual("bobsmith", PlayerPrefs.GetString("PlayerName" + Application.platform));
                Assert.AreEqual("bobsmith", fixture.Restart(true).playerName);
            }
        }

        [Test]
        public void ThePasswordNeverReachesThePreferencesFile()
        {
            using (var fixture = new LoaderFixture())
            {
                fixture.loader.playerPassword = "ada-secret-1";
                PlayerPrefs.Save();
                Assert.IsFalse(PlayerPrefs.HasKey("PlayerPassword"));
                Assert.IsFalse(FileText(DataFile("UserDefaults")).Contains("ada-secret-1"));
                Assert.IsFalse(FileText(DataFile("Credentials")).Contains("ada-secret-1"));
                Assert.AreEqual("ada-secret-1", fixture.Restart(true).playerPassword);
                fixture.loader.playerPassword = "";
                Assert.IsFalse(CredentialStore.HasKey("PlayerPassword"), "an empty password leaves nothing");
            }
        }

        [Test]
        public void APasswordLeftInThePreferencesMovesToTheStore()
        {
            using (var fixture = new LoaderFixture())
            {
                PlayerPrefs.SetString("PlayerPassword", "old-secret");
                PlayerPrefs.Save();
                Loader l = fixture.Restart(true);
                Assert.AreEqual("old-secret", l.playerPassword);
                Assert.IsFalse(PlayerPrefs.HasKey("PlayerPassword"));
                Assert.IsFalse(FileText(DataFile("UserDefaults")).Contains("old-secret"), "gone from the file at once");
                Assert.AreEqual("old-secret", CredentialStore.GetString("PlayerPassword"));
            }
        }
    }
}
