using System;
using System.Collections.Generic;
using VektuEngine;
using Object = VektuEngine.Object;
using WindowFunction = VektuEngine.GUI.WindowFunction;

namespace VektuTests.GUI
{
    // Real behaviours declaring windows, with the GUI's own windows in the GUI manager's windows
    // slot and a window list emptied for each test.
    public class WindowFixture
    {
        readonly List<GameObject> m_Made = new List<GameObject>();

        public WindowFixture()
        {
            GUIProbe.Init();
            GUIProbe.UseWindows(typeof(VektuEngine.GUI));
            VektuEngine.GUI._WindowList.instance = VektuEngine.GUI.mainWindowList;
            Windows.Clear();
            VektuEngine.GUI.focusedWindow = -1;
            GUIUtility.hotControl = 0;
            GUIRecorder.calls.Clear();
        }

        internal static Dictionary<int, VektuEngine.GUI._Window> Windows
        {
            get { return VektuEngine.GUI.mainWindowList.windows; }
        }

        protected GUIRecorder Host(Action onGUI, int depth = 1)
        {
            GUIRecorder host = GUIRecorder.Make("host", depth);
            host.onGUI = onGUI;
            m_Made.Add(host.gameObject);
            return host;
        }

        // Ends the test's behaviours and windows; every test calls it last.
        protected void Clean()
        {
            foreach (GameObject made in m_Made)
                Object.DestroyImmediate(made);
            m_Made.Clear();
            Windows.Clear();
            VektuEngine.GUI.focusedWindow = -1;
            GUIUtility.hotControl = 0;
        }

        // A window function noting "<name> <event type>", then running what it is given.
        protected static WindowFunction Noting(string name, Action<int> then = null)
        {
            return id =>
            {
                GUIRecorder.calls.Add(name + " " + Event.current.type);
                if (then != null)
                    then(id);
            };
        }

        protected static List<string> Dispatch(Action queue)
        {
            GUIRecorder.calls.Clear();
            queue();
            GUIProbe.SendQueuedEvents();
            return new List<string>(GUIRecorder.calls);
        }

        // An event that reaches no window: a release far from every window.
        protected static List<string> Tick()
        {
            return Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, 300, 300));
        }

        protected static List<string> Press(float x, float y)
        {
            return Dispatch(() => GUIProbe.Mouse(EventType.MouseDown, x, y));
        }

        protected static List<string> RepaintCalls()
        {
            GUIRecorder.calls.Clear();
            GUIProbe.Repaint();
            return new List<string>(GUIRecorder.calls);
        }

        protected static string Depths()
        {
            List<string> parts = new List<string>();
            foreach (VektuEngine.GUI._Window w in VektuEngine.GUI.GetSortedWindowList())
                parts.Add(w.id + ":" + w.depth);
            return string.Join(" ", parts.ToArray());
        }
    }
}
