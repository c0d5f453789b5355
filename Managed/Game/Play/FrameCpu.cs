using System;
using System.Collections.Generic;
using System.Globalization;

// The process's CPU time of each player-loop frame, for the match's closing line.
public sealed class FrameCpu
{
    readonly List<double> frames = new List<double>();
    double last = -1;

    static double NowMs()
    {
        return ProcessorClock.Milliseconds(ProcessorClock.Process);
    }

    // Called once a frame; the first call only starts the count.
    public void Frame()
    {
        double now = NowMs();
        if (now < 0)
            return;
        if (last >= 0)
            frames.Add(now - last);
        last = now;
    }

    public string Line()
    {
        var sorted = new List<double>(frames);
        sorted.Sort();
        double sum = 0;
        foreach (double each in sorted)
            sum += each;
        double mean = sorted.Count == 0 ? 0 : sum / sorted.Count;
        double p95 = sorted.Count == 0 ? 0 : sorted[Math.Min(sorted.Count - 1, (int)Math.Ceiling(sorted.Count * 0.95) - 1)];
        return string.Format(CultureInfo.InvariantCulture, "Match: frames {0}, CPU {1:0.00} ms per frame (p95 {2:0.00} ms)",
                             sorted.Count, mean, p95);
    }
}
