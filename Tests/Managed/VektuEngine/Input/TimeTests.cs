using System;
using VektuTesting;
using Time = VektuEngine.Time;

namespace VektuTests.Clock
{
    public class TimeTests
    {
        static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= 1e-5F,
                          what + ": expected " + expected.ToString("R") + ", was " + actual.ToString("R"));
        }

        static void RestoreSettings()
        {
            Time.timeScale = 1.0F;
            Time.fixedDeltaTime = 0.02F;
            Time.maximumDeltaTime = 1.0F / 3.0F;
            Time.captureFramerate = 0;
        }

        [Test]
        public void TheClocksFollowTheFrames()
        {
            RestoreSettings();
            TimeProbe.Restart();
            TimeProbe.Frame();
            TimeProbe.Frame();
            Near(0.02F, Time.time, "the nominal step after a restart");
            TimeProbe.AdvanceRealTime(0.1);
            TimeProbe.Frame();
            // Frame time runs on from the nominal step by the real time that passed.
            Near(0.12F, Time.time, "time");
            Near(0.1F, Time.deltaTime, "deltaTime");
            Near(0.1F, Time.realtimeSinceStartup, "realtimeSinceStartup");
            Near(0.12F, Time.timeSinceLevelLoad, "no level loaded since the restart");
            Assert.AreEqual(3, Time.frameCount);
            Assert.AreEqual(3, Time.renderedFrameCount);
            Near(0.0F, Time.fixedTime, "no fixed step taken");
            Assert.IsTrue(Time.smoothDeltaTime > 0 && Time.smoothDeltaTime <= 0.1F + 1e-6F,
                          "smoothDeltaTime " + Time.smoothDeltaTime);

            TimeProbe.FinishLevelLoad();
            Time.timeScale = 0.5F;
            TimeProbe.AdvanceRealTime(0.1);
            TimeProbe.Frame();
            Near(0.17F, Time.time, "half speed");
            Near(0.05F, Time.deltaTime, "half speed");
            Near(0.05F, Time.timeSinceLevelLoad, "since the level load");
            Near(0.2F, Time.realtimeSinceStartup, "real time ignores the scale");
            RestoreSettings();
        }

        struct SettingCase
        {
            public string what;
            public Action set;
            public Func<float> read;
            public float expected;
            public SettingCase(string what, Action set, Func<float> read, float expected)
            {
                this.what = what;
                this.set = set;
                this.read = read;
                this.expected = expected;
            }
        }

        [Test]
        public void TheSettersKeepTheTimeManagersRules()
        {
            Func<float> fixedStep = () => Time.fixedDeltaTime;
            Func<float> maximum = () => Time.maximumDeltaTime;
            Func<float> scale = () => Time.timeScale;
            SettingCase[] cases = {
                new SettingCase("a fixed step of 0", () => Time.fixedDeltaTime = 0, fixedStep, 0.0001F),
                new SettingCase("a fixed step of 20", () => Time.fixedDeltaTime = 20, fixedStep, 10),
                new SettingCase("a fixed step of 20 raises the maximum", () => Time.fixedDeltaTime = 20,
                                maximum, 10),
                new SettingCase("a maximum below the fixed step",
                                () => Time.maximumDeltaTime = 0.001F, maximum, 0.02F),
                new SettingCase("a maximum above it", () => Time.maximumDeltaTime = 0.5F, maximum, 0.5F),
                new SettingCase("a scale of 2", () => Time.timeScale = 2, scale, 2),
                new SettingCase("a scale of 0", () => Time.timeScale = 0, scale, 0),
                new SettingCase("a scale of 100 is refused", () => Time.timeScale = 100, scale, 1),
                new SettingCase("any capture rate", () => Time.captureFramerate = -5,
                                () => Time.captureFramerate, -5),
            };
            foreach (SettingCase c in cases)
            {
                RestoreSettings();
                c.set();
                Near(c.expected, c.read(), c.what);
            }
            RestoreSettings();
        }
    }
}
