using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameFront;
using Object = VektuEngine.Object;

namespace GameFrontTests
{
    // Hosts the loader's options in an OnGUI the GUI manager calls, with every control one fixed
    // row high.
    public class OptionsHost : MonoBehaviour
    {
        public Loader loader;
        public GUISkin skin;

        void OnGUI()
        {
            GUI.skin = skin;
            loader.Settings();
        }
    }

    // Five image effects told apart by their class names.
    public class EffectA : MonoBehaviour {}
    public class EffectB : MonoBehaviour {}
    public class EffectC : MonoBehaviour {}
    public class EffectD : MonoBehaviour {}
    public class EffectE : MonoBehaviour {}

    // The options window drawn headless through the GUI manager, on both kinds of device, with and
    // without a match.
    public class OptionsWindowTests
    {
        const float Row = 20;

        public OptionsWindowTests()
        {
            LoaderFixture.RegisterScripts();
            foreach (Type type in new[] {typeof(OptionsHost), typeof(GUISkin), typeof(Game), typeof(ObsCamera),
                                         typeof(EffectA), typeof(EffectB), typeof(EffectC), typeof(EffectD), typeof(EffectE)})
                FrontProbe.RegisterRuntimeScript(type);
            FrontProbe.UseScreen(480, 2000);
            FrontProbe.UseGUI();
        }

        static GUIStyle FixedRow()
        {
            var style = new GUIStyle {fixedWidth = 100, fixedHeight = Row, stretchWidth = false};
            style.margin = new RectOffset(0, 0, 0, 0);
            return style;
        }

        static GUISkin FixedRows()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.button = FixedRow();
            skin.toggle = FixedRow();
            skin.label = FixedRow();
            skin.horizontalSlider = FixedRow();
            skin.horizontalSliderThumb = FixedRow();
            skin.horizontalSliderThumb.fixedWidth = 10;
            return skin;
        }

        // The options drawn once, with or without a match, on a fresh loader of that device.
        static void Draw(bool touch, bool match, Action<LoaderFixture, OptionsHost> test)
        {
            using (var fixture = new LoaderFixture(touch))
            {
                GameObject gameHolder = null;
                OptionsHost host = fixture.holder.AddComponent<OptionsHost>();
                host.loader = fixture.loader;
                host.skin = FixedRows();
                try
                {
                    if (match)
                    {
                        gameHolder = new GameObject("Game");
                        LoaderFixture.Console(() => gameHolder.AddComponent<Game>());
                        Assert.IsNotNull(Bs._Game);
                    }
                    FrontProbe.Repaint();
                    test(fixture, host);
                }
                finally
                {
                    Application.CancelQuit();
                    Bs._Game = null;
                    if (gameHolder != null)
                        Object.DestroyImmediate(gameHolder);
                }
            }
        }

        static void Click(float row)
        {
            float y = row * Row + Row / 2;
            FrontProbe.SendMouse((int)EventType.MouseDown, 10, y);
            FrontProbe.SendMouse((int)EventType.MouseUp, 10, y);
            FrontProbe.Repaint();
        }

        [Test]
        public void EachStepShowsOnlyWhereItBelongs()
        {
            // touch, match, labels drawn, labels not drawn
            var cases = new object[][]
            {
                new object[] {false, false, new[] {"Full screen", "Resolution", "No animations", "Reset all settings", "Volume"},
                              new[] {"Light skins", "10 fps", "Camera effects", "Half resolution", "Large controls"}},
                new object[] {true, false, new[] {"Light skins", "No animations", "Half resolution", "Large controls", "Action key None"},
                              new[] {"Full screen", "Resolution", "10 fps", "Camera effects"}},
                new object[] {false, true, new[] {"Full screen", "10 fps", "No limit", "Camera effects"},
                              new[] {"No animations", "Light skins", "Half resolution"}},
                new object[] {true, true, new[] {"10 fps", "Light skins", "Half resolution"},
                              new[] {"No animations", "Camera effects", "Full screen"}},
            };
            foreach (object[] c in cases)
            {
                bool touch = (bool)c[0], match = (bool)c[1];
                Draw(touch, match, (fixture, host) =>
                {
                    List<string> drawn = fixture.loader.optionLabels;
                    string where = (touch ? "touch" : "desktop") + (match ? " in a match" : " in the menu") + ": " + string.Join("|", drawn.ToArray());
                    foreach (string label in (string[])c[2])
                        Assert.IsTrue(drawn.Contains(label), label + " drawn on " + where);
                    foreach (string label in (string[])c[3])
                        Assert.IsFalse(drawn.Contains(label), label + " not drawn on " + where);
                });
            }
        }

        // The camera's first, fifth, third, second and fourth effect, each where it is referenced.
        [Test]
        public void TheCameraEffectTogglesFollowTheCamerasReferences()
        {
            Draw(false, true, (fixture, host) =>
            {
                GameObject cameraHolder = new GameObject("Camera");
                try
                {
                    ObsCamera camera = cameraHolder.AddComponent<ObsCamera>();
                    camera.imageEffect1 = cameraHolder.AddComponent<EffectA>();
                    camera.imageEffect2 = cameraHolder.AddComponent<EffectB>();
                    camera.depthOfField = cameraHolder.AddComponent<EffectD>();
                    camera.imageEffect5 = cameraHolder.AddComponent<EffectE>();
                    Assert.AreEqual(camera, Bs._ObsCamera);
                    FrontProbe.Repaint();
                    var drawn = fixture.loader.optionLabels;
                    int first = drawn.IndexOf("Camera effects") + 1;
                    Assert.IsTrue(first > 0, string.Join("|", drawn.ToArray()));
                    Assert.AreEqual("EffectA|EffectE|EffectB|EffectD",
                        string.Join("|", drawn.GetRange(first, 4).ToArray()), "the third is missing and gets no toggle");
                }
                finally
                {
                    Bs._ObsCamera = null;
                    Object.DestroyImmediate(cameraHolder);
                }
            });
        }

        [Test]
        public void SoundOffHidesTheVolumeAndKeepsIt()
        {
            Draw(true, false, (fixture, host) =>
            {
                fixture.loader.SoundVolume = 0.3f;
                fixture.loader.sound = false;
                FrontProbe.Repaint();
                Assert.IsFalse(fixture.loader.optionLabels.Contains("Volume"));
                Assert.AreEqual(0.3f, fixture.loader.SoundVolume);
            });
        }

        [Test]
        public void TheResolutionChooserReplacesTheMainControls()
        {
            Draw(false, false, (fixture, host) =>
            {
                fixture.loader.choosingResolution = true;
                FrontProbe.Repaint();
                List<string> drawn = fixture.loader.optionLabels;
                Assert.IsTrue(drawn.Contains("Back") && drawn.Contains("Ragdolls float"), string.Join("|", drawn.ToArray()));
                Assert.IsFalse(drawn.Contains("High quality"));
                Click(0);
                Assert.IsTrue(fixture.loader.choosingResolution, "the first row is the full-screen row");
                Click(2);
                Assert.IsFalse(fixture.loader.choosingResolution, "Back leaves the chooser");
            });
        }

        // On a touch device in the menu the first rows are single toggles.
        [Test]
        public void AToggleWritesItsSettingAtOnceAndLogsIt()
        {
            var cases = new object[][]
            {
                new object[] {0, "InSpace", (Func<Loader, bool>)(l => l.InSpace)},
                new object[] {1, "EnableHighQuality", (Func<Loader, bool>)(l => l.EnableHighQuality)},
                new object[] {2, "MobileSkins", (Func<Loader, bool>)(l => l.MobileSkins)},
                new object[] {3, "EnableEffects", (Func<Loader, bool>)(l => l.EnableEffects)},
                new object[] {4, "EnableBlood", (Func<Loader, bool>)(l => l.EnableBlood)},
                new object[] {5, "onlineMaps", (Func<Loader, bool>)(l => l.onlineMaps)},
            };
            foreach (object[] c in cases)
            {
                Draw(true, false, (fixture, host) =>
                {
                    var read = (Func<Loader, bool>)c[2];
                    bool before = read(fixture.loader);
                    string console = LoaderFixture.Console(() => Click((int)c[0]));
                    Assert.AreEqual(!before, read(fixture.loader), (string)c[1]);
                    Assert.IsTrue(console.Contains("Options: " + c[1] + " " + !before), console);
                    if ((string)c[1] != "onlineMaps")
                        Assert.AreEqual(!before, read(fixture.Restart(true)), c[1] + " stored");
                });
            }
        }

        // The radar slider is the row after the six toggles of a touch device's menu page; its bar
        // lies right of its fixed-width label.
        [Test]
        public void ASliderWritesAsItMovesAndLogsWhenTheDragEnds()
        {
            Draw(true, false, (fixture, host) =>
            {
                Assert.AreEqual("Radar size", fixture.loader.optionLabels[6], string.Join("|", fixture.loader.optionLabels.ToArray()));
                float y = 6 * Row + Row / 2;
                string during = LoaderFixture.Console(() =>
                {
                    FrontProbe.SendMouse((int)EventType.MouseDown, 102, y);
                    FrontProbe.SendMouse((int)EventType.MouseDrag, 150, y);
                    FrontProbe.SendMouse((int)EventType.MouseDrag, 198, y);
                });
                float dragged = fixture.loader.RadarScale;
                Assert.IsTrue(dragged > 1.5f, "written while dragging: " + dragged);
                Assert.IsFalse(during.Contains("Options: RadarScale"), during);
                string after = LoaderFixture.Console(() => FrontProbe.SendMouse((int)EventType.MouseUp, 198, y));
                Assert.IsTrue(after.Contains("Options: RadarScale " + dragged.ToString(System.Globalization.CultureInfo.InvariantCulture)), after);
                Assert.AreEqual(dragged, fixture.Restart(true).RadarScale, "stored");
            });
        }

        [Test]
        public void TheResetLeavesNoPreferenceAndNoPassword()
        {
            Draw(true, false, (fixture, host) =>
            {
                fixture.loader.playerPassword = "ada-secret-1";
                fixture.loader.FieldOfView = 90;
                FrontProbe.Repaint();
                List<string> drawn = fixture.loader.optionLabels;
                // The space before the button is one row high.
                int row = drawn.IndexOf("Reset all settings") + 1;
                string console = LoaderFixture.Console(() => Click(row));
                Assert.IsTrue(console.Contains("Options: reset all settings"), console + " at row " + row + " of " + string.Join("|", drawn.ToArray()));
                Assert.IsFalse(PlayerPrefs.HasKey("FieldOfView"));
                Assert.IsFalse(CredentialStore.HasKey("PlayerPassword"));
            });
        }
    }
}
