using System;
using VektuTesting;

namespace VektuTests.Scripting
{
    // Script bools cross as one byte.
    public static class BoolTests
    {
        [Test]
        public static void BoolArgumentsAndResultsKeepTheirValue()
        {
            Assert.IsFalse(BindingProbe.Negate(true));
            Assert.IsTrue(BindingProbe.Negate(false));
            Assert.AreEqual(107, BindingProbe.PackBools(true, false, 7));
            Assert.AreEqual(11, BindingProbe.PackBools(false, true, 1));
            Assert.AreEqual(110, BindingProbe.PackBools(true, true, 0));
        }

        [Test]
        public static void OnlyABoxedTrueConvertsToTrue()
        {
            Assert.IsTrue(BindingProbe.ObjectToBool(true));
            Assert.IsFalse(BindingProbe.ObjectToBool(false));
            Assert.IsFalse(BindingProbe.ObjectToBool(null));
            Assert.IsFalse(BindingProbe.ObjectToBool(1));
            Assert.IsFalse(BindingProbe.ObjectToBool((byte)1));
            Assert.IsFalse(BindingProbe.ObjectToBool("true"));
        }
    }
}
