using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // The output settings on the manual output: a changed rate or buffer restarts the output, a
    // refused one is logged and the output restarts all the same.
    public class AudioSettingsTests
    {
        [Test]
        public void TheOutputRateChangesOnlyWhenItDiffers()
        {
            Assert.AreEqual(44100, AudioSettings.outputSampleRate);
            AudioProbe.BeginConsole();
            AudioSettings.outputSampleRate = 44100;
            Assert.AreEqual("", AudioProbe.EndConsole());

            AudioSettings.outputSampleRate = 22050;
            Assert.AreEqual(22050, AudioSettings.outputSampleRate);
            AudioProbe.BeginConsole();
            AudioSettings.outputSampleRate = -5;
            string log = AudioProbe.EndConsole();
            Assert.IsTrue(log.Contains("-5Hz is an invalid output samplerate for this platform"), log);
            AudioSettings.outputSampleRate = 44100;
            Assert.AreEqual(44100, AudioSettings.outputSampleRate);
        }

        [Test]
        public void TheDSPBufferIsSetOrRefused()
        {
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            Assert.IsTrue(length > 0 && count > 0, length + " x " + count);
            AudioProbe.BeginConsole();
            AudioSettings.SetDSPBufferSize(-1, 4);
            string log = AudioProbe.EndConsole();
            Assert.IsTrue(log.Contains("DSP ringbuffer of -1 samples (x 4) is invalid for this platform"), log);
            AudioSettings.SetDSPBufferSize(length, count);
            int after, afterCount;
            AudioSettings.GetDSPBufferSize(out after, out afterCount);
            Assert.AreEqual(length, after);
            Assert.AreEqual(count, afterCount);
        }

        [Test]
        public void TheSpeakerModeReadsBackWhatWasSetAndTheDriversDoesNotFollow()
        {
            AudioSpeakerMode driver = AudioSettings.driverCaps;
            AudioSpeakerMode before = AudioSettings.speakerMode;
            AudioSettings.speakerMode = AudioSpeakerMode.Mono;
            Assert.AreEqual(AudioSpeakerMode.Mono, AudioSettings.speakerMode);
            Assert.AreEqual(driver, AudioSettings.driverCaps);
            AudioSettings.speakerMode = before;
        }
    }
}
