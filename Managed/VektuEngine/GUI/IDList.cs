using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The control IDs of one behaviour's (or the in-game windows') OnGUI passes: a wrapper of the
    // native GUIState, which replays the IDs of the previous pass, plus the keyboard-focusable
    // controls of the current key-down pass. The state objects and named controls are shared by
    // every list and kept for the run, so a control finds its state again by its stable ID. Once
    // the behaviour is destroyed the native state is gone and the ID operations raise.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class IDList
    {
        // The native GUIState, set and cleared by the engine.
        IntPtr m_Ref;
        internal List<int> m_FocusableControls;

        static readonly Hashtable s_StateCache = new Hashtable();
        static readonly Hashtable s_NamedControls = new Hashtable();
        internal static string s_NextControlName;

        // A control named with the next control name: the window it was drawn in (-1 outside
        // windows), its ID and the behaviour that drew it.
        internal class NamedControl
        {
            public int windowID;
            public int ID;
            public int scriptInstanceID;

            public NamedControl(int id)
            {
                GUI._Window running = GUI._Window.current;
                windowID = running != null ? running.id : -1;
                ID = id;
                scriptInstanceID = GUIUtility.GetCurrentScriptInstanceID();
            }

            public void MoveKeyboardFocusToThisControl()
            {
                GUIUtility.keyboardControl = ID;
                GUI.FocusWindow(windowID);
                GUIUtility.SetKeyboardScriptInstanceID(scriptInstanceID);
            }
        }

        public IDList()
        {
            m_FocusableControls = new List<int>();
        }

        internal int GetNext(int hint, FocusType focus)
        {
            return GetNext(hint, focus, GUIUtility.s_NoRect);
        }

        internal int GetNext(int hint, FocusType focus, Rect rect)
        {
            Event evt = Event.current;
            if (evt.type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(hint);
            if (s_NextControlName != null)
            {
                s_NamedControls[s_NextControlName] = new NamedControl(id);
                s_NextControlName = null;
            }
            if (evt.type == EventType.Layout)
                return id;
            if (evt.rawType == EventType.KeyDown && GUI.enabled && GUIUtility.DecodeKeyboardControl(focus))
            {
                m_FocusableControls.Add(id);
                GUIUtility.TabControlSearchStep(id);
            }
            if (rect != GUIUtility.s_NoRect)
            {
                if (id == GUIUtility.keyboardControl)
                    GUIUtility.s_KeyboardScrollView = GUI.GetTopScrollView();
                GUIUtility.s_ControlRects[id] = rect;
            }
            return id;
        }

        internal void Reset(bool clearFocusable)
        {
            ResetIdx();
            if (m_FocusableControls == null)
            {
                Debug.LogError("The ID list has no list of focusable controls");
                return;
            }
            if (clearFocusable)
                m_FocusableControls.Clear();
        }

        internal void SkipToControlID(int id)
        {
            Internal_SkipToControlID(id);
        }

        internal static object GetStateObject(Type t, int controlID)
        {
            object stored = s_StateCache[controlID];
            if (stored != null && stored.GetType() == t)
                return stored;
            object created = Activator.CreateInstance(t);
            s_StateCache[controlID] = created;
            return created;
        }

        internal static object QueryStateObject(Type t, int controlID)
        {
            object stored = s_StateCache[controlID];
            return t.IsInstanceOfType(stored) ? stored : null;
        }

        internal static NamedControl GetNamedControl(string name)
        {
            return (NamedControl)s_NamedControls[name];
        }

        // The first name, in table order, whose control is id; null when none.
        internal static string FindNameOfControl(int id)
        {
            foreach (DictionaryEntry entry in s_NamedControls)
                if (((NamedControl)entry.Value).ID == id)
                    return (string)entry.Key;
            return null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ResetIdx();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int CalculateNextFromHintList(int hint);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SkipToControlID(int id);
    }
}
