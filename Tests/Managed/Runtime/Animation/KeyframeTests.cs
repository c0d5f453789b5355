using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Animation
{
    // The key's fields, and its layout, which the engine copies key arrays by.
    public class KeyframeTests
    {
        [Test]
        public void TheLayoutIsFourFloatsInOrder()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Keyframe)));
            string[] fields = { "m_Time", "m_Value", "m_InTangent", "m_OutTangent" };
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual(new IntPtr(4 * i), Marshal.OffsetOf(typeof(Keyframe), fields[i]),
                                fields[i]);
        }

        [Test]
        public void ConstructorsSetTheFieldsAndTangentModeStaysZero()
        {
            var flat = new Keyframe(1, 2);
            Assert.AreEqual(1f, flat.time);
            Assert.AreEqual(2f, flat.value);
            Assert.AreEqual(0f, flat.inTangent);
            Assert.AreEqual(0f, flat.outTangent);

            var sloped = new Keyframe(1, 2, 3, 4);
            Assert.AreEqual(3f, sloped.inTangent);
            Assert.AreEqual(4f, sloped.outTangent);
            sloped.time = 5;
            sloped.value = 6;
            sloped.inTangent = 7;
            sloped.outTangent = 8;
            Assert.AreEqual(new Keyframe(5, 6, 7, 8), sloped);

            sloped.tangentMode = 3;
            Assert.AreEqual(0, sloped.tangentMode);
        }
    }
}
