using System;
using System.Collections.Generic;

// At most a number of events per sender within a sliding window of milliseconds, by a clock
// that wraps as Environment.TickCount does.
public sealed class SenderWindow
{
    readonly int limit;
    readonly int windowMs;
    readonly Func<int> clock;
    readonly Dictionary<int, Queue<int>> ticks = new Dictionary<int, Queue<int>>();

    public SenderWindow(int limit, int windowMs, Func<int> clock)
    {
        this.limit = limit;
        this.windowMs = windowMs;
        this.clock = clock;
    }

    // False, and nothing counted, once the sender used up its window.
    public bool Take(int sender)
    {
        int now = clock();
        lock (ticks)
        {
            Queue<int> times;
            if (!ticks.TryGetValue(sender, out times))
                ticks[sender] = times = new Queue<int>();
            while (times.Count > 0 && unchecked(now - times.Peek()) >= windowMs)
                times.Dequeue();
            if (times.Count >= limit)
                return false;
            times.Enqueue(now);
            return true;
        }
    }
}
