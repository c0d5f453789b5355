using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Audio
{
    // The reverb zone's script properties: held within their ranges, sent at once, and a preset
    // change that rewrites the room at once but is heard with the next push.
    public class AudioReverbZoneTests
    {
        readonly GameObject m_GameObject = new GameObject("Hall");

        AudioReverbZone Zone()
        {
            return (AudioReverbZone)AudioProbe.Attach(m_GameObject, "AudioReverbZone");
        }

        [Test]
        public void EveryPropertyIsHeldWithinItsRange()
        {
            AudioReverbZone zone = Zone();
            Assert.AreEqual(AudioReverbPreset.Generic, zone.reverbPreset);
            zone.reflectionsDelay = 0.5f;
            Assert.AreEqual(0.3f, zone.reflectionsDelay);
            zone.reverbDelay = 0.02f;
            Assert.AreEqual(0.02f, zone.reverbDelay);
            zone.minDistance = -5.0f;
            Assert.AreEqual(0.0f, zone.minDistance);
            zone.maxDistance = 40.0f;
            Assert.AreEqual(40.0f, zone.maxDistance);
            zone.diffusion = 50.0f;
            Assert.AreEqual(50.0f, zone.diffusion);
            zone.room = 99;
            Assert.AreEqual(0, zone.room);
            zone.reflections = -20000;
            Assert.AreEqual(-10000, zone.reflections);
            zone.HFReference = 100.0f;
            Assert.AreEqual(1000.0f, zone.HFReference);
            zone.LFReference = 50.0f;
            Assert.AreEqual(50.0f, zone.LFReference);
            zone.roomRolloffFactor = 4.0f;
            Assert.AreEqual(4.0f, zone.roomRolloffFactor);
            zone.decayTime = 2.5f;
            zone.decayHFRatio = 1.5f;
            zone.density = 80.0f;
            zone.reverb = 300;
            zone.roomHF = -200;
            zone.roomLF = -100;
            Assert.AreEqual(2.5f, zone.decayTime);
            Assert.AreEqual(1.5f, zone.decayHFRatio);
            Assert.AreEqual(80.0f, zone.density);
            Assert.AreEqual(300, zone.reverb);
            Assert.AreEqual(-200, zone.roomHF);
            Assert.AreEqual(-100, zone.roomLF);
        }

        [Test]
        public void APresetRewritesTheRoomAtOnceAndIsHeardWithTheNextPush()
        {
            AudioReverbZone zone = Zone();
            zone.reverbPreset = AudioReverbPreset.User;
            zone.room = -500;
            Assert.AreEqual(-500, AudioProbe.KitRoom(zone));
            zone.roomRolloffFactor = 2.0f;
            zone.reverbPreset = AudioReverbPreset.Off;
            Assert.AreEqual(-10000, zone.room);
            Assert.AreEqual(0.0f, zone.roomRolloffFactor);
            Assert.AreEqual(-500, AudioProbe.KitRoom(zone), "not heard yet");
            zone.minDistance = 2.0f;
            Assert.AreEqual(-10000, AudioProbe.KitRoom(zone));
        }

        [Test]
        public void ADestroyedZoneRaisesTheNullReferenceError()
        {
            AudioReverbZone zone = Zone();
            Object.DestroyImmediate(zone);
            var e = Assert.Throws<NullReferenceException>(() => zone.room = -5);
            Assert.AreEqual("", e.Message);
        }
    }
}
