using System;
using System.Collections.Generic;
using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // Halves every sample it is given and records what each block brought.
    public class HalvingFilter : MonoBehaviour
    {
        public readonly List<int> lengths = new List<int>();
        public readonly List<int> channelCounts = new List<int>();
        public readonly List<float[]> arrays = new List<float[]>();

        void OnAudioFilterRead(float[] data, int channels)
        {
            lengths.Add(data.Length);
            channelCounts.Add(channels);
            arrays.Add(data);
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    // Hands the engine a new array, which must change nothing.
    public class ReplacingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            data = new float[data.Length];
        }
    }

    // Writes a constant level into every block.
    public class LevelFilter : MonoBehaviour
    {
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++calls;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.5f;
        }
    }

    // Throws in every block, after writing silence into the array.
    public class ThrowingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.0f;
            throw new InvalidOperationException("filter broke");
        }
    }

    // Script filters on the listener's game object filter everything heard, on the kit's manual
    // output, whose mixer runs on this thread.
    public class AudioCustomFilterTests
    {
        const BindingFlags Private = BindingFlags.NonPublic | BindingFlags.Instance;

        static void Near(float expected, float actual)
        {
            Assert.IsTrue(Math.Abs(expected - actual) < 1e-4f, "expected " + expected + ", got " + actual);
        }

        static float Peak(float[] mixed)
        {
            float peak = 0.0f;
            foreach (float sample in mixed)
                peak = Math.Max(peak, Math.Abs(sample));
            return peak;
        }

        static void Constant(float[] data)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }

        // A steady tone playing, and the peak the mixer gives it unfiltered.
        static AudioClip PlayTone(out float peak)
        {
            AudioClip clip = AudioProbe.NewClip();
            typeof(AudioClip).GetEvent("m_PCMReaderCallback", Private).GetAddMethod(true)
                .Invoke(clip, new object[] { (AudioClip.PCMReaderCallback)Constant });
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Tone", 441000, 1, 44100, false, false));
            Assert.IsTrue(AudioProbe.Play(clip));
            AudioProbe.Mix(1024);
            peak = Peak(AudioProbe.Mix(2048));
            Assert.IsTrue(peak > 0.1f, "heard " + peak);
            return clip;
        }

        [Test]
        public void AScriptFilterOnTheListenerChangesWhatIsHeard()
        {
            float unfiltered;
            AudioClip clip = PlayTone(out unfiltered);
            var ears = new GameObject("Ears");
            HalvingFilter filter = ears.AddComponent<HalvingFilter>();
            AudioProbe.Attach(ears, "AudioListener");

            float filtered = Peak(AudioProbe.Mix(2048));
            Near(unfiltered * 0.5f, filtered);
            Assert.IsTrue(filter.lengths.Count >= 2, "blocks: " + filter.lengths.Count);
            Assert.IsTrue(filter.lengths.TrueForAll(length => length == 2048),
                "a stereo block of 1,024 frames is 2,048 floats");
            Assert.IsTrue(filter.channelCounts.TrueForAll(channels => channels == 2));
            Assert.IsTrue(filter.arrays.TrueForAll(array => ReferenceEquals(array, filter.arrays[0])),
                "every block gets the same array");

            filter.enabled = false;
            int blocks = filter.lengths.Count;
            Near(unfiltered, Peak(AudioProbe.Mix(2048)));
            Assert.AreEqual(blocks, filter.lengths.Count, "a disabled filter is not called");
            filter.enabled = true;
            Near(filtered, Peak(AudioProbe.Mix(2048)));

            VektuEngine.Object.DestroyImmediate(ears);
            Near(unfiltered, Peak(AudioProbe.Mix(2048)));
            AudioProbe.StopChannel();
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void ASourceWithoutAClipPlaysItsScriptFilterIn3DUntilStopped()
        {
            const int Mode3D = 0x10;
            var emitter = new GameObject("Emitter");
            LevelFilter level = emitter.AddComponent<LevelFilter>();
            Component source = AudioProbe.Attach(emitter, "AudioSource");
            int mode = AudioProbe.PlaySource(source);
            Assert.IsTrue((mode & Mode3D) != 0, "mode " + mode);
            AudioProbe.Mix(2048);
            Assert.IsTrue(level.calls > 0, "the filter plays as the sound");
            AudioProbe.StopSource(source);
            int calls = level.calls;
            AudioProbe.Mix(2048);
            Assert.AreEqual(calls, level.calls, "Stop ends it");
            VektuEngine.Object.DestroyImmediate(emitter);
        }

        [Test]
        public void AThrowingFilterLogsEachBlockAndWritesNothing()
        {
            float unfiltered;
            AudioClip clip = PlayTone(out unfiltered);
            var ears = new GameObject("Ears");
            ears.AddComponent<ThrowingFilter>();
            AudioProbe.Attach(ears, "AudioListener");
            AudioProbe.BeginConsole();
            float heard = Peak(AudioProbe.Mix(2048));
            string log = AudioProbe.EndConsole();
            Near(unfiltered, heard);
            int count = log.Split(new[] { "filter broke" }, StringSplitOptions.None).Length - 1;
            Assert.AreEqual(2, count, log);
            VektuEngine.Object.DestroyImmediate(ears);
            AudioProbe.StopChannel();
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void AFilterWithoutASourceOrListenerGetsANewUnitAfterARestart()
        {
            var lone = new GameObject("Lone");
            HalvingFilter filter = lone.AddComponent<HalvingFilter>();
            Assert.IsTrue(AudioProbe.FilterUnitLive(filter));
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            AudioSettings.SetDSPBufferSize(length, count);
            Assert.IsTrue(AudioProbe.FilterUnitLive(filter), "not a unit of the closed kit");
            VektuEngine.Object.DestroyImmediate(lone);
        }

        // The restart drops every playback and unit; the listener's filter chain is built again
        // on the new kit, with the script filter in it.
        [Test]
        public void AScriptFilterOnTheListenerStillFiltersAfterARestart()
        {
            float unfiltered;
            AudioClip clip = PlayTone(out unfiltered);
            var ears = new GameObject("Ears");
            HalvingFilter filter = ears.AddComponent<HalvingFilter>();
            AudioProbe.Attach(ears, "AudioListener");
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            AudioSettings.SetDSPBufferSize(length, count);

            Assert.IsTrue(AudioProbe.Play(clip), "the clip reloaded on the new kit");
            AudioProbe.Mix(1024);
            int blocks = filter.lengths.Count;
            Near(unfiltered * 0.5f, Peak(AudioProbe.Mix(2048)));
            Assert.IsTrue(filter.lengths.Count > blocks, "the script is called on the new kit");

            VektuEngine.Object.DestroyImmediate(ears);
            AudioProbe.StopChannel();
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void AScriptThatReplacesItsArrayPassesTheInput()
        {
            float unfiltered;
            AudioClip clip = PlayTone(out unfiltered);
            var ears = new GameObject("Ears");
            ears.AddComponent<ReplacingFilter>();
            AudioProbe.Attach(ears, "AudioListener");
            Near(unfiltered, Peak(AudioProbe.Mix(2048)));
            VektuEngine.Object.DestroyImmediate(ears);
            AudioProbe.StopChannel();
            AudioProbe.DestroyClip(clip);
        }
    }
}
