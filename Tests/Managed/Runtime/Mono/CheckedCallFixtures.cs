using System;

namespace VektuTests.Mono
{
    // Targets of the native checked calls; each records what it was called with.
    public class CheckedCallTarget
    {
        public static string lastCall = "";

        public void NoParameters() { lastCall = "NoParameters"; }
        public string TakesInt(int value) { lastCall = "TakesInt"; return "int " + value; }
        public string TakesDouble(double value) { lastCall = "TakesDouble"; return "double " + value; }
        public string TakesString(string value) { lastCall = "TakesString"; return "string " + value; }
        public void TakesTwo(int a, int b) { lastCall = "TakesTwo"; }
        public static string StaticTakesDouble(double value) { lastCall = "StaticTakesDouble"; return "static " + value; }

        public void Throws()
        {
            lastCall = "Throws";
            throw new InvalidOperationException("thrown on purpose");
        }
    }
}

namespace VektuTests.Mono
{
    public class ThrowingConstructor
    {
        public ThrowingConstructor()
        {
            throw new ArgumentException("constructed on purpose");
        }
    }
}
