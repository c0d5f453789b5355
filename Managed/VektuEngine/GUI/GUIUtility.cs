using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The static state of the immediate-mode GUI: the frame around every OnGUI call, control IDs
    // from the current ID list, the hot and keyboard controls, keyboard focus moves (Tab search,
    // named controls), the built-in skin, the copy buffer and the point conversions. The hot and
    // keyboard controls, the control rectangles and the Tab search persist across frames and
    // behaviours; the current ID list and Event.current exist only during an OnGUI call.
    public class GUIUtility
    {
        internal static readonly Rect s_NoRect = new Rect(0, 0, 1, 1);
        internal static ScrollViewState s_KeyboardScrollView;
        internal static readonly Dictionary<int, Rect> s_ControlRects = new Dictionary<int, Rect>();

        static int s_TabState;
        static int s_TabFirst;
        static int s_TabPrevious;
        static int s_TabNext;
        static int s_TabLast;

        static IDList s_CurrentIDList;
        static int s_HotControl;
        static int s_KeyboardControl;
        internal static int s_SkinMode;
        static int s_CurrentScriptInstanceID;
        static IDList s_PendingIDList;
        static int s_PendingUseGUILayout;
        static bool s_InsideOnGUI;
        internal static Vector2 s_ScreenPointOffset = Vector2.zero;

        // --- the frame of one OnGUI call ---------------------------------------------------------

        internal static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, int useGUILayout,
                                                  IDList idList)
        {
            s_SkinMode = skinMode;
            s_CurrentScriptInstanceID = instanceID;
            Event.current = evt;
            s_PendingIDList = idList;
            s_PendingUseGUILayout = useGUILayout;
        }

        internal static void BeginGUI()
        {
            s_InsideOnGUI = true;
            GUI.skin = null;
            GUI.lastHoverTooltip = "";
            GUI.ResetSettings();
            Event evt = Event.current;
            GUIClip.Begin(evt, evt.type);
            SelectIDList(s_PendingIDList, s_CurrentScriptInstanceID, false, evt.type == EventType.Layout, true);
            if (s_PendingUseGUILayout != 0)
                GUILayoutUtility.Begin(s_CurrentScriptInstanceID);
            GUI.changed = false;
        }

        internal static void EndGUI(int layoutType, int doWindows, IDList idList)
        {
            try
            {
                s_CurrentIDList = idList;
                if (layoutType != 0 && Event.current.type == EventType.Layout)
                    GUILayoutUtility.End();
                if (doWindows != 0)
                    GUI.DoEndWindows(GetInGameWindowsIDList());
                SelectIDList(idList, s_CurrentScriptInstanceID, false, false, true);
                GUIClip.End(Event.current.type);
            }
            finally
            {
                Event.current = null;
                Internal_ExitGUI();
                s_InsideOnGUI = false;
                s_CurrentIDList = null;
            }
        }

        // Whether the exception, or its inner one, ends a GUI pass: the call then counts as an
        // ordinary return and Event.current keeps its value.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is ExitGUIException) && !(exception.InnerException is ExitGUIException))
                return false;
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                Internal_ExitGUI();
                s_InsideOnGUI = false;
                s_CurrentIDList = null;
            }
            return true;
        }

        // Raises unless an OnGUI call is running.
        internal static void CheckOnGUI()
        {
            if (!s_InsideOnGUI)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static void ExitGUI()
        {
            throw new ExitGUIException();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        // --- control IDs -------------------------------------------------------------------------

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(int hint, FocusType focus)
        {
            return CurrentIDList().GetNext(hint, focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.hash, focus);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return GetControlID(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return CurrentIDList().GetNext(hint, focus, position);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return GetControlID(contents.hash, focus, position);
        }

        public static object GetStateObject(Type t, int controlID)
        {
            CurrentIDList();
            return IDList.GetStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            CurrentIDList();
            return IDList.QueryStateObject(t, controlID);
        }

        internal static void SkipToControlID(int id)
        {
            CurrentIDList().SkipToControlID(id);
        }

        internal static void SelectIDList(IDList list, int instanceID, bool isWindow, bool clearFocusable,
                                          bool reset)
        {
            s_CurrentIDList = list;
            GUILayoutUtility.SelectIDList(instanceID, isWindow);
            if (reset && list != null)
                list.Reset(clearFocusable);
        }

        internal static IDList currentIDList { get { return s_CurrentIDList; } }

        static IDList CurrentIDList()
        {
            if (s_CurrentIDList == null)
                throw new NullReferenceException("GUI control IDs exist only inside OnGUI");
            return s_CurrentIDList;
        }

        // --- hot and keyboard control ------------------------------------------------------------

        public static int hotControl { get { return s_HotControl; } set { s_HotControl = value; } }

        internal static bool HotControlIsUsed()
        {
            return s_HotControl != 0;
        }

        // Setting tells the state objects of the old and the new control that implement
        // IKeyboardControl, and makes the running behaviour the one whose controls own the focus.
        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set
            {
                CurrentIDList();
                IKeyboardControl lost = QueryStateObject(typeof(IKeyboardControl), s_KeyboardControl) as IKeyboardControl;
                if (lost != null)
                    lost.OnLostFocus();
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_CurrentScriptInstanceID);
                IKeyboardControl gained = QueryStateObject(typeof(IKeyboardControl), value) as IKeyboardControl;
                if (gained != null)
                    gained.OnFocus();
            }
        }

        internal static int Internal_GetKeyboardControl()
        {
            return s_KeyboardControl;
        }

        internal static void Internal_SetKeyboardControl(int value)
        {
            s_KeyboardControl = value;
        }

        // --- Tab search and focus moves ----------------------------------------------------------

        internal static void BeginTabControlSearch()
        {
            s_TabFirst = s_TabPrevious = s_TabNext = s_TabLast = 0;
            s_TabState = 1;
        }

        // One focusable control of a key-down pass, in drawing order.
        internal static void TabControlSearchStep(int id)
        {
            switch (s_TabState)
            {
            case 1:
                if (s_TabFirst == 0)
                    s_TabFirst = id;
                if (id == s_KeyboardControl)
                    s_TabState = 2;
                else
                    s_TabPrevious = id;
                break;
            case 2:
                s_TabNext = id;
                s_TabState = 3;
                break;
            case 3:
                break;
            default:
                return;
            }
            s_TabLast = id;
        }

        internal static void EndTabControlSearch(int direction)
        {
            if (s_TabState == 0)
            {
                Debug.LogError("EndTabControlSearch(" + direction + ") without a Tab search begun");
                return;
            }
            if (direction == 1)
            {
                if (s_TabState == 1 || s_TabState == 2)
                    s_KeyboardControl = s_TabFirst;
                else if (s_TabState == 3)
                    s_KeyboardControl = s_TabNext;
                else
                    LogTabState();
            }
            else if (direction == -1)
            {
                if (s_TabState == 1)
                    s_KeyboardControl = s_TabLast;
                else if (s_TabState == 2 || s_TabState == 3)
                    s_KeyboardControl = s_TabPrevious != 0 ? s_TabPrevious : s_TabLast;
                else
                    LogTabState();
            }
        }

        static void LogTabState()
        {
            Debug.Log("The Tab search is in an unknown state: " + s_TabState);
        }

        internal static void MoveKeyboardFocus(int id, bool forward, bool passOnAtEnds)
        {
            List<int> focusable = CurrentIDList().m_FocusableControls;
            int count = focusable.Count;
            int index = id == -1 ? -1 : focusable.IndexOf(id);
            if (index == -1)
                index = forward ? -1 : count;
            int target = forward ? index + 1 : index - 1;
            if (target >= count)
            {
                if (passOnAtEnds)
                    SetKeyboardDirection(1);
                else if (count > 0)
                    keyboardControl = focusable[0];
            }
            else if (target < 0)
            {
                if (passOnAtEnds)
                    SetKeyboardDirection(-1);
                else if (count > 0)
                    keyboardControl = focusable[count - 1];
            }
            else
                keyboardControl = focusable[target];
        }

        internal static void CycleKeyboardWithinCurrentList()
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.KeyDown || evt.keyCode != KeyCode.Tab)
                return;
            if (CurrentIDList().m_FocusableControls.Contains(s_KeyboardControl))
                MoveKeyboardFocus(s_KeyboardControl, !evt.shift, false);
        }

        internal static void MoveNextAndScroll(bool forward)
        {
            int before = s_KeyboardControl;
            MoveKeyboardFocus(before, forward, true);
            Rect rect;
            if (s_KeyboardControl != before && s_ControlRects.TryGetValue(s_KeyboardControl, out rect) &&
                s_KeyboardScrollView != null)
                s_KeyboardScrollView.ScrollTo(rect);
        }

        internal static void BeginKeyboard()
        {
            s_ControlRects.Clear();
            s_KeyboardScrollView = null;
        }

        internal static bool DecodeKeyboardControl(FocusType focus)
        {
            return focus != FocusType.Plain && focus != FocusType.Passive;
        }

        // --- named controls ----------------------------------------------------------------------

        internal static void SetNextKeyboardFocusName(string name)
        {
            IDList.s_NextControlName = name;
        }

        internal static void MoveKeyboardFocus(string name)
        {
            IDList.NamedControl named = IDList.GetNamedControl(name);
            if (named != null && named.ID != s_KeyboardControl)
                named.MoveKeyboardFocusToThisControl();
        }

        internal static string GetNameOfFocusedControl()
        {
            if (s_KeyboardControl < 0)
                return "";
            return IDList.FindNameOfControl(s_KeyboardControl) ?? "";
        }

        // --- skins -------------------------------------------------------------------------------

        internal static GUISkin GetDefaultSkin()
        {
            return GetBuiltinSkin(s_SkinMode);
        }

        internal static GUISkin GetBuiltinSkin(int skin)
        {
            return Internal_LoadSkin(skin, typeof(GUISkin)) as GUISkin;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Object Internal_LoadSkin(int skinNo, Type type);

        // --- the GUI manager ---------------------------------------------------------------------

        public static bool mouseUsed { get { return GetMouseUsed(); } set { SetMouseUsed(value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetMouseUsed();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetMouseUsed(bool used);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardScriptInstanceID(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool CurrentScriptHasKeyboardFocus();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetKeyboardDirection();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardDirection(int direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetHasKeyboardControl(bool hasKeyboardControl);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern IDList GetInGameWindowsIDList();

        internal static int GetCurrentScriptInstanceID()
        {
            return s_CurrentScriptInstanceID;
        }

        // --- device services ---------------------------------------------------------------------

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // --- points and pivots -------------------------------------------------------------------

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint) + s_ScreenPointOffset;
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint) - s_ScreenPointOffset;
        }

        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector3 pivot = GUIClip.Unclip(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(pivot, Quaternion.Euler(0, 0, angle), Vector3.one) *
                         Matrix4x4.TRS(-pivot, Quaternion.identity, Vector3.one) * saved;
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            Vector3 pivot = GUIClip.Unclip(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(pivot, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                         Matrix4x4.TRS(-pivot, Quaternion.identity, Vector3.one) * saved;
        }
    }
}
