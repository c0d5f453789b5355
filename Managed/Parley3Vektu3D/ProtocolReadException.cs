using System;

namespace Brindle.Client.Parley
{
    // The one error every reader of the typed binary encoding raises: what was wrong with the
    // bytes and where. Received bytes are hostile, so no other exception leaves a reader.
    public sealed class ProtocolReadException : Exception
    {
        // The offset, from the start of the source, of the byte where the fault begins; -1 when
        // the fault is not tied to a position (a code looked up outside a read).
        public readonly long Offset;
        public readonly string Problem;

        public ProtocolReadException(string problem, long offset, Exception inner = null)
            : base(Describe(problem, offset), inner)
        {
            Problem = problem;
            Offset = offset;
        }

        static string Describe(string problem, long offset)
        {
            return offset < 0 ? problem : problem + " (at offset " + offset + ")";
        }
    }
}
