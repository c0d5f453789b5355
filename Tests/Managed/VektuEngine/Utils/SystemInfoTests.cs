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

        struct CapsCase
        {
            public string what;
            public bool renderToTexture;
            public int npotLevel;
            public int renderTargets;
            public bool shadows;
            public bool depthFormat;
            public bool imageEffects;
            public int renderTargetCount;
            public bool shadowsAnswer;
        }

        // Image effects draw the screen into a texture of the screen's size, which needs
        // non-power-of-two textures; the count of render targets does not tell.
        [Test]
        public void RenderTextureAnswersFollowTheDevicesCapabilities()
        {
            CapsCase[] cases = {
                new CapsCase { what = "no render to texture", renderToTexture = false, npotLevel = 2,
                               renderTargets = 4, shadows = true, depthFormat = true },
                new CapsCase { what = "power-of-two textures only", renderToTexture = true, npotLevel = 0,
                               renderTargets = 1, renderTargetCount = 1 },
                new CapsCase { what = "limited non-power-of-two textures", renderToTexture = true,
                               npotLevel = 1, renderTargets = 1, imageEffects = true, renderTargetCount = 1 },
                new CapsCase { what = "no render targets", renderToTexture = true, npotLevel = 2,
                               renderTargets = 0, imageEffects = true },
                new CapsCase { what = "shadows without the depth format", renderToTexture = true,
                               npotLevel = 2, renderTargets = 2, shadows = true, imageEffects = true,
                               renderTargetCount = 2 },
                new CapsCase { what = "shadows with the depth format", renderToTexture = true, npotLevel = 2,
                               renderTargets = 2, shadows = true, depthFormat = true, imageEffects = true,
                               renderTargetCount = 2, shadowsAnswer = true },
            };
            try
            {
                foreach (CapsCase c in cases)
                {
                    UtilsProbe.UseGraphicsCaps(c.renderToTexture, c.npotLevel, c.renderTargets, c.shadows,
                                               c.depthFormat);
                    Assert.AreEqual(c.renderToTexture, SystemInfo.supportsRenderTextures, c.what);
                    Assert.AreEqual(c.imageEffects, SystemInfo.supportsImageEffects, c.what);
                    Assert.AreEqual(c.renderTargetCount, SystemInfo.supportedRenderTargetCount, c.what);
                    Assert.AreEqual(c.shadowsAnswer, SystemInfo.supportsShadows, c.what);
                    Assert.AreEqual(c.renderToTexture && c.depthFormat,
                                    SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.Depth), c.what);
                    Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)11), c.what);
                }
            }
            finally
            {
                UtilsProbe.RestoreGraphicsCaps();
            }
            Assert.IsFalse(SystemInfo.supportsRenderTextures, "restored");
        }
    }
}
