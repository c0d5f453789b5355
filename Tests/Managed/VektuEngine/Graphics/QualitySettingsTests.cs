using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Graphics
{
    // The quality settings' script members over the six default levels, "Good" (3) current:
    // Fastest, Fast, Simple, Good, Beautiful, Fantastic, of which Good and Beautiful differ from
    // their neighbours below in vertical sync or anti-aliasing, and Fastest alone skips a texture
    // mip level.
    public class QualitySettingsTests
    {
        const string kPreferenceKey = "VektuGraphicsQuality";

        public QualitySettingsTests()
        {
            Assert.IsTrue(GLProbe.NewLevel(), "no headless GL device");
        }

        [Test]
        public void LevelChoicesAreClampedToTheLevelsAndRemembered()
        {
            Assert.AreSequenceEqual(new[] { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" },
                                    QualitySettings.names);
            Assert.AreNotEqual(QualitySettings.names, QualitySettings.names, "a new array on every read");
            Assert.AreEqual(3, QualitySettings.GetQualityLevel());
            Assert.AreEqual(QualityLevel.Good, QualitySettings.currentLevel);

            var cases = new[] {
                new { name = "SetQualityLevel(1)", select = (Action)(() => QualitySettings.SetQualityLevel(1)), level = 1 },
                new { name = "SetQualityLevel(4, false)", select = (Action)(() => QualitySettings.SetQualityLevel(4, false)), level = 4 },
                new { name = "beyond the last", select = (Action)(() => QualitySettings.SetQualityLevel(9)), level = 5 },
                new { name = "negative", select = (Action)(() => QualitySettings.SetQualityLevel(-3, true)), level = 0 },
                new { name = "currentLevel", select = (Action)(() => QualitySettings.currentLevel = QualityLevel.Simple), level = 2 },
                new { name = "currentLevel beyond the last", select = (Action)(() => QualitySettings.currentLevel = (QualityLevel)40), level = 5 },
            };
            foreach (var c in cases)
            {
                c.select();
                Assert.AreEqual(c.level, QualitySettings.GetQualityLevel(), c.name);
                Assert.AreEqual((QualityLevel)c.level, QualitySettings.currentLevel, c.name);
                Assert.AreEqual(c.level, PlayerPrefs.GetInt(kPreferenceKey, -1), c.name + " remembered");
            }
        }

        [Test]
        public void IncreaseAndDecreaseStopAtTheEndsAndStillApplyTheLevel()
        {
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(4, QualitySettings.GetQualityLevel());
            QualitySettings.DecreaseLevel(true);
            Assert.AreEqual(3, QualitySettings.GetQualityLevel());

            QualitySettings.SetQualityLevel(5);
            QualitySettings.masterTextureLimit = 2;
            QualitySettings.IncreaseLevel();
            Assert.AreEqual(5, QualitySettings.GetQualityLevel());
            Assert.AreEqual(0, QualitySettings.masterTextureLimit, "the last level applied again");

            QualitySettings.SetQualityLevel(0);
            QualitySettings.masterTextureLimit = 3;
            QualitySettings.DecreaseLevel();
            Assert.AreEqual(0, QualitySettings.GetQualityLevel());
            Assert.AreEqual(1, QualitySettings.masterTextureLimit, "the first level applied again");
        }

        [Test]
        public void ALevelChangeRebuildsTheSurfaceOnlyWhenAskedAndAntiAliasingOrVSyncDiffer()
        {
            var cases = new[] {
                new { from = 2, to = 3, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i)), rebuild = true },
                new { from = 3, to = 4, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i, true)), rebuild = true },
                new { from = 5, to = 0, select = (Action<int>)(i => QualitySettings.currentLevel = (QualityLevel)i), rebuild = true },
                new { from = 0, to = 1, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i)), rebuild = false },
                new { from = 4, to = 5, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i)), rebuild = false },
                new { from = 3, to = 3, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i)), rebuild = false },
                new { from = 2, to = 3, select = (Action<int>)(i => QualitySettings.SetQualityLevel(i, false)), rebuild = false },
                new { from = 2, to = 3, select = (Action<int>)(i => QualitySettings.IncreaseLevel(true)), rebuild = true },
                new { from = 2, to = 3, select = (Action<int>)(i => QualitySettings.IncreaseLevel()), rebuild = false },
                new { from = 4, to = 3, select = (Action<int>)(i => QualitySettings.DecreaseLevel(true)), rebuild = true },
                new { from = 4, to = 3, select = (Action<int>)(i => QualitySettings.DecreaseLevel()), rebuild = false },
            };
            foreach (var c in cases)
            {
                string name = c.from + " to " + c.to + (c.rebuild ? " rebuilds" : " keeps the surface");
                QualitySettings.SetQualityLevel(c.from, false);
                c.select(c.to);
                Assert.AreEqual(c.to, QualitySettings.GetQualityLevel(), name);
                Assert.AreEqual(c.rebuild, GLProbe.TakePendingResolutionRequest(), name);
            }
        }

        [Test]
        public void TheCurrentLevelsSettersClampOrStoreAsTheirRulesSay()
        {
            var cases = new[] {
                new { name = "pixelLightCount negative kept", set = (Action)(() => QualitySettings.pixelLightCount = -2), read = (Func<object>)(() => QualitySettings.pixelLightCount), expected = (object)(-2) },
                new { name = "shadowProjection 7", set = (Action)(() => QualitySettings.shadowProjection = (ShadowProjection)7), read = (Func<object>)(() => QualitySettings.shadowProjection), expected = (object)ShadowProjection.SphericalRange },
                new { name = "shadowProjection -1", set = (Action)(() => QualitySettings.shadowProjection = (ShadowProjection)(-1)), read = (Func<object>)(() => QualitySettings.shadowProjection), expected = (object)ShadowProjection.FittedRange },
                new { name = "shadowCascades 3", set = (Action)(() => QualitySettings.shadowCascades = 3), read = (Func<object>)(() => QualitySettings.shadowCascades), expected = (object)2 },
                new { name = "shadowCascades 0", set = (Action)(() => QualitySettings.shadowCascades = 0), read = (Func<object>)(() => QualitySettings.shadowCascades), expected = (object)1 },
                new { name = "shadowCascades 9", set = (Action)(() => QualitySettings.shadowCascades = 9), read = (Func<object>)(() => QualitySettings.shadowCascades), expected = (object)4 },
                new { name = "shadowDistance -1", set = (Action)(() => QualitySettings.shadowDistance = -1), read = (Func<object>)(() => QualitySettings.shadowDistance), expected = (object)0f },
                new { name = "shadowDistance 55.5", set = (Action)(() => QualitySettings.shadowDistance = 55.5f), read = (Func<object>)(() => QualitySettings.shadowDistance), expected = (object)55.5f },
                new { name = "blendWeights 3", set = (Action)(() => QualitySettings.blendWeights = (BlendWeights)3), read = (Func<object>)(() => QualitySettings.blendWeights), expected = (object)BlendWeights.TwoBones },
                new { name = "blendWeights 8", set = (Action)(() => QualitySettings.blendWeights = (BlendWeights)8), read = (Func<object>)(() => QualitySettings.blendWeights), expected = (object)BlendWeights.FourBones },
                new { name = "lodBias -1", set = (Action)(() => QualitySettings.lodBias = -1), read = (Func<object>)(() => QualitySettings.lodBias), expected = (object)0f },
                new { name = "maximumLODLevel 9", set = (Action)(() => QualitySettings.maximumLODLevel = 9), read = (Func<object>)(() => QualitySettings.maximumLODLevel), expected = (object)7 },
                new { name = "antiAliasing 3", set = (Action)(() => QualitySettings.antiAliasing = 3), read = (Func<object>)(() => QualitySettings.antiAliasing), expected = (object)2 },
                new { name = "antiAliasing 9", set = (Action)(() => QualitySettings.antiAliasing = 9), read = (Func<object>)(() => QualitySettings.antiAliasing), expected = (object)8 },
                new { name = "antiAliasing 1", set = (Action)(() => QualitySettings.antiAliasing = 1), read = (Func<object>)(() => QualitySettings.antiAliasing), expected = (object)0 },
                new { name = "vSyncCount 5", set = (Action)(() => QualitySettings.vSyncCount = 5), read = (Func<object>)(() => QualitySettings.vSyncCount), expected = (object)2 },
                new { name = "softVegetation", set = (Action)(() => QualitySettings.softVegetation = false), read = (Func<object>)(() => QualitySettings.softVegetation), expected = (object)false },
            };
            foreach (var c in cases)
            {
                GLProbe.NewQualitySettings();
                c.set();
                Assert.AreEqual(c.expected, c.read(), c.name);
                QualitySettings.SetQualityLevel(4, false);
                QualitySettings.SetQualityLevel(3, false);
                Assert.AreEqual(c.expected, c.read(), c.name + " kept in its level");
            }
        }

        [Test]
        public void SkinWeightsAndLevelOfDetailChangesApplyTheLevelAtOnce()
        {
            QualitySettings.SetQualityLevel(5, false);
            Assert.AreEqual(2f, GLProbe.LODBias(), "the level's bias");
            QualitySettings.lodBias = 0.5f;
            Assert.AreEqual(0.5f, GLProbe.LODBias());
            QualitySettings.maximumLODLevel = 3;
            Assert.AreEqual(3, GLProbe.MaximumLODLevel());
            QualitySettings.maximumLODLevel = 12;
            Assert.AreEqual(7, GLProbe.MaximumLODLevel(), "clamped before it is applied");

            var changes = new[] {
                new { name = "blendWeights to another value", change = (Action)(() => QualitySettings.blendWeights = BlendWeights.TwoBones), applies = true },
                new { name = "blendWeights unchanged", change = (Action)(() => QualitySettings.blendWeights = BlendWeights.TwoBones), applies = false },
                new { name = "lodBias to another value", change = (Action)(() => QualitySettings.lodBias = 1.25f), applies = true },
                new { name = "lodBias unchanged", change = (Action)(() => QualitySettings.lodBias = 1.25f), applies = false },
                new { name = "maximumLODLevel to another value", change = (Action)(() => QualitySettings.maximumLODLevel = 1), applies = true },
                new { name = "maximumLODLevel unchanged", change = (Action)(() => QualitySettings.maximumLODLevel = 1), applies = false },
            };
            foreach (var c in changes)
            {
                QualitySettings.masterTextureLimit = 2;
                c.change();
                Assert.AreEqual(c.applies ? 0 : 2, QualitySettings.masterTextureLimit, c.name);
                Assert.IsFalse(GLProbe.TakePendingResolutionRequest(), c.name + ": the surface stays");
            }
        }

        [Test]
        public void AntiAliasingAndVSyncChangesRebuildTheSurface()
        {
            var changes = new[] {
                new { name = "antiAliasing 4", change = (Action)(() => QualitySettings.antiAliasing = 4), rebuild = true },
                new { name = "antiAliasing 4 again", change = (Action)(() => QualitySettings.antiAliasing = 4), rebuild = false },
                new { name = "vSyncCount 2", change = (Action)(() => QualitySettings.vSyncCount = 2), rebuild = true },
                new { name = "vSyncCount 2 again", change = (Action)(() => QualitySettings.vSyncCount = 2), rebuild = false },
                new { name = "shadowDistance", change = (Action)(() => QualitySettings.shadowDistance = 3), rebuild = false },
            };
            foreach (var c in changes)
            {
                c.change();
                Assert.AreEqual(c.rebuild, GLProbe.TakePendingResolutionRequest(), c.name);
            }
        }

        [Test]
        public void DeviceWideValuesHoldUntilALevelIsApplied()
        {
            var queued = new[] { new[] { -5, -1 }, new[] { -1, -1 }, new[] { 0, 0 }, new[] { 3, 3 }, new[] { 10, 10 }, new[] { 12, 10 } };
            foreach (int[] c in queued)
            {
                QualitySettings.maxQueuedFrames = c[0];
                Assert.AreEqual(c[1], QualitySettings.maxQueuedFrames, "maxQueuedFrames " + c[0]);
            }

            QualitySettings.masterTextureLimit = 2;
            QualitySettings.anisotropicFiltering = AnisotropicFiltering.Off;
            Assert.AreEqual(2, QualitySettings.masterTextureLimit);
            Assert.AreEqual(AnisotropicFiltering.Off, QualitySettings.anisotropicFiltering);
            QualitySettings.shadowDistance = 12;
            Assert.AreEqual(2, QualitySettings.masterTextureLimit, "a setter that applies nothing");

            QualitySettings.SetQualityLevel(4, false);
            Assert.AreEqual(0, QualitySettings.masterTextureLimit, "from the level");
            Assert.AreEqual(AnisotropicFiltering.ForAllTextures, QualitySettings.anisotropicFiltering, "from the level");
            Assert.AreEqual(10, QualitySettings.maxQueuedFrames, "no level holds it");
        }

        [Test]
        public void TheActiveColorSpaceIsGammaOnThisDeviceWhateverTheProjectAsks()
        {
            foreach (ColorSpace desired in new[] { ColorSpace.Linear, ColorSpace.Gamma })
            {
                GLProbe.LoadPlayerSettingsWithColorSpace((int)desired);
                Assert.AreEqual(desired, QualitySettings.desiredColorSpace);
                Assert.AreEqual(ColorSpace.Gamma, QualitySettings.activeColorSpace, desired.ToString());
            }
        }

        [Test]
        public void TheScriptTypesCarryTheManagersIntegers()
        {
            foreach (Type type in new[] { typeof(QualityLevel), typeof(ShadowProjection), typeof(BlendWeights),
                                          typeof(AnisotropicFiltering), typeof(ColorSpace) })
                Assert.AreEqual(typeof(int), Enum.GetUnderlyingType(type), type.Name);
            Assert.AreEqual(-1, (int)ColorSpace.Unset);
            Assert.AreEqual(4, (int)BlendWeights.FourBones);
            Assert.AreEqual(5, (int)QualityLevel.Fantastic);
        }
    }
}
