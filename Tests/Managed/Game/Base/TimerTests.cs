using System;
using System.Collections.Generic;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The timer over a clock the test steps, so that every step is exact.
    public class TimerTests
    {
        int clock = 5000;
        readonly ferk.Timer timer;
        readonly List<string> ran = new List<string>();

        public TimerTests()
        {
            timer = new ferk.Timer(() => clock);
        }

        // Advances the clock and updates; the update numbers (from 1) at which something ran.
        List<int> Step(int ms, int updates)
        {
            var at = new List<int>();
            for (int i = 1; i <= updates; ++i)
            {
                int before = ran.Count;
                clock += ms;
                timer.Update();
                if (ran.Count > before)
                    at.Add(i);
            }
            return at;
        }

        Action Record(string what)
        {
            return () => ran.Add(what);
        }

        [Test]
        public void ADelayedActionRunsAtTheFirstUpdatePastItsDelay()
        {
            timer.AddMethod(Record("a"));
            Assert.AreEqual("4", string.Join(",", Step(30, 6).ConvertAll(i => i.ToString()).ToArray()),
                            "at 120 ms, not 90 nor 100");
            timer.AddMethod(0, Record("zero"));
            Assert.AreEqual(1, Step(30, 1).Count, "a delay of 0 runs at the next update");
        }

        // After a long frame a short delay set in the next one must not count that frame's time:
        // it ran in the frame that set it, before that frame's destructions had landed.
        [Test]
        public void ADelayCountsFromItsSettingNotFromTheLastUpdate()
        {
            timer.Update();
            clock += 150;
            timer.AddMethod(100, Record("a"));
            var updates = new[] {new {ms = 1, runs = false}, new {ms = 98, runs = false}, new {ms = 2, runs = true}};
            foreach (var u in updates)
                Assert.AreEqual(u.runs ? 1 : 0, Step(u.ms, 1).Count, "after " + u.ms + " more ms");
        }

        [Test]
        public void AnUpdateInTheSameMillisecondRunsNothing()
        {
            timer.AddMethod(0, Record("a"));
            clock += 10;
            timer.Update();
            timer.AddMethod(0, Record("b"));
            timer.Update();
            Assert.AreEqual("a", string.Join(",", ran.ToArray()));
            Assert.AreEqual(10, timer.oldTime, "the previous advancing update stays");
            Assert.AreEqual(0.0, timer.SecodsElapsed);
        }

        [Test]
        public void ActionsDueTogetherRunOnePerUpdateMostOverdueFirst()
        {
            timer.AddMethod(50, Record("equal 1"));
            timer.AddMethod(10, Record("most"));
            timer.AddMethod(50, Record("equal 2"));
            Assert.AreEqual(3, Step(100, 3).Count);
            Assert.AreEqual("most,equal 1,equal 2", string.Join(",", ran.ToArray()));
        }

        [Test]
        public void AConditionalActionWaitsForItsCondition()
        {
            bool ready = false;
            timer.AddMethod(() => ready, Record("a"));
            Step(1000, 5);
            Assert.AreEqual(0, ran.Count);
            ready = true;
            Assert.AreEqual(1, Step(30, 2)[0]);
            Assert.AreEqual(0, timer.Count);
        }

        // A condition that throws is reported once and its entry dropped; the others still run.
        [Test]
        public void AThrowingConditionIsDroppedOnce()
        {
            int asked = 0;
            timer.AddMethod(0, Record("never"), () => { ++asked; throw new InvalidOperationException("broken"); }, true);
            timer.AddMethod(10, Record("later"));
            string console = BaseProbe.Console(() => Step(30, 3));
            Assert.AreEqual(1, asked);
            Assert.AreEqual("later", string.Join(",", ran.ToArray()));
            Assert.IsTrue(console.Contains("condition threw"), console);
        }

        [Test]
        public void AThrowingActionPropagatesAndDoesNotRunAgain()
        {
            int runs = 0;
            timer.AddMethod(0, () => { ++runs; throw new InvalidOperationException("boom"); });
            clock += 10;
            Assert.Throws<InvalidOperationException>(() => timer.Update());
            Step(10, 2);
            Assert.AreEqual(1, runs);
        }

        [Test]
        public void TimeElapsedIsTrueOncePerPeriod()
        {
            var hundred = new List<int>();
            var ten = 0;
            for (int step = 1; step <= 10; ++step)
            {
                clock += 30;
                timer.Update();
                if (timer.TimeElapsed(100))
                    hundred.Add(step * 30);
                if (timer.TimeElapsed(10))
                    ++ten;
            }
            Assert.AreEqual("120,210,300", string.Join(",", hundred.ConvertAll(i => i.ToString()).ToArray()));
            Assert.AreEqual(10, ten, "a period shorter than the step is true every step");
            Assert.IsTrue(timer.TimeElapsed(0));
        }

        [Test]
        public void GetFpsRestartsItsMeasurement()
        {
            clock += 20;
            timer.Update();
            timer.GetFps();
            Assert.AreEqual(0.0, timer.GetFps(), "no update since the last call");
        }

        [Test]
        public void ANonDuplicateActionReusesItsEntry()
        {
            Action a = Record("a");
            timer.AddMethod(100, a, null, false);
            Step(60, 1);
            timer.AddMethod(100, a, null, false);
            Assert.AreEqual(1, timer.Count);
            Assert.AreEqual(0, Step(50, 2).Count, "due 100 ms after the second call");
            Assert.AreEqual(1, Step(50, 1).Count);
            timer.AddMethod(a);
            timer.AddMethod(a);
            Assert.AreEqual(2, timer.Count, "duplicates allowed by default");
            BaseProbe.Console(() => timer.Clear());
            Assert.AreEqual(0, timer.Count);
        }
    }
}
