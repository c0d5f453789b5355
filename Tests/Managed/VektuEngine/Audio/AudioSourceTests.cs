using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // The source's script API on the manual output at 44,100 Hz: its properties forward, Play's
    // delay is scaled to the output rate, and members of a destroyed source raise the null error
    // except where a clip that is gone returns first.
    public class AudioSourceTests
    {
        const BindingFlags Private = BindingFlags.NonPublic | BindingFlags.Instance;

        static void Constant(float[] data)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }

        static AudioClip ToneClip()
        {
            AudioClip clip = AudioProbe.NewClip();
            typeof(AudioClip).GetEvent("m_PCMReaderCallback", Private).GetAddMethod(true)
                .Invoke(clip, new object[] { (AudioClip.PCMReaderCallback)Constant });
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Tone", 22050, 1, 22050, false, false));
            return clip;
        }

        static AudioSource NewSource(string name)
        {
            var gameObject = new GameObject(name);
            var source = (AudioSource)AudioProbe.Attach(gameObject, "AudioSource");
            source.playOnAwake = false;
            return source;
        }

        [Test]
        public void PropertiesReadBackWhatWasSet()
        {
            AudioSource source = NewSource("Settings");
            source.volume = 0.5f;
            source.pitch = 1.5f;
            source.loop = true;
            source.mute = true;
            source.priority = 7;
            source.pan = -0.25f;
            source.minDistance = 2.0f;
            source.maxDistance = 40.0f;
            source.rolloffMode = AudioRolloffMode.Linear;
            source.dopplerLevel = 0.75f;
            source.velocityUpdateMode = AudioVelocityUpdateMode.Fixed;
            source.ignoreListenerVolume = true;
            source.bypassEffects = true;
            source.panLevel = 0.5f;
            source.spread = 90.0f;
            Assert.AreEqual(0.5f, source.volume);
            Assert.AreEqual(1.5f, source.pitch);
            Assert.IsTrue(source.loop);
            Assert.IsTrue(source.mute);
            Assert.AreEqual(7, source.priority);
            Assert.AreEqual(-0.25f, source.pan);
            Assert.AreEqual(2.0f, source.minDistance);
            Assert.AreEqual(40.0f, source.maxDistance);
            Assert.AreEqual(AudioRolloffMode.Linear, source.rolloffMode);
            Assert.AreEqual(0.75f, source.dopplerLevel);
            Assert.AreEqual(AudioVelocityUpdateMode.Fixed, source.velocityUpdateMode);
            Assert.IsTrue(source.ignoreListenerVolume);
            Assert.IsTrue(source.bypassEffects);
            Assert.IsFalse(source.playOnAwake);
            Assert.AreEqual(0.5f, source.panLevel);
            Assert.AreEqual(90.0f, source.spread);
            Assert.IsNull(source.clip);
            Assert.IsFalse(source.isPlaying);
            VektuEngine.Object.DestroyImmediate(source.gameObject);
        }

        [Test]
        public void PlayScalesItsDelayToTheOutputRateAndSaturates()
        {
            AudioClip clip = ToneClip();
            AudioSource source = NewSource("Delayed");
            source.clip = clip;
            Assert.AreEqual(clip, source.clip);
            source.Play(44100);
            Assert.AreEqual(44100UL, AudioProbe.ScheduledDelay(source));
            Assert.IsTrue(source.isPlaying);
            source.Stop();
            Assert.IsFalse(source.isPlaying);
            source.Play(ulong.MaxValue);
            Assert.AreEqual(ulong.MaxValue, AudioProbe.ScheduledDelay(source), "held within 64 bits");
            source.Stop();
            source.Play();
            Assert.AreEqual(0UL, AudioProbe.ScheduledDelay(source));
            source.Pause();
            source.clip = null;
            Assert.IsNull(source.clip);
            VektuEngine.Object.DestroyImmediate(source.gameObject);
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void PlaysDelayCountsSamplesAt44100Hz()
        {
            int[] rates = { 22050, 48000, 22050 };
            ulong[] delays = { 44100, 44100, 1 };
            ulong[] expected = { 22050, 48000, 0 };
            AudioClip clip = ToneClip();
            try
            {
                for (int i = 0; i < rates.Length; ++i)
                {
                    AudioSettings.outputSampleRate = rates[i];
                    AudioSource source = NewSource("Rated");
                    source.clip = clip;
                    source.Play(delays[i]);
                    Assert.AreEqual(expected[i], AudioProbe.ScheduledDelay(source),
                        delays[i] + " at " + rates[i] + " Hz");
                    VektuEngine.Object.DestroyImmediate(source.gameObject);
                }
            }
            finally
            {
                AudioSettings.outputSampleRate = 44100;
            }
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void OneShotsOfAClipThatIsGoneReturnEvenOnADestroyedSource()
        {
            AudioClip clip = ToneClip();
            AudioClip gone = ToneClip();
            AudioProbe.DestroyClip(gone);
            AudioSource source = NewSource("Shots");
            source.PlayOneShot(clip);
            source.PlayOneShot(clip, 0.5f);
            VektuEngine.Object.DestroyImmediate(source.gameObject);
            source.PlayOneShot(null);
            source.PlayOneShot(gone, 0.5f);
            Assert.Throws<NullReferenceException>(() => source.PlayOneShot(clip));
            Assert.Throws<NullReferenceException>(() => source.Play());
            Assert.Throws<NullReferenceException>(() => { float v = source.volume; });
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void RetiredPropertiesLogAndReadZero()
        {
            AudioSource source = NewSource("Retired");
            AudioProbe.BeginConsole();
            source.rolloffFactor = 2.0f;
            float minVolume = source.minVolume;
            VektuEngine.Object.DestroyImmediate(source.gameObject);
            float maxVolume = source.maxVolume;
            string log = AudioProbe.EndConsole();
            Assert.AreEqual(0.0f, minVolume);
            Assert.AreEqual(0.0f, maxVolume, "also on a destroyed source");
            foreach (string name in new[] { "rolloffFactor", "minVolume", "maxVolume" })
                Assert.IsTrue(log.Contains(name + " is not supported anymore. Use min-, maxDistance and rolloffMode instead."), log);
        }

        [Test]
        public void OutputAndSpectrumArraysOfAStoppedSourceStayZero()
        {
            AudioSource source = NewSource("Quiet");
            float[] spectrum = source.GetSpectrumData(1024, 0, FFTWindow.BlackmanHarris);
            Assert.AreEqual(1024, spectrum.Length);
            Assert.IsTrue(Array.TrueForAll(spectrum, value => value == 0.0f));
            Assert.IsTrue(Array.TrueForAll(source.GetOutputData(256, 0), value => value == 0.0f));
            source.GetOutputData(null, 0);
            source.GetSpectrumData(null, 0, FFTWindow.Rectangular);
            Assert.Throws<OverflowException>(() => source.GetOutputData(-1, 0));
            Assert.Throws<OverflowException>(() => source.GetSpectrumData(-1, 0, FFTWindow.Hamming));
            VektuEngine.Object.DestroyImmediate(source.gameObject);
        }

        [Test]
        public void PlayClipAtPointLeavesAPlayingObjectAtThePoint()
        {
            AudioClip clip = ToneClip();
            AudioSource.PlayClipAtPoint(clip, new Vector3(1, 2, 3), 0.5f);
            AudioSource played = null;
            foreach (AudioSource source in (AudioSource[])VektuEngine.Object.FindObjectsOfType(typeof(AudioSource)))
                if (source.clip == clip)
                    played = source;
            Assert.IsNotNull(played);
            Assert.AreEqual(new Vector3(1, 2, 3), played.transform.position);
            Assert.AreEqual(0.5f, played.volume);
            Assert.IsTrue(played.isPlaying);
            Assert.AreEqual(1.0f, clip.length);
            VektuEngine.Object.DestroyImmediate(played.gameObject);
            AudioProbe.DestroyClip(clip);
        }
    }
}
