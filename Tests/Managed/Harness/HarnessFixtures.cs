using System;
using System.Runtime.CompilerServices;
using VektuTesting;

namespace VektuTests.Harness
{
    // Methods that HarnessTests.cpp runs through the harness by hand; none is marked as a test.
    public static class HarnessFixtures
    {
        public static int runs;

        public static void Passes()
        {
            ++runs;
        }

        public static void FailsAnAssertion()
        {
            Assert.AreEqual(1, 2, "counting");
        }

        public static void Throws()
        {
            throw new InvalidOperationException("thrown on purpose");
        }

        public static void TakesAnArgument(int value)
        {
        }
    }

    public class InstanceFixture
    {
        public static int constructed;
        public static int lastSeen;
        int serial;

        public InstanceFixture()
        {
            serial = ++constructed;
        }

        public void Run()
        {
            lastSeen = serial;
        }
    }

    public class ThrowingConstructorFixture
    {
        public ThrowingConstructorFixture()
        {
            throw new NotSupportedException("no fixture today");
        }

        public void Run()
        {
        }
    }

    // The harness registers exactly the marked methods, in declaration order.
    public class DiscoveryFixture
    {
        [Test]
        public void Second()
        {
        }

        public void NotMarked()
        {
        }

        [Test]
        public static void First()
        {
        }
    }

    // For the crash report's test, in a child process: a fault in script code, which the runtime
    // turns into an exception, and one in native code under a script call, which ends the process.
    public static class CrashFixture
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void FaultInNativeCode();

        public static bool CatchesANullReference()
        {
            string none = null;
            try
            {
                return none.Length < 0;
            }
            catch (NullReferenceException)
            {
                return true;
            }
        }

        public static void CrashUnderAScript()
        {
            FaultInNativeCode();
        }
    }
}
