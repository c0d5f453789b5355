using System;
using System.Diagnostics;

namespace VektuEngine
{
    // What the repeats of held scrollbar arrows and paged troughs are timed with: a monotonic
    // clock, so that a change of the wall clock (a user's, or daylight saving) neither stalls a held
    // arrow nor makes it step every frame. Tests set the source to drive the repeats themselves.
    internal static class GUIRepeatClock
    {
        static readonly Stopwatch s_SinceStart = Stopwatch.StartNew();

        // Milliseconds on some fixed origin; null for the process's own monotonic clock.
        internal static Func<double> source = null;

        internal static double nowMilliseconds
        {
            get { return source != null ? source() : s_SinceStart.Elapsed.TotalMilliseconds; }
        }
    }
}
