using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Engine
{
    // The engine's exception classes: system exceptions with the engine's result code from every
    // constructor and one shared default message.
    public static class EngineExceptionTests
    {
        static readonly Type[] ExceptionTypes = {
            typeof(VektuException),
            typeof(MissingComponentException),
            typeof(UnassignedReferenceException),
            typeof(MissingReferenceException),
        };
        const int EngineResult = unchecked((int)0x80004003);

        [Test]
        public static void EveryConstructorSetsTheEngineResultCode()
        {
            var inner = new InvalidOperationException("cause");
            foreach (Type type in ExceptionTypes)
            {
                var plain = (Exception)Activator.CreateInstance(type);
                var withMessage = (Exception)Activator.CreateInstance(type, "what went wrong");
                var withInner = (Exception)Activator.CreateInstance(type, "wrapped", inner);
                Assert.IsTrue(plain is SystemException, type.Name);
                Assert.AreEqual(EngineResult, plain.HResult, type.Name);
                Assert.AreEqual(EngineResult, withMessage.HResult, type.Name);
                Assert.AreEqual("what went wrong", withMessage.Message, type.Name);
                Assert.AreEqual(EngineResult, withInner.HResult, type.Name);
                Assert.AreEqual("wrapped", withInner.Message, type.Name);
                Assert.IsTrue(ReferenceEquals(inner, withInner.InnerException), type.Name);
            }
        }

        [Test]
        public static void DefaultMessageIsSharedAndNotEmpty()
        {
            string message = new VektuException().Message;
            Assert.IsFalse(string.IsNullOrEmpty(message));
            foreach (Type type in ExceptionTypes)
                Assert.AreEqual(message, ((Exception)Activator.CreateInstance(type)).Message, type.Name);
        }

        [Test]
        public static void SerializedExceptionKeepsItsMessageAndResultCode()
        {
            foreach (Type type in ExceptionTypes)
            {
                var original = (Exception)Activator.CreateInstance(type, "stored");
                var formatter = new BinaryFormatter();
                var stream = new MemoryStream();
                formatter.Serialize(stream, original);
                stream.Position = 0;
                var copy = (Exception)formatter.Deserialize(stream);
                Assert.AreEqual(type, copy.GetType());
                Assert.AreEqual("stored", copy.Message, type.Name);
                Assert.AreEqual(EngineResult, copy.HResult, type.Name);
            }
        }
    }
}
