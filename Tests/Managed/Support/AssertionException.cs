using System;

namespace VektuTesting
{
    // Thrown by Assert when a check fails; the harness reports its message and stack trace.
    public sealed class AssertionException : Exception
    {
        public AssertionException(string message)
            : base(message)
        {
        }
    }
}
