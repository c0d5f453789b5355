using System;
using System.Diagnostics;
using System.Threading;

namespace ParleyFuzz
{
    // Watches, from a thread of its own, that the fuzzing thread keeps finishing inputs. A loop
    // on a hostile input burns the fuzzing thread's processor time, so that clock is held to the
    // limit; a starved machine only slows it. A wait that never ends burns none, and is caught by
    // the wall clock at a multiple of the limit no descheduling reaches.
    public sealed class HangWatcher
    {
        const int WallFactor = 10;
        readonly TimeSpan limit;
        readonly Func<long> finished;
        readonly Action<string> onHang;
        readonly InputTimer fuzzing;

        // Called on the fuzzing thread, whose clock it keeps; onHang gets how long it waited.
        HangWatcher(TimeSpan limit, Func<long> finished, Action<string> onHang)
        {
            this.limit = limit;
            this.finished = finished;
            this.onHang = onHang;
            fuzzing = InputTimer.StartNew();
        }

        public static void Start(TimeSpan limit, Func<long> finished, Action<string> onHang)
        {
            var watcher = new HangWatcher(limit, finished, onHang);
            new Thread(watcher.Watch) {IsBackground = true}.Start();
        }

        void Watch()
        {
            long seen = -1;
            var still = Stopwatch.StartNew();
            while (true)
            {
                Thread.Sleep(250);
                long now = finished();
                if (now != seen)
                {
                    seen = now;
                    still.Restart();
                    fuzzing.Restart();
                }
                else if (fuzzing.Elapsed > limit)
                    onHang(limit.TotalSeconds + " s of processor time");
                else if (still.Elapsed.Ticks > limit.Ticks * WallFactor)
                    onHang(limit.TotalSeconds * WallFactor + " s");
            }
        }
    }
}
