using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    // A state object that hears about keyboard focus.
    public class FocusState : IKeyboardControl
    {
        public static readonly List<string> calls = new List<string>();
        public void OnFocus() { calls.Add("focus"); }
        public void OnLostFocus() { calls.Add("lost"); }
    }

    public class OtherState {}

    public class IDListTests
    {
        public IDListTests()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
        }

        // The IDs the hints get in the event pass of one dispatched event.
        static int[] Pass(GUIRecorder recorder, params int[] hints)
        {
            int[] ids = new int[hints.Length];
            recorder.onGUI = () =>
            {
                if (Event.current.type == EventType.Layout)
                    return;
                for (int i = 0; i < hints.Length; ++i)
                    ids[i] = GUIUtility.GetControlID(hints[i], FocusType.Passive);
            };
            GUIProbe.Mouse(EventType.MouseUp);
            GUIProbe.SendQueuedEvents();
            return ids;
        }

        [Test]
        public void PassesReplayTheirIDsAndANewControlGetsAFreshOne()
        {
            GUIRecorder recorder = GUIRecorder.Make("ids");
            int[] first = Pass(recorder, 0, 0, 5);
            Assert.AreSequenceEqual(first, Pass(recorder, 0, 0, 5), "the same hints, the same IDs");
            int[] inserted = Pass(recorder, 0, 7, 0, 5);
            Assert.AreEqual(first[0], inserted[0]);
            Assert.IsTrue(inserted[1] > first[2], "a fresh ID for the new control");
            Assert.AreEqual(first[1], inserted[2]);
            Assert.AreEqual(first[2], inserted[3]);
            int[] skipped = Pass(recorder, 5, 0);
            Assert.AreEqual(first[2], skipped[0], "(5) after (0, 0, 5) finds the third");
            Assert.IsTrue(skipped[1] > inserted[1], "no 0 lies ahead any more");
            Object.DestroyImmediate(recorder.gameObject);
        }

        [Test]
        public void AListOutlivingItsBehaviourRaisesTheThreeMessages()
        {
            GUIRecorder recorder = GUIRecorder.Make("gone");
            IDList kept = null;
            recorder.onGUI = () => kept = GUIUtility.currentIDList;
            GUIProbe.Mouse(EventType.MouseUp);
            GUIProbe.SendQueuedEvents();
            Assert.IsNotNull(kept);
            Object.DestroyImmediate(recorder.gameObject);
            Event previous = Event.current;
            Event.current = new Event { type = EventType.MouseDown };
            try
            {
                var cases = new KeyValuePair<string, Action>[] {
                    new KeyValuePair<string, Action>("CalculateNextFromHintList", () => kept.GetNext(0, FocusType.Passive)),
                    new KeyValuePair<string, Action>("SkipToControlID", () => kept.SkipToControlID(1)),
                    new KeyValuePair<string, Action>("ResetIDx", () => kept.Reset(true)),
                };
                foreach (var c in cases)
                {
                    NullReferenceException thrown = Assert.Throws<NullReferenceException>(c.Value, c.Key);
                    Assert.AreEqual(c.Key + " accessing GUI state from destroyed monobehaviour", thrown.Message);
                }
                Event.current.Use();
                Assert.AreEqual(-1, kept.GetNext(0, FocusType.Passive), "a used event asks the list nothing");
            }
            finally
            {
                Event.current = previous;
            }
        }

        [Test]
        public void StateObjectsAreKeptByTypeAndIDAndFocusChangesNotifyThem()
        {
            GUIRecorder recorder = GUIRecorder.Make("states");
            recorder.onGUI = () =>
            {
                if (Event.current.type == EventType.Layout)
                    return;
                object a = GUIUtility.GetStateObject(typeof(FocusState), 900001);
                Assert.IsTrue(ReferenceEquals(a, GUIUtility.GetStateObject(typeof(FocusState), 900001)), "the same");
                Assert.IsTrue(ReferenceEquals(a, GUIUtility.QueryStateObject(typeof(IKeyboardControl), 900001)),
                              "queried by an interface");
                Assert.IsNull(GUIUtility.QueryStateObject(typeof(FocusState), 900002), "none without one");
                FocusState.calls.Clear();
                GUIUtility.keyboardControl = 900001;
                GUIUtility.keyboardControl = 0;
                Assert.AreSequenceEqual(new[] { "focus", "lost" }, FocusState.calls);
                Assert.IsTrue(GUIUtility.GetStateObject(typeof(OtherState), 900001) is OtherState, "replaced");
                Assert.IsNull(GUIUtility.QueryStateObject(typeof(FocusState), 900001));
            };
            GUIProbe.Mouse(EventType.MouseUp);
            string console = GUIProbe.Console(GUIProbe.SendQueuedEvents);
            Assert.IsFalse(console.Contains("Exception"), console);
            Object.DestroyImmediate(recorder.gameObject);
        }
    }
}
