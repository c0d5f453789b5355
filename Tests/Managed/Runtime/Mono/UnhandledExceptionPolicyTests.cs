using System;
using System.Threading;
using VektuTesting;

namespace VektuTests.Mono
{
    // Start-up keeps an exception that escapes a script thread from ending the process: only the
    // thread ends. Were the policy lost, this test's process would die instead of passing.
    public static class UnhandledExceptionPolicyTests
    {
        static void ThrowOutOfTheThread()
        {
            throw new InvalidOperationException("escapes its thread on purpose");
        }

        [Test]
        public static void ExceptionEscapingAThreadEndsOnlyThatThread()
        {
            var thread = new Thread(ThrowOutOfTheThread);
            thread.Start();
            Assert.IsTrue(thread.Join(TimeSpan.FromMinutes(1)), "the thread ended");
            Assert.IsFalse(thread.IsAlive);

            var survivor = new Thread(() => { });
            survivor.Start();
            Assert.IsTrue(survivor.Join(TimeSpan.FromMinutes(1)), "threads still start afterwards");
        }
    }
}
