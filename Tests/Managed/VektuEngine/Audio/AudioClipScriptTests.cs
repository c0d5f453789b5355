using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // Script clips: the engine calls the twin's reader and set-position callbacks from the
    // kit's threads, a piece of at most 4,096 floats a read, and logs what they throw.
    public class AudioClipScriptTests
    {
        const BindingFlags Private = BindingFlags.NonPublic | BindingFlags.Instance;

        readonly object m_Lock = new object();
        readonly List<int> m_ReadLengths = new List<int>();
        readonly List<int> m_ReadThreads = new List<int>();
        readonly List<int> m_Positions = new List<int>();
        int m_Written;

        // The engine's Create attaches callbacks through these events before the sound exists.
        static void Attach(AudioClip clip, string eventName, Delegate callback)
        {
            typeof(AudioClip).GetEvent(eventName, Private).GetAddMethod(true)
                .Invoke(clip, new object[] { callback });
        }

        static object FieldOf(AudioClip clip, string name)
        {
            return typeof(AudioClip).GetField(name, Private).GetValue(clip);
        }

        // Writes a ramp that goes on from read to read: sample i of the clip holds i / 10000.
        void Ramp(float[] data)
        {
            lock (m_Lock)
            {
                m_ReadLengths.Add(data.Length);
                m_ReadThreads.Add(Thread.CurrentThread.ManagedThreadId);
                for (int i = 0; i < data.Length; ++i)
                    data[i] = (m_Written + i) / 10000.0f;
                m_Written += data.Length;
            }
        }

        void Constant(float[] data)
        {
            lock (m_Lock)
            {
                m_ReadLengths.Add(data.Length);
                m_ReadThreads.Add(Thread.CurrentThread.ManagedThreadId);
            }
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }

        void Position(int position)
        {
            lock (m_Lock)
                m_Positions.Add(position);
        }

        [Test]
        public void TheEventsCombineAndRemoveTheirDelegates()
        {
            AudioClip clip = AudioProbe.NewClip();
            Assert.IsNull(FieldOf(clip, "m_PCMReaderCallback"));
            Assert.IsNull(FieldOf(clip, "m_PCMSetPositionCallback"));
            AudioClip.PCMReaderCallback reader = Ramp;
            Attach(clip, "m_PCMReaderCallback", reader);
            Attach(clip, "m_PCMReaderCallback", (AudioClip.PCMReaderCallback)Constant);
            var combined = (AudioClip.PCMReaderCallback)FieldOf(clip, "m_PCMReaderCallback");
            Assert.AreEqual(2, combined.GetInvocationList().Length);
            typeof(AudioClip).GetEvent("m_PCMReaderCallback", Private).GetRemoveMethod(true)
                .Invoke(clip, new object[] { reader });
            combined = (AudioClip.PCMReaderCallback)FieldOf(clip, "m_PCMReaderCallback");
            Assert.AreEqual(1, combined.GetInvocationList().Length);
            Assert.IsNull(FieldOf(clip, "m_PCMSetPositionCallback"));
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void ASampleClipIsFilledFromItsReaderAtCreation()
        {
            AudioClip clip = AudioProbe.NewClip();
            Attach(clip, "m_PCMReaderCallback", (AudioClip.PCMReaderCallback)Ramp);
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Ramp", 5000, 2, 22050, false, false));
            Assert.AreEqual(10000, m_Written, "every sample was read once");
            foreach (int length in m_ReadLengths)
                Assert.IsTrue(length <= 4096, "a read of " + length + " floats");
            Assert.AreEqual(5000, AudioProbe.SampleCount(clip));
            var samples = new float[20];
            AudioProbe.GetData(clip, samples, 4990);
            for (int i = 0; i < samples.Length; ++i)
                Assert.AreEqual((9980 + i) / 10000.0f, samples[i]);
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void AStreamedClipIsReadOnTheKitsStreamThreadAndHeard()
        {
            AudioClip clip = AudioProbe.NewClip();
            Attach(clip, "m_PCMReaderCallback", (AudioClip.PCMReaderCallback)Constant);
            Attach(clip, "m_PCMSetPositionCallback", (AudioClip.PCMSetPositionCallback)Position);
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Drone", 44100, 1, 44100, false, true));
            Assert.IsTrue(AudioProbe.Play(clip));
            AudioProbe.Mix(2048);
            float[] mixed = AudioProbe.Mix(2048);
            float peak = 0.0f;
            foreach (float sample in mixed)
                peak = Math.Max(peak, Math.Abs(sample));
            Assert.IsTrue(peak > 0.1f, "heard " + peak);
            AudioProbe.SeekChannel(1234);
            AudioProbe.Mix(1024);
            AudioProbe.StopChannel();
            lock (m_Lock)
            {
                Assert.IsTrue(m_ReadLengths.Count > 0);
                foreach (int length in m_ReadLengths)
                    Assert.IsTrue(length > 0 && length <= 4096, "a read of " + length + " floats");
                Assert.IsTrue(m_ReadThreads.TrueForAll(id => id != MainThreadId),
                    "streams are read on the kit's stream thread");
                Assert.IsTrue(m_Positions.Contains(1234), "positions: " +
                    string.Join(" ", m_Positions.ConvertAll(p => p.ToString()).ToArray()));
            }
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void AReaderThatThrowsIsLoggedAndTheClipStillHasItsSound()
        {
            AudioClip clip = AudioProbe.NewClip();
            Attach(clip, "m_PCMReaderCallback",
                (AudioClip.PCMReaderCallback)(data => { throw new InvalidOperationException("no samples today"); }));
            AudioProbe.BeginConsole();
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Broken", 100, 1, 8000, false, false));
            string console = AudioProbe.EndConsole();
            Assert.IsTrue(console.Contains("no samples today"), console);
            Assert.AreEqual(100, AudioProbe.SampleCount(clip));
            var samples = new float[100];
            samples[0] = 9.0f;
            AudioProbe.GetData(clip, samples, 0);
            Assert.AreEqual(0.0f, samples[0], "the kit's buffer kept its silence");
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void AClipWithoutCallbacksIsSilence()
        {
            AudioClip clip = AudioProbe.NewClip();
            Assert.IsTrue(AudioProbe.InitUserSound(clip, "Quiet", 64, 1, 8000, false, false));
            var samples = new float[64];
            samples[10] = 3.0f;
            AudioProbe.GetData(clip, samples, 0);
            Assert.AreEqual(0.0f, samples[10]);
            AudioProbe.DestroyClip(clip);
        }

        static readonly int MainThreadId = Thread.CurrentThread.ManagedThreadId;
    }
}
