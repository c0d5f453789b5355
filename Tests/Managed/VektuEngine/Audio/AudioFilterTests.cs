using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Audio
{
    // The filters' script properties: stored unclamped, sent to the kit at once (which holds them
    // within its ranges), the echo delay as whole milliseconds and the reverb's presets.
    public class AudioFilterTests
    {
        readonly GameObject m_GameObject = new GameObject("Filtered");

        T Attach<T>() where T : Component
        {
            return (T)AudioProbe.Attach(m_GameObject, typeof(T).Name);
        }

        [Test]
        public void AStoreIsKeptAsGivenAndReachesTheKitAtOnce()
        {
            var lowPass = Attach<AudioLowPassFilter>();
            lowPass.cutoffFrequency = 1234.5f;
            Assert.AreEqual(1234.5f, lowPass.cutoffFrequency);
            Assert.AreEqual(1234.5f, AudioProbe.KitParameter(lowPass, 0));
            lowPass.cutoffFrequency = 30000.0f;
            Assert.AreEqual(30000.0f, lowPass.cutoffFrequency, "no clamp on a script's value");
            Assert.AreEqual(22000.0f, AudioProbe.KitParameter(lowPass, 0), "the kit holds its range");
            lowPass.lowpassResonaceQ = 4.0f;
            Assert.AreEqual(4.0f, AudioProbe.KitParameter(lowPass, 1));

            var chorus = Attach<AudioChorusFilter>();
            chorus.feedback = 0.25f;
            chorus.delay = 12.0f;
            Assert.AreEqual(0.25f, AudioProbe.KitParameter(chorus, 7));
            Assert.AreEqual(12.0f, AudioProbe.KitParameter(chorus, 4));
            var highPass = Attach<AudioHighPassFilter>();
            highPass.highpassResonaceQ = 2.0f;
            Assert.AreEqual(2.0f, AudioProbe.KitParameter(highPass, 1));
            var distortion = Attach<AudioDistortionFilter>();
            distortion.distortionLevel = 0.75f;
            Assert.AreEqual(0.75f, AudioProbe.KitParameter(distortion, 0));
        }

        [Test]
        public void TheEchoDelayIsKeptAsWholeMilliseconds()
        {
            var echo = Attach<AudioEchoFilter>();
            float[] given = { 250.9f, -1.0f, float.NaN, 5e9f, 2.7f };
            float[] kept = { 250.0f, 0.0f, 0.0f, 4294967295.0f, 2.0f };
            for (int i = 0; i < given.Length; ++i)
            {
                echo.delay = given[i];
                Assert.AreEqual(kept[i], echo.delay, "delay " + given[i]);
            }
            echo.delay = 300.0f;
            echo.wetMix = 0.5f;
            Assert.AreEqual(300.0f, AudioProbe.KitParameter(echo, 0));
            Assert.AreEqual(0.5f, AudioProbe.KitParameter(echo, 4));
        }

        [Test]
        public void AReverbPresetBringsItsRoomBackWithEveryStore()
        {
            var reverb = Attach<AudioReverbFilter>();
            Assert.AreEqual(AudioReverbPreset.User, reverb.reverbPreset);
            reverb.reverbPreset = AudioReverbPreset.ConcertHall;
            Assert.AreEqual(-500.0f, reverb.roomHF);
            reverb.room = -42.0f;
            Assert.AreEqual(-1000.0f, reverb.room, "the preset's room comes back");
            reverb.dryLevel = -300.0f;
            Assert.AreEqual(-300.0f, reverb.dryLevel);
            Assert.AreEqual(-300.0f, AudioProbe.KitParameter(reverb, 0));
            reverb.reverbPreset = AudioReverbPreset.User;
            reverb.room = -42.0f;
            Assert.AreEqual(-42.0f, reverb.room);
            Assert.AreEqual(-42.0f, AudioProbe.KitParameter(reverb, 1));
            reverb.roomRolloff = 3.0f;
            Assert.AreEqual(3.0f, reverb.roomRolloff);
        }

        [Test]
        public void ADestroyedFilterRaisesTheNullReferenceError()
        {
            var echo = Attach<AudioEchoFilter>();
            Object.DestroyImmediate(echo);
            var e = Assert.Throws<NullReferenceException>(() => echo.delay = 5.0f);
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(() => { float unused = echo.wetMix; });
        }
    }
}
