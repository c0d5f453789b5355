using System;
using System.Collections.Generic;

namespace VektuEngine
{
    // Windows: a script declares each window every frame; the GUI manager hands input events to
    // the window under the pointer or with the focus at the windows' place among the behaviours
    // (BeginWindows), and the end of the OnGUI frame lays the windows out and draws them back to
    // front (EndWindows).
    public partial class GUI
    {
        static int s_FocusedWindow = -1;
        static bool s_LayersChanged;
        static _WindowList s_MainWindowList;

        internal static int focusedWindow { get { return s_FocusedWindow; } set { s_FocusedWindow = value; } }

        // The game view's windows, made on first use.
        internal static _WindowList mainWindowList
        {
            get
            {
                if (s_MainWindowList == null)
                    s_MainWindowList = new _WindowList();
                return s_MainWindowList;
            }
        }

        static readonly Rect s_WholeWindow = new Rect(0, 0, 10000, 10000);

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), s_Skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), s_Skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, s_Skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, true);
        }

        // Records the window for this frame and returns its rectangle: the dragged or laid-out one
        // right after a move, the script's otherwise. A null function or style is refused here,
        // where the script can see it, rather than in a later pass of every window.
        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
                                      bool forceRectOnLayout)
        {
            GUIUtility.CheckOnGUI();
            if (func == null)
                throw new ArgumentNullException("func", "A GUI window needs a window function.");
            if (style == null)
                throw new ArgumentNullException("style", "A GUI window needs a style; GUIStyle.none draws no frame.");
            _WindowList list = _WindowList.instance;
            _Window w;
            if (!list.windows.TryGetValue(id, out w))
            {
                w = new _Window(id, list.windows.Count);
                list.windows[id] = w;
                s_LayersChanged = true;
            }
            if (!w.moved)
                w.rect = clientRect;
            w.moved = false;
            w.style = style;
            if (title != null)
            {
                w.title.text = title.text;
                w.title.image = title.image;
                w.title.tooltip = title.tooltip;
            }
            w.func = func;
            w.used = true;
            w.enabled = s_Enabled;
            w.color = s_Color;
            w.backgroundColor = s_BackgroundColor;
            w.contentColor = s_ContentColor;
            w.matrix = matrix;
            w.skin = s_Skin;
            w.forceRect = forceRectOnLayout;
            return w.rect;
        }

        public static void DragWindow()
        {
            DragWindow(s_WholeWindow);
        }

        // A press inside position (in the window's own space) starts a drag that moves the window
        // by the pointer's movement, through the window's GUI matrix. The drag state is kept under
        // the drag control's own ID, which no other control's state can use.
        public static void DragWindow(Rect position)
        {
            GUIUtility.CheckOnGUI();
            _Window w = _Window.current;
            if (w == null)
            {
                Debug.LogError("GUI.DragWindow can drag a window only from inside its window function.");
                return;
            }
            int id = GUIUtility.GetControlID(FocusType.Passive);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(evt.mousePosition) && GUIUtility.hotControl == 0)
                {
                    GUIUtility.hotControl = id;
                    evt.Use();
                    WindowDragState state = DragStateOf(id);
                    Vector2 corner = w.matrix.MultiplyPoint(new Vector3(w.rect.x, w.rect.y, 0));
                    state.dragStartMousePosition = GUIClip.GetAbsoluteMousePosition() - corner;
                    state.dragStartRect = w.rect;
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                {
                    WindowDragState state = DragStateOf(id);
                    Vector2 moved = GUIClip.GetAbsoluteMousePosition() - state.dragStartMousePosition;
                    Vector3 p = w.matrix.inverse.MultiplyPoint(moved);
                    // A matrix without a usable inverse gives no position: the window stays.
                    if (IsFinite(p.x) && IsFinite(p.y))
                    {
                        w.rect = new Rect(p.x, p.y, state.dragStartRect.width, state.dragStartRect.height);
                        w.moved = true;
                    }
                    evt.Use();
                }
                break;
            }
        }

        static WindowDragState DragStateOf(int dragControlID)
        {
            return (WindowDragState)GUIUtility.GetStateObject(typeof(WindowDragState), dragControlID);
        }

        static bool IsFinite(float value)
        {
            return !float.IsNaN(value) && !float.IsInfinity(value);
        }

        public static void BringWindowToFront(int windowID)
        {
            MoveBeyondEveryDepth(windowID, true);
        }

        public static void BringWindowToBack(int windowID)
        {
            MoveBeyondEveryDepth(windowID, false);
        }

        // In front of (or behind) every window and of depth 0; the next press renumbers them.
        static void MoveBeyondEveryDepth(int windowID, bool front)
        {
            GUIUtility.CheckOnGUI();
            _Window w = _WindowList.instance.Get(windowID);
            if (w == null)
                return;
            int beyond = 0;
            foreach (_Window other in _WindowList.instance.windows.Values)
                beyond = front ? Math.Min(beyond, other.depth) : Math.Max(beyond, other.depth);
            w.depth = front ? beyond - 1 : beyond + 1;
            s_LayersChanged = true;
        }

        public static void FocusWindow(int windowID)
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = windowID;
        }

        public static void UnfocusWindow()
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = -1;
        }

        // Front first; windows of equal depth in no particular order.
        internal static List<_Window> GetSortedWindowList()
        {
            List<_Window> sorted = new List<_Window>(_WindowList.instance.windows.Values);
            sorted.Sort();
            return sorted;
        }

        // The frontmost window under the pointer; the last window's matrix stays in force.
        internal static _Window FindWindowUnderMouse()
        {
            Event evt = Event.current;
            foreach (_Window w in GetSortedWindowList())
            {
                matrix = w.matrix;
                if (w.rect.Contains(evt.mousePosition))
                    return w;
            }
            return null;
        }

        // The layout state a window pass replaces and puts back.
        struct SavedLayout
        {
            GUILayoutGroup m_TopLevel;
            Stack<GUILayoutGroup> m_LayoutGroups;
            GUILayoutGroup m_Windows;

            internal static SavedLayout Save()
            {
                GUILayoutUtility.LayoutCache current = GUILayoutUtility.current;
                SavedLayout saved;
                saved.m_TopLevel = current.topLevel;
                saved.m_LayoutGroups = current.layoutGroups;
                saved.m_Windows = current.windows;
                return saved;
            }

            internal void Restore()
            {
                GUILayoutUtility.LayoutCache current = GUILayoutUtility.current;
                current.topLevel = m_TopLevel;
                current.layoutGroups = m_LayoutGroups;
                current.windows = m_Windows;
            }
        }

        static _WindowList SelectWindowList(int editorWindowInstanceID)
        {
            if (editorWindowInstanceID == 0)
                return mainWindowList;
            _WindowList list;
            if (!_WindowList.s_EditorWindows.TryGetValue(editorWindowInstanceID, out list))
            {
                list = new _WindowList();
                _WindowList.s_EditorWindows[editorWindowInstanceID] = list;
            }
            return list;
        }

        // Called by the GUI manager once per event at the windows' place among the behaviours:
        // the window the event belongs to runs its function first.
        internal static void BeginWindows(int skinMode, IDList idList, int editorWindowInstanceID)
        {
            SavedLayout savedLayout = SavedLayout.Save();
            _WindowList.instance = SelectWindowList(editorWindowInstanceID);
            Matrix4x4 savedMatrix = matrix;
            try
            {
                Event evt = Event.current;
                _Window win = WindowForEvent(evt);
                if (win != null)
                    RunWindowForEvent(win, evt, idList);
            }
            finally
            {
                matrix = savedMatrix;
                savedLayout.Restore();
            }
        }

        static _Window WindowForEvent(Event evt)
        {
            switch (evt.type)
            {
            case EventType.Layout:
                foreach (_Window w in _WindowList.instance.windows.Values)
                    w.used = false;
                return null;
            case EventType.MouseDown:
                return PressWindow(evt);
            case EventType.MouseUp:
            case EventType.MouseDrag:
                return GUIUtility.hotControl == 0 ? FindWindowUnderMouse() : FocusedWindowOrNull();
            case (EventType)9:
            case (EventType)10:
            case (EventType)15:
                return FindWindowUnderMouse();
            case EventType.Repaint:
                return null;
            default:
                return FocusedWindowOrNull();
            }
        }

        static _Window FocusedWindowOrNull()
        {
            _Window w;
            return _WindowList.instance.windows.TryGetValue(s_FocusedWindow, out w) ? w : null;
        }

        // The frontmost window under the pointer takes the focus and the front; a press on no
        // window drops the focus. Depths are renumbered 0, 1, 2 ... front to back.
        static _Window PressWindow(Event evt)
        {
            s_FocusedWindow = -1;
            _Window pressed = null;
            foreach (_Window w in GetSortedWindowList())
            {
                matrix = w.matrix;
                if (w.rect.Contains(evt.mousePosition))
                {
                    s_FocusedWindow = w.id;
                    pressed = w;
                    w.depth = -1;
                    break;
                }
            }
            if (pressed != null || s_LayersChanged)
            {
                int depth = 0;
                foreach (_Window w in GetSortedWindowList())
                    w.depth = depth++;
                s_LayersChanged = false;
            }
            return pressed;
        }

        static void RunWindowForEvent(_Window win, Event evt, IDList idList)
        {
            win.SetupGUIValues();
            IDList old = GUIUtility.currentIDList;
            bool layout = evt.type == EventType.Layout;
            GUIUtility.SelectIDList(idList, win.id, true, layout, true);
            try
            {
                DoWindowFunction(win);
            }
            finally
            {
                GUIUtility.SelectIDList(old, 0, false, layout, false);
            }
            GUIUtility.SetDidGUIWindowsEatLastEvent(true);
        }

        // ExitGUI ends the window function's pass, as it ends an OnGUI call's.
        static void DoWindowFunction(_Window w)
        {
            try
            {
                w.Do();
            }
            catch (ExitGUIException)
            {
            }
        }

        // Called at the end of the OnGUI call of the behaviour that draws the windows: the layout
        // event lays out every window declared since the last one and drops the others; the
        // repaint draws them back to front.
        internal static void EndWindows(IDList idList)
        {
            SavedLayout savedLayout = SavedLayout.Save();
            try
            {
                ResetSettings();
                switch (Event.current.type)
                {
                case EventType.Layout:
                    LayoutWindows(idList);
                    break;
                case EventType.Repaint:
                    RepaintWindows(idList);
                    break;
                }
            }
            finally
            {
                savedLayout.Restore();
            }
        }

        internal static void DoEndWindows(IDList idList)
        {
            EndWindows(idList);
        }

        static void LayoutWindows(IDList idList)
        {
            _WindowList list = _WindowList.instance;
            Dictionary<int, _Window> next = new Dictionary<int, _Window>();
            IDList old = GUIUtility.currentIDList;
            try
            {
                // A window function may declare windows: the table is walked as it was.
                foreach (_Window w in new List<_Window>(list.windows.Values))
                {
                    if (!w.used)
                        continue;
                    GUILayoutOption[] options =
                        w.forceRect ? new[] { GUILayout.Width(w.rect.width), GUILayout.Height(w.rect.height) } : null;
                    GUILayoutUtility.BeginWindow(w.id, w.style, options);
                    w.SetupGUIValues();
                    GUIUtility.SelectIDList(idList, w.id, true, true, true);
                    DoWindowFunction(w);
                    GUILayoutUtility.Layout();
                    next[w.id] = w;
                }
            }
            finally
            {
                GUIUtility.SelectIDList(old, 0, false, true, false);
            }
            // Windows declared by window functions in this pass are kept and drawn, unlaid out.
            foreach (_Window w in list.windows.Values)
                if (w.used && !next.ContainsKey(w.id))
                    next[w.id] = w;
            list.windows = next;
        }

        static void RepaintWindows(IDList idList)
        {
            List<_Window> backFirst = GetSortedWindowList();
            backFirst.Reverse();
            IDList old = GUIUtility.currentIDList;
            try
            {
                foreach (_Window w in backFirst)
                {
                    w.SetupGUIValues();
                    bool hover = w.rect.Contains(Event.current.mousePosition);
                    if (w.style != GUIStyle.none)
                        w.style.Draw(w.rect, w.title, hover, false, s_FocusedWindow == w.id, false);
                    if (hover)
                        GUIUtility.mouseUsed = true;
                    GUIUtility.SelectIDList(idList, w.id, true, false, true);
                    DoWindowFunction(w);
                }
            }
            finally
            {
                GUIUtility.SelectIDList(old, 0, false, false, false);
            }
        }
    }
}
