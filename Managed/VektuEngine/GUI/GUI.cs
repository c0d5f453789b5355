namespace VektuEngine
{
    // The script GUI's class state. Only what the OnGUI frame needs stands here; the skins, tints,
    // tooltips, depth and the controls land with the styles and controls, scroll views and windows.
    public class GUI
    {
        static GUISkin s_Skin;
        static bool s_Enabled = true;
        static bool s_Changed;

        // Tooltip of the last hovered label; cleared at the start of every OnGUI call.
        internal static string lastHoverTooltip = "";

        // Seam: no skin is made current yet; a null skin stands for the default one.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                s_Skin = value;
            }
        }

        // Seam: native drawing does not hear of the flag yet.
        public static bool enabled { get { return s_Enabled; } set { s_Enabled = value; } }
        public static bool changed { get { return s_Changed; } set { s_Changed = value; } }

        // The transform of the whole GUI; setting it rewrites the current event's mouse position.
        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set
            {
                Event evt = Event.current;
                GUIClip.SetMatrix(evt, evt != null ? evt.type : EventType.Ignore, value);
            }
        }

        // Seam: resets what the OnGUI frame owns, the enabled flag.
        internal static void ResetSettings()
        {
            enabled = true;
        }

        // Seam: no scroll view opens one until scroll views land.
        internal static ScrollViewState GetTopScrollView()
        {
            return null;
        }

        // Seam: windows land later, and none is drawn at the end of an OnGUI call until then.
        internal static void DoEndWindows(IDList idList) {}

        // Seam: windows land later, and no window takes the focus until then.
        public static void FocusWindow(int windowID)
        {
            GUIUtility.CheckOnGUI();
        }
    }
}
