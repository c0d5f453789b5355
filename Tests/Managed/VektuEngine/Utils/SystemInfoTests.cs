using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Utils
{
    public class SystemInfoTests
    {
        [Test]
        public void TheDeviceFactsAreFilledIn()
        {
            Assert.IsTrue(SystemInfo.processorCount >= 1);
            Assert.IsTrue(SystemInfo.systemMemorySize > 0, "megabytes of memory");
            Assert.IsTrue(SystemInfo.operatingSystem.Contains(" "), SystemInfo.operatingSystem);
            Assert.AreNotEqual("", SystemInfo.processorType);
            Assert.AreNotEqual("", SystemInfo.deviceModel);
            Assert.IsNotNull(SystemInfo.deviceName);

            string identifier = SystemInfo.deviceUniqueIdentifier;
            Assert.AreEqual(40, identifier.Length);
            foreach (char c in identifier)
                Assert.IsTrue(Uri.IsHexDigit(c), identifier);
            Assert.AreEqual(identifier, SystemInfo.deviceUniqueIdentifier, "stable");
        }

        [Test]
        public void ThePhonesFixedAnswers()
        {
            Assert.IsTrue(SystemInfo.supportsAccelerometer);
            Assert.IsTrue(SystemInfo.supportsLocationService);
            Assert.IsTrue(SystemInfo.supportsVibration);
            Assert.AreEqual(DeviceType.Handheld, SystemInfo.deviceType);
            Assert.AreEqual(-1, SystemInfo.graphicsPixelFillrate);
            Assert.IsFalse(SystemInfo.supportsGyroscope, "this program makes no motion manager");
        }

        // Before a graphics device exists the record holds its defaults and there are no render
        // textures, so nothing that needs them is offered.
        [Test]
        public void GraphicsAnswersWithoutRenderTextures()
        {
            Assert.AreEqual(5, SystemInfo.graphicsShaderLevel);
            Assert.AreEqual(16, SystemInfo.graphicsMemorySize);
            Assert.AreEqual("", SystemInfo.graphicsDeviceName);
            Assert.AreEqual(0, SystemInfo.graphicsDeviceVendorID);
            Assert.IsFalse(SystemInfo.supportsVertexPrograms);
            Assert.IsFalse(SystemInfo.supportsRenderTextures);
            Assert.IsFalse(SystemInfo.supportsImageEffects);
            Assert.IsFalse(SystemInfo.supportsShadows);
            Assert.AreEqual(0, SystemInfo.supportedRenderTargetCount);
            foreach (RenderTextureFormat format in new[] { RenderTextureFormat.Default,
                                                           RenderTextureFormat.ARGB32,
                                                           (RenderTextureFormat)(-1),
                                                           (RenderTextureFormat)11 })
                Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat(format), format.ToString());
        }
    }
}
