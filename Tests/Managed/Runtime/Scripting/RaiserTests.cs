using System;
using System.Security;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Scripting
{
    // The raisers throw the exception of their kind with the formatted message, into the caller.
    public static class RaiserTests
    {
        [Test]
        public static void EachRaiserThrowsItsExceptionWithTheFormattedMessage()
        {
            Assert.AreEqual("health: 42%",
                            Assert.Throws<ArgumentException>(() => BindingProbe.Raise(RaiserKind.Argument, "health", 42)).Message);
            Assert.AreEqual("index: -1%",
                            Assert.Throws<IndexOutOfRangeException>(() => BindingProbe.Raise(RaiserKind.OutOfRange, "index", -1)).Message);
            Assert.AreEqual("target: 0%",
                            Assert.Throws<NullReferenceException>(() => BindingProbe.Raise(RaiserKind.Null, "target", 0)).Message);
            Assert.AreEqual("policy: 7%",
                            Assert.Throws<SecurityException>(() => BindingProbe.Raise(RaiserKind.Security, "policy", 7)).Message);
            Assert.AreEqual("Transform child out of bounds: 3%",
                            Assert.Throws<VektuException>(() => BindingProbe.Raise(RaiserKind.Engine, "Transform child out of bounds", 3)).Message);
        }

        [Test]
        public static void NullObjectRaiserThrowsWithAnEmptyMessage()
        {
            var exception = Assert.Throws<NullReferenceException>(() => BindingProbe.RaiseNullObject(new object()));
            Assert.AreEqual("", exception.Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => BindingProbe.RaiseNullObject(null)).Message);
        }

        [Test]
        public static void NativeCodeAfterARaiseDoesNotRun()
        {
            int before = BindingProbe.StepsAfterRaising();
            foreach (RaiserKind kind in Enum.GetValues(typeof(RaiserKind)))
            {
                try
                {
                    BindingProbe.Raise(kind, "stop", 1);
                }
                catch (Exception)
                {
                }
            }
            Assert.AreEqual(before, BindingProbe.StepsAfterRaising());
        }

        [Test]
        public static void EngineExceptionCarriesTheEngineResultCode()
        {
            var exception = Assert.Throws<VektuException>(() => BindingProbe.Raise(RaiserKind.Engine, "x", 0));
            Assert.AreEqual(unchecked((int)0x80004003), exception.HResult);
        }

        [Test]
        public static void LongMessagesAreCutToTheBufferAtACharacterBoundary()
        {
            string ascii = Assert.Throws<ArgumentException>(() => BindingProbe.RaiseRepeated("a", 6000)).Message;
            Assert.AreEqual(new string('a', 5119), ascii);

            string exact = Assert.Throws<ArgumentException>(() => BindingProbe.RaiseRepeated("b", 5119)).Message;
            Assert.AreEqual(new string('b', 5119), exact);

            // 5,119 bytes of two-byte characters end in half a character, which is dropped.
            string twoByte = Assert.Throws<ArgumentException>(() => BindingProbe.RaiseRepeated("\u00e9", 3000)).Message;
            Assert.AreEqual(new string('\u00e9', 2559), twoByte);

            // 5,119 bytes hold 1,279 four-byte characters and three bytes of the next.
            string fourByte = Assert.Throws<ArgumentException>(() => BindingProbe.RaiseRepeated("\ud83d\ude00", 2000)).Message;
            Assert.AreEqual(2 * 1279, fourByte.Length);
        }
    }
}
