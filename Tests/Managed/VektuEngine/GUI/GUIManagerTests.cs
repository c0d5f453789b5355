using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.GUI
{
    // Real behaviours with OnGUI and queued events through the GUI manager.
    public class GUIManagerTests
    {
        readonly List<GameObject> m_Made = new List<GameObject>();

        public GUIManagerTests()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(null);
            TestWindows.useEvents = false;
            GUIRecorder.calls.Clear();
        }

        GUIRecorder Make(string name, int depth = 1)
        {
            GUIRecorder recorder = GUIRecorder.Make(name, depth);
            m_Made.Add(recorder.gameObject);
            return recorder;
        }

        void Clean()
        {
            foreach (GameObject made in m_Made)
                Object.DestroyImmediate(made);
            GUIProbe.UseWindows(null);
        }

        static List<string> Dispatch(System.Action queue)
        {
            GUIRecorder.calls.Clear();
            queue();
            GUIProbe.SendQueuedEvents();
            return new List<string>(GUIRecorder.calls);
        }

        [Test]
        public void EventsGoFrontToBackAfterALayoutPassAndRepaintsBackToFront()
        {
            Make("back", 1);
            Make("front", -1);
            GUIProbe.UseWindows(typeof(TestWindows));
            Assert.AreSequenceEqual(
                new[] { "windows Layout", "back Layout", "front Layout", "front MouseDown", "windows MouseDown",
                        "back MouseDown" },
                Dispatch(() => GUIProbe.Mouse(EventType.MouseDown, 5, 5)), "a press");
            GUIRecorder.calls.Clear();
            GUIProbe.Repaint();
            Assert.AreSequenceEqual(
                new[] { "windows Layout", "back Layout", "front Layout", "windows Repaint", "back Repaint",
                        "front Repaint" },
                GUIRecorder.calls, "the repaint: the windows' pass first, then back to front");
            Clean();
        }

        [Test]
        public void WithEveryBehaviourAtTheDefaultDepthTheWindowsComeFirstAndEqualDepthsKeepTheirOrder()
        {
            Make("a");
            Make("b");
            GUIProbe.UseWindows(typeof(TestWindows));
            Assert.AreSequenceEqual(
                new[] { "windows Layout", "a Layout", "b Layout", "windows MouseUp", "a MouseUp", "b MouseUp" },
                Dispatch(() => GUIProbe.Mouse(EventType.MouseUp)), "input");
            TestWindows.useEvents = true;
            Assert.AreSequenceEqual(new[] { "windows Layout", "a Layout", "b Layout", "windows MouseDown" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)), "windows that use it");
            Clean();
        }

        [Test]
        public void TheFirstBehaviourThatUsesTheEventEndsTheWalk()
        {
            Make("front", -2).useEvent = true;
            Make("back", 3);
            Assert.AreSequenceEqual(new[] { "front Layout", "back Layout", "front MouseDown" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)));
            Assert.IsTrue(GUIProbe.MouseUsed(), "a used press covers the pointer");
            Clean();
        }

        [Test]
        public void BehavioursWithoutLayoutAreCalledAtOnceForEveryEventAndTheirUseHidesNothing()
        {
            GUIRecorder plain = Make("plain");
            plain.useGUILayout = false;
            plain.useEvent = true;
            Make("laid out");
            Assert.AreSequenceEqual(new[] { "plain MouseDown", "laid out Layout", "laid out MouseDown" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)));
            GUIRecorder.calls.Clear();
            GUIProbe.Repaint();
            Assert.AreSequenceEqual(new[] { "plain Repaint", "laid out Layout", "laid out Repaint" },
                                    GUIRecorder.calls);
            Clean();
        }

        [Test]
        public void AnUnusedPressDropsTheKeyboardControlAndAReleaseNever()
        {
            GUIRecorder recorder = Make("focus");
            recorder.onGUI = () => GUIUtility.GetControlID(FocusType.Keyboard);
            GUIUtility.Internal_SetKeyboardControl(42);
            Dispatch(() => GUIProbe.Mouse(EventType.MouseUp));
            Assert.AreEqual(42, GUIUtility.keyboardControl, "a release");
            Dispatch(() => GUIProbe.Mouse(EventType.MouseDown));
            Assert.AreEqual(0, GUIUtility.keyboardControl, "a press on no control");
            Assert.AreEqual(recorder.GetInstanceID(), GUIProbe.KeyboardBehaviour(),
                            "the front-most behaviour takes the keyboard");
            Clean();
        }

        [Test]
        public void ATabSearchRunsAroundTheKeyDownUnlessAControlUsesIt()
        {
            int[] ids = new int[3];
            GUIRecorder recorder = Make("tabs");
            recorder.onGUI = () =>
            {
                for (int i = 0; i < 3; ++i)
                    ids[i] = GUIUtility.GetControlID(FocusType.Keyboard);
            };
            Dispatch(() => {});
            GUIProbe.Repaint();
            GUIUtility.Internal_SetKeyboardControl(ids[1]);
            Dispatch(() => GUIProbe.Key('\t'));
            Assert.AreEqual(ids[2], GUIUtility.keyboardControl, "forward from B");
            Dispatch(() => GUIProbe.Key((char)25));
            Assert.AreEqual(ids[0], GUIUtility.keyboardControl, "back-tab without shift moves forward and wraps");
            Dispatch(() => GUIProbe.Key('\t', EventModifiers.Shift));
            Assert.AreEqual(ids[2], GUIUtility.keyboardControl, "shift moves back and wraps");
            recorder.useEvent = true;
            Dispatch(() => GUIProbe.Key('\t'));
            Assert.AreEqual(ids[2], GUIUtility.keyboardControl, "a used Tab leaves the focus");
            Clean();
        }

        [Test]
        public void ABehaviourDestroyedByAnotherIsSkippedAndTheRestStillRun()
        {
            GUIRecorder victim = Make("victim", 2);
            GUIRecorder killer = Make("killer", 1);
            killer.onGUI = () =>
            {
                if (Event.current.type == EventType.MouseDown && victim != null)
                    Object.DestroyImmediate(victim.gameObject);
            };
            Make("last", 3);
            Assert.AreSequenceEqual(
                new[] { "victim Layout", "killer Layout", "last Layout", "killer MouseDown", "last MouseDown" },
                Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)));
            Clean();
        }

        [Test]
        public void ExitGUIEndsTheCallSilentlyAndOtherExceptionsAreLoggedAsUnused()
        {
            GUIRecorder exiting = Make("exiting", -1);
            exiting.onGUI = () =>
            {
                if (Event.current.type == EventType.MouseDown)
                    GUIUtility.ExitGUI();
            };
            GUIRecorder throwing = Make("throwing", 1);
            throwing.onGUI = () =>
            {
                if (Event.current.type == EventType.MouseDown)
                    throw new System.InvalidOperationException("thrown in OnGUI");
            };
            List<string> calls = null;
            string console = GUIProbe.Console(() => calls = Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)));
            Assert.AreSequenceEqual(
                new[] { "exiting Layout", "throwing Layout", "exiting MouseDown", "throwing MouseDown" }, calls);
            Assert.IsFalse(console.Contains("ExitGUIException"), console);
            Assert.IsTrue(console.Contains("thrown in OnGUI"), console);
            Clean();
        }

        [Test]
        public void WhileTheCursorIsLockedEveryEventPointsFarOffScreen()
        {
            GUIRecorder recorder = Make("pointer");
            recorder.onGUI = () =>
            {
                Vector2 pointer = Event.current.mousePosition;
                GUIRecorder.calls.Add(pointer.x + " " + pointer.y);
            };
            List<string> locked;
            GUIProbe.LockCursor(true);
            try
            {
                GUIRecorder.calls.Clear();
                GUIProbe.Mouse(EventType.MouseDown, 5, 6);
                GUIProbe.SendQueuedEvents();
                GUIProbe.Repaint();
                locked = new List<string>(GUIRecorder.calls);
            }
            finally
            {
                GUIProbe.LockCursor(false);
            }
            string far = "-10000 -10000";
            Assert.AreSequenceEqual(
                new[] { "pointer Layout", far, "pointer MouseDown", far, "pointer Layout", far, "pointer Repaint", far },
                locked, "the press and the repaint made from it");
            Assert.AreSequenceEqual(new[] { "pointer Layout", "5 6", "pointer MouseUp", "5 6" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, 5, 6)), "unlocked again");
            Clean();
        }

        [Test]
        public void ThePermissionDialogTakesEveryEventAloneWhileARequestWaits()
        {
            // The permission layer finds the dialog's script by class name once the script exists.
            Object.DestroyImmediate(new GameObject("script").AddComponent<UserAuthorizationDialog>().gameObject);
            GUIRecorder plain = Make("plain");
            plain.useGUILayout = false;
            Make("front", -5);
            const UserAuthorization notGranted = (UserAuthorization)4;
            AsyncOperation request = Application.RequestUserAuthorization(notGranted);
            try
            {
                Assert.AreSequenceEqual(new[] { "dialog Layout", "dialog MouseDown" },
                                        Dispatch(() => GUIProbe.Mouse(EventType.MouseDown)), "a press");
                GUIRecorder.calls.Clear();
                GUIProbe.Repaint();
                Assert.AreSequenceEqual(new[] { "dialog Layout", "dialog Repaint" }, GUIRecorder.calls, "the repaint");
            }
            finally
            {
                Application.ReplyToUserAuthorizationRequest(false);
            }
            Assert.IsTrue(request.isDone, "answered");
            Assert.AreSequenceEqual(new[] { "plain MouseUp", "front Layout", "front MouseUp" },
                                    Dispatch(() => GUIProbe.Mouse(EventType.MouseUp)), "the dialog is gone");
            Clean();
        }

        [Test]
        public void ADestroyedBehaviourDropsItsLayoutTreeAndTheOthersKeepTheirs()
        {
            GUIRecorder gone = Make("gone");
            GUIRecorder kept = Make("kept");
            GUIRecorder plain = Make("plain");
            plain.useGUILayout = false;
            Rect placed = new Rect();
            kept.onGUI = () => placed = GUILayoutUtility.GetRect(30, 20);
            GUIProbe.Repaint();
            int goneID = gone.GetInstanceID();
            int keptID = kept.GetInstanceID();
            GUILayoutUtility.LayoutCache goneTree = GUILayoutUtility.SelectIDList(goneID, false);
            GUILayoutUtility.LayoutCache keptTree = GUILayoutUtility.SelectIDList(keptID, false);
            Object.DestroyImmediate(gone);
            Object.DestroyImmediate(plain.gameObject);
            Assert.IsFalse(ReferenceEquals(goneTree, GUILayoutUtility.SelectIDList(goneID, false)), "the destroyed one's tree");
            Assert.IsTrue(ReferenceEquals(keptTree, GUILayoutUtility.SelectIDList(keptID, false)), "the other's tree");
            GUIProbe.Repaint();
            Assert.AreEqual(new Rect(0, 0, 30, 20), placed, "the other still lays out");
            Clean();
        }

        [Test]
        public void MouseUseIsStoredOnlyWhileARepaintWalksTheBehaviours()
        {
            GUIRecorder recorder = Make("cover");
            recorder.onGUI = () => GUIUtility.mouseUsed = true;
            Dispatch(() => GUIProbe.Mouse(EventType.MouseUp));
            Assert.IsFalse(GUIProbe.MouseUsed(), "outside a repaint");
            GUIProbe.Repaint();
            Assert.IsTrue(GUIProbe.MouseUsed(), "a control drawn under the pointer");
            recorder.onGUI = null;
            GUIProbe.Repaint();
            Assert.IsFalse(GUIProbe.MouseUsed(), "each repaint starts afresh");
            Clean();
        }
    }
}
