using System;
using System.Collections.Generic;

namespace VektuEngine
{
    public partial class GUI
    {
        // The script's window function, called with the window's ID.
        public delegate void WindowFunction(int id);

        // One window of a window list: what its last declaration recorded, its depth (lower is
        // nearer the front) and whether a drag or the layout moved it since.
        internal sealed class _Window : IComparable
        {
            // The window whose function is running; null outside window functions.
            internal static _Window current;

            internal int id;
            internal Rect rect;
            internal int depth;
            internal GUIStyle style;
            internal GUIContent title = new GUIContent();
            internal WindowFunction func;
            internal GUISkin skin;
            internal Color color;
            internal Color backgroundColor;
            internal Color contentColor;
            internal Matrix4x4 matrix;
            internal bool enabled;
            internal bool used;
            internal bool moved;
            internal bool forceRect;
            internal int hint;

            internal _Window(int id, int depth)
            {
                this.id = id;
                this.depth = depth;
                hint = ("VektuWindow" + id).GetHashCode();
            }

            // Through the properties, so the native tints, the clip matrix and the skin follow.
            internal void SetupGUIValues()
            {
                GUI.color = color;
                GUI.backgroundColor = backgroundColor;
                GUI.contentColor = contentColor;
                GUI.matrix = matrix;
                GUI.skin = skin;
                GUI.enabled = enabled;
            }

            // Runs the window function inside the window's clip; the clip, the keyboard-focus
            // switch and the running window are restored even when the function throws.
            internal void Do()
            {
                GUIUtility.GetControlID(hint, FocusType.Passive);
                current = this;
                GUIClip.Push(rect);
                GUIStyle.drawKeyboardFocus = focusedWindow == id;
                try
                {
                    func(id);
                }
                finally
                {
                    GUIStyle.drawKeyboardFocus = true;
                    Event evt = Event.current;
                    GUIClip.Pop(evt, evt.type);
                    current = null;
                }
            }

            public int CompareTo(object other)
            {
                return depth.CompareTo(((_Window)other).depth);
            }
        }

        // The windows of one view by window ID. Only the game view's list is used here; the
        // table by editor window is kept for the window operations' editor-window argument.
        internal sealed class _WindowList
        {
            // The list the window operations use, replaced by every BeginWindows.
            internal static _WindowList instance = new _WindowList();
            internal static readonly Dictionary<int, _WindowList> s_EditorWindows = new Dictionary<int, _WindowList>();

            internal Dictionary<int, _Window> windows = new Dictionary<int, _Window>();

            internal _Window Get(int id)
            {
                _Window window;
                if (windows.TryGetValue(id, out window))
                    return window;
                Debug.LogError("There is no GUI window with the ID " + id);
                return null;
            }
        }

        // The pointer and the window rectangle when a drag began.
        internal sealed class WindowDragState
        {
            internal Vector2 dragStartMousePosition;
            internal Rect dragStartRect;
        }
    }
}
