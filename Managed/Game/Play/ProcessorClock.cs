using System;
using System.Runtime.InteropServices;

// Processor time from the system's clocks, in milliseconds: what a piece of work cost, which a
// wall clock on a loaded machine does not tell.
public static class ProcessorClock
{
    public const int Process = 2;

    [StructLayout(LayoutKind.Sequential)]
    struct TimeSpec
    {
        public long seconds;
        public long nanoseconds;
    }

    [DllImport("libc")]
    static extern int clock_gettime(int clock, out TimeSpec time);

    [DllImport("libc")]
    static extern IntPtr pthread_self();

    [DllImport("libc")]
    static extern int pthread_getcpuclockid(IntPtr thread, out int clock);

    // The calling thread's clock, or the process's when the thread has none, which still leaves
    // out the time the process waits for a processor.
    public static int OfThisThread()
    {
        int clock;
        return pthread_getcpuclockid(pthread_self(), out clock) == 0 ? clock : Process;
    }

    // The clock's time, or -1 when it cannot be read.
    public static double Milliseconds(int clock)
    {
        TimeSpec time;
        if (clock_gettime(clock, out time) != 0)
            return -1;
        return time.seconds * 1000.0 + time.nanoseconds / 1e6;
    }
}
