using VektuEngine;
using VektuTesting;

namespace VektuTests.Audio
{
    // Recording on the kit's fake recording drivers.
    public class MicrophoneTests
    {
        [Test]
        public void WithoutADeviceNothingRecords()
        {
            AudioProbe.UseRecordDevice(false);
            Assert.AreEqual(0, Microphone.devices.Length);
            Assert.IsFalse(Microphone.IsRecording(null));
            Assert.AreEqual(0, Microphone.GetPosition("Desk"));
            AudioProbe.BeginConsole();
            Assert.IsNull(Microphone.Start(null, false, 1, 16000), "no clip without a device");
            Assert.IsFalse(Microphone.IsRecording(null));
            int minimum = -1, maximum = -1;
            Microphone.GetDeviceCaps(null, out minimum, out maximum);
            AudioProbe.EndConsole();
            Assert.AreEqual(0, minimum);
            Assert.AreEqual(0, maximum);
        }

        [Test]
        public void ANullNameRecordsFromTheFirstDevice()
        {
            AudioProbe.UseRecordDevice(true);
            try
            {
                string[] devices = Microphone.devices;
                Assert.AreEqual(1, devices.Length);
                Assert.AreEqual("Desk", devices[0]);
                int minimum, maximum;
                Microphone.GetDeviceCaps(null, out minimum, out maximum);
                Assert.AreEqual(8000, minimum);
                Assert.AreEqual(48000, maximum);
                AudioClip clip = Microphone.Start(null, true, 1, 16000);
                Assert.IsNotNull(clip);
                Assert.IsTrue(Microphone.IsRecording("Desk"));
                Assert.AreEqual(16000, clip.frequency);
                AudioProbe.Mix(4096);
                Assert.IsTrue(Microphone.GetPosition("") >= 0);
                Microphone.End("Unknown");
                Assert.IsFalse(Microphone.IsRecording(null));
            }
            finally
            {
                AudioProbe.UseRecordDevice(false);
            }
        }
    }
}
