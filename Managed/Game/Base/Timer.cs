using System;
using System.Collections.Generic;
using VektuEngine;

namespace ferk
{
    // A clock in wall milliseconds that its owner advances once a frame, with a schedule of
    // actions that run after a delay counted from their setting, once their condition holds, one per advancing update and
    // the most overdue first. AddMethod and Clear may be called from any thread; conditions run
    // under the list's lock, actions outside it.
    public class Timer
    {
        public class CA
        {
            public Func<bool> condition;
            public Action action;
            public int remaining;
        }

        readonly List<CA> actions = new List<CA>();
        readonly Func<int> tickCount;
        readonly int startTicks;
        int lastUpdate;
        int frames;
        double fpsSum;
        int now;
        int deltaMs;

        public Timer() : this(() => Environment.TickCount)
        {
        }

        // The tick counter is injected so that a test steps the clock exactly.
        internal Timer(Func<int> tickCount)
        {
            this.tickCount = tickCount;
            startTicks = tickCount();
        }

        public int Count
        {
            get
            {
                lock (actions)
                    return actions.Count;
            }
        }

        public double SecodsElapsed
        {
            get { return deltaMs / 1000.0; }
        }

        public int oldTime
        {
            get { return now - deltaMs; }
        }

        public void Update()
        {
            now = unchecked(tickCount() - startTicks);
            deltaMs = unchecked(now - lastUpdate);
            if (deltaMs <= 0)
                return;
            lastUpdate = now;
            ++frames;
            fpsSum += (double)Time.timeScale / Time.deltaTime;
            CA due = TakeDueAction();
            if (due != null)
                due.action();
        }

        CA TakeDueAction()
        {
            lock (actions)
            {
                CA chosen = null;
                for (int i = 0; i < actions.Count; ++i)
                {
                    CA entry = actions[i];
                    entry.remaining -= deltaMs;
                    if (entry.remaining >= 0)
                        continue;
                    bool threw;
                    bool holds = ConditionHolds(entry, out threw);
                    if (threw)
                        actions.RemoveAt(i--);
                    else if (holds && (chosen == null || entry.remaining < chosen.remaining))
                        chosen = entry;
                }
                if (chosen != null)
                    actions.Remove(chosen);
                return chosen;
            }
        }

        // A condition that throws would be asked again every update and block the schedule for
        // good: it is reported once and its entry dropped.
        static bool ConditionHolds(CA entry, out bool threw)
        {
            threw = false;
            if (entry.condition == null)
                return true;
            try
            {
                return entry.condition();
            }
            catch (Exception exception)
            {
                Debug.LogError("Timer: dropped a scheduled action whose condition threw: " + exception);
                threw = true;
                return false;
            }
        }

        public double GetFps()
        {
            double mean = frames == 0 ? 0 : fpsSum / frames;
            frames = 0;
            fpsSum = 0;
            return double.IsPositiveInfinity(mean) ? 0 : mean;
        }

        public bool FramesElapsed(int n)
        {
            return Time.frameCount % n == 0;
        }

        public bool TimeElapsed(int ms)
        {
            if (ms == 0 || deltaMs > ms)
                return true;
            return now % ms < (now - deltaMs) % ms;
        }

        public void AddMethod(Action a)
        {
            AddMethod(100, a, null, true);
        }

        public void AddMethod(Func<bool> condition, Action a)
        {
            AddMethod(100, a, condition, true);
        }

        public void AddMethod(int ms, Action a)
        {
            AddMethod(ms, a, null, true);
        }

        public void AddMethod(int ms, Action a, Func<bool> condition, bool allowDuplicate)
        {
            lock (actions)
            {
                CA entry = allowDuplicate ? null : actions.Find(existing => existing.action == a);
                bool added = entry == null;
                if (added)
                    entry = new CA();
                entry.action = a;
                entry.remaining = ms + SinceLastUpdate();
                entry.condition = condition;
                if (added)
                    actions.Add(entry);
            }
        }

        // A delay runs from its setting, not from the last update: after a long frame the time
        // already passed would end a short delay in the very frame that set it, before the
        // objects destroyed in that frame have gone.
        int SinceLastUpdate()
        {
            int elapsed = unchecked(tickCount() - startTicks - lastUpdate);
            return elapsed > 0 ? elapsed : 0;
        }

        public void Clear()
        {
            if (Bs.EnableLogging)
                Debug.LogWarning(GameNames.Texts.TimerCleared);
            lock (actions)
                actions.Clear();
        }
    }
}
