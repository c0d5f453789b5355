using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // Script clips made and read through the clip's script API.
    public class AudioClipTests
    {
        readonly List<int> m_Reads = new List<int>();

        void Ramp(float[] data)
        {
            m_Reads.Add(data.Length);
            for (int i = 0; i < data.Length; ++i)
                data[i] = (i % 100) / 100.0f;
        }

        [Test]
        public void CreateAttachesTheReaderBeforeTheFirstRead()
        {
            AudioClip clip = AudioClip.Create("Ramp", 4410, 2, 22050, false, false, Ramp);
            Assert.IsTrue(m_Reads.Count > 0, "the sound's first read reached the reader");
            Assert.AreEqual(4410, clip.samples);
            Assert.AreEqual(2, clip.channels);
            Assert.AreEqual(22050, clip.frequency);
            Assert.AreEqual(0.2f, clip.length);
            Assert.IsTrue(clip.isReadyToPlay);
            AudioProbe.DestroyClip(clip);
        }

        [Test]
        public void GetDataReadsWholeFramesOfTheArray()
        {
            AudioClip clip = AudioClip.Create("Ramp", 4410, 2, 22050, false, false, Ramp);
            var data = new float[1001];
            for (int i = 0; i < data.Length; ++i)
                data[i] = -1.0f;
            clip.GetData(data, 0);
            Assert.IsTrue(Math.Abs(data[99] - 0.99f) < 1e-6f, "sample " + data[99]);
            Assert.AreEqual(-1.0f, data[1000], "500 frames, the odd float left alone");
            clip.GetData(null, 0);
            clip.SetData(null, 0);
            AudioProbe.DestroyClip(clip);
            Assert.Throws<NullReferenceException>(() => clip.GetData(data, 0));
        }

        [Test]
        public void ClipsWithoutChannelsAreRefusedAndReadNothing()
        {
            foreach (int channels in new[] { 0, 65536, -1 })
            {
                AudioProbe.BeginConsole();
                AudioClip clip = AudioClip.Create("Empty", 100, channels, 8000, false, false);
                string log = AudioProbe.EndConsole();
                Assert.IsTrue(log.Contains("cannot be created"), channels + ": " + log);
                var data = new float[] { 7.0f, 7.0f };
                clip.GetData(data, 0);
                clip.SetData(data, 0);
                Assert.AreEqual(7.0f, data[0]);
                AudioProbe.DestroyClip(clip);
            }
        }
    }
}
