using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // The listener's script API: the output's volume and pause, and taps of everything heard.
    public class AudioListenerTests
    {
        const BindingFlags Private = BindingFlags.NonPublic | BindingFlags.Instance;

        static void Constant(float[] data)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }

        [Test]
        public void VolumeAndPauseAreTheOutputs()
        {
            AudioListener.volume = 0.5f;
            Assert.AreEqual(0.5f, AudioListener.volume);
            AudioListener.volume = 1.0f;
            AudioListener.pause = true;
            Assert.IsTrue(AudioListener.pause);
            AudioListener.pause = false;
            Assert.IsFalse(AudioListener.pause);
        }

        [Test]
        public void TheTapsShowSilenceAndThenATone()
        {
            // The taps show the last frames mixed: silence once earlier sounds are mixed out.
            AudioProbe.Mix(8192);
            float[] spectrum = AudioListener.GetSpectrumData(512, 0, FFTWindow.Hanning);
            Assert.AreEqual(512, spectrum.Length);
            Assert.IsTrue(Array.TrueForAll(spectrum, value => value == 0.0f));
            AudioListener.GetOutputData(null, 0);
            Assert.Throws<OverflowException>(() => AudioListener.GetOutputData(-1, 0));

            AudioClip clip = AudioProbe.NewClip();
            typeof(AudioClip).GetEvent("m_PCMReaderCallback", Private).GetAddMethod(true)
                .Invoke(clip, new object[] { (AudioClip.PCMReaderCallback)Constant });
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Tone", 441000, 1, 44100, false, false));
            Assert.IsTrue(AudioProbe.Play(clip));
            AudioProbe.Mix(2048);
            float[] output = AudioListener.GetOutputData(256, 0);
            Assert.IsTrue(Array.TrueForAll(output, value => Math.Abs(value) > 0.1f), "the tone is heard");
            AudioProbe.StopChannel();
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void VelocityUpdateModeNeedsALiveListener()
        {
            var ears = new GameObject("Ears");
            var listener = (AudioListener)AudioProbe.Attach(ears, "AudioListener");
            listener.velocityUpdateMode = AudioVelocityUpdateMode.Dynamic;
            Assert.AreEqual(AudioVelocityUpdateMode.Dynamic, listener.velocityUpdateMode);
            VektuEngine.Object.DestroyImmediate(ears);
            Assert.Throws<NullReferenceException>(() => { var mode = listener.velocityUpdateMode; });
        }
    }
}
