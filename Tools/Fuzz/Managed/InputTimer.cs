using System;

namespace ParleyFuzz
{
    // What an input costs, on the processor clock of the thread that reads it: a loaded machine
    // deschedules the thread or collects the whole heap in the middle of a read, which a wall
    // clock counts as the input's own.
    public sealed class InputTimer
    {
        // Further runs of an input over its limit; it is slow only when it is slow every time.
        public const int Reruns = 3;

        readonly int clock;
        TimeSpan start;

        InputTimer(int clock)
        {
            this.clock = clock;
            start = Now();
        }

        // The calling thread's clock, which any thread may read.
        public static InputTimer StartNew()
        {
            return new InputTimer(ProcessorClock.OfThisThread());
        }

        public TimeSpan Elapsed
        {
            get { return Now() - start; }
        }

        public void Restart()
        {
            start = Now();
        }

        TimeSpan Now()
        {
            double milliseconds = ProcessorClock.Milliseconds(clock);
            return milliseconds < 0 ? TimeSpan.Zero : TimeSpan.FromTicks((long)(milliseconds * TimeSpan.TicksPerMillisecond));
        }

        // The fastest of a first run's time and of up to Reruns more runs of the same step,
        // stopping at the first within the limit. The step must read the same input on the
        // same or fresh state, and catch its own exceptions: the first run judged those.
        public static TimeSpan Fastest(TimeSpan first, TimeSpan limit, Action step)
        {
            TimeSpan fastest = first;
            for (int run = 0; run < Reruns && fastest > limit; ++run)
            {
                InputTimer timer = StartNew();
                step();
                TimeSpan elapsed = timer.Elapsed;
                if (elapsed < fastest)
                    fastest = elapsed;
            }
            return fastest;
        }
    }
}
