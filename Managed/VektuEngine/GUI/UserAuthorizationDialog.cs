namespace VektuEngine
{
    // The modal window that answers a pending device authorization request. The authorization
    // manager adds it to a hidden game object while a request waits and destroys that object with
    // the answer; meanwhile the GUI manager sends GUI events to it alone.
    public sealed class UserAuthorizationDialog : MonoBehaviour
    {
        internal const string kIconResource = "Authorization/icon.png";
        internal const string kBoxResource = "Authorization/box.png";
        internal const string kButtonResource = "Authorization/button.png";
        internal const string kButtonHoverResource = "Authorization/button hover.png";
        internal const string kButtonPressedResource = "Authorization/button pressed.png";
        internal const string kWindowResource = "Authorization/window.png";
        internal const string kTitle = "Device access";
        internal const string kRequestText = "The application asks to use the camera or the microphone.";
        internal const string kDenyLabel = "Deny";
        internal const string kAlwaysAllowLabel = "Always allow";
        internal const string kAllowLabel = "Allow";
        internal const int kWidth = 385;
        internal const int kHeight = 155;
        const string kSkinClass = "GUISkin";
        const string kTopGroupStyle = "box";
        const string kScreenTooSmall =
            "The screen is too small for the authorization dialog; the request is denied.";

        static readonly Color kText = new Color(0.9f, 0.9f, 0.9f, 1);
        static readonly Color kDimBackground = new Color(0.9f, 0.9f, 0.9f, 0.7f);

        Texture2D m_Icon;
        Rect m_WindowRect;
        // Built on the first GUI pass and destroyed with the dialog, so an open dialog makes no
        // new engine object per pass.
        GUISkin m_Skin;

        public UserAuthorizationDialog() {}

        void Start()
        {
            m_Icon = Resources.GetBuiltinResource(typeof(Texture2D), kIconResource) as Texture2D;
            int width = Screen.width;
            int height = Screen.height;
            if (width < kWidth || height < kHeight)
            {
                Debug.LogError(kScreenTooSmall);
                Application.ReplyToUserAuthorizationRequest(false);
            }
            m_WindowRect = new Rect(width / 2 - 192, height / 2 - 77, kWidth, kHeight);
        }

        void OnGUI()
        {
            GUISkin previous = GUI.skin;
            if (m_Skin == null)
                m_Skin = MakeSkin();
            if (m_Skin != null)
                GUI.skin = m_Skin;
            m_WindowRect = GUI.Window(0, m_WindowRect, DoUserAuthorizationDialog, kTitle);
            GUI.skin = previous;
        }

        void OnDestroy()
        {
            if (m_Skin != null)
                DestroyImmediate(m_Skin);
        }

        void DoUserAuthorizationDialog(int windowID)
        {
            GUILayout.FlexibleSpace();
            GUI.backgroundColor = kDimBackground;
            GUILayout.BeginHorizontal(kTopGroupStyle);
            GUILayout.FlexibleSpace();
            GUILayout.BeginVertical();
            GUILayout.FlexibleSpace();
            GUILayout.Label(m_Icon);
            GUILayout.FlexibleSpace();
            GUILayout.EndVertical();
            GUILayout.FlexibleSpace();
            GUILayout.BeginVertical();
            GUILayout.FlexibleSpace();
            GUILayout.Label(kRequestText);
            GUILayout.FlexibleSpace();
            GUILayout.EndVertical();
            GUILayout.FlexibleSpace();
            GUILayout.EndHorizontal();

            GUILayout.FlexibleSpace();
            GUI.backgroundColor = Color.white;
            GUILayout.BeginHorizontal();
            if (GUILayout.Button(kDenyLabel))
                Application.ReplyToUserAuthorizationRequest(false);
            GUILayout.FlexibleSpace();
            if (GUILayout.Button(kAlwaysAllowLabel))
                Application.ReplyToUserAuthorizationRequest(true, true);
            GUILayout.Space(5);
            if (GUILayout.Button(kAllowLabel))
                Application.ReplyToUserAuthorizationRequest(true);
            GUILayout.EndHorizontal();
            GUILayout.FlexibleSpace();
        }

        static GUISkin MakeSkin()
        {
            GUISkin skin = ScriptableObject.CreateInstance(kSkinClass) as GUISkin;
            if (skin == null)
                return null;
            skin.box = MakeBox();
            skin.button = MakeButton();
            skin.label = MakeLabel();
            skin.window = MakeWindow();
            return skin;
        }

        static Texture2D Background(string name)
        {
            return Resources.GetBuiltinResource(typeof(Texture2D), name) as Texture2D;
        }

        static GUIStyle MakeBox()
        {
            GUIStyle box = new GUIStyle();
            box.name = "box";
            box.normal.background = Background(kBoxResource);
            box.normal.textColor = kText;
            box.padding = new RectOffset(6, 6, 4, 4);
            box.border = new RectOffset(6, 6, 6, 6);
            box.margin = new RectOffset(4, 4, 4, 4);
            return box;
        }

        static GUIStyle MakeButton()
        {
            GUIStyle button = new GUIStyle();
            button.name = "button";
            button.normal.background = Background(kButtonResource);
            button.normal.textColor = kText;
            button.hover.background = Background(kButtonHoverResource);
            button.hover.textColor = Color.white;
            button.active.background = Background(kButtonPressedResource);
            button.active.textColor = kText;
            button.border = new RectOffset(6, 6, 6, 6);
            button.padding = new RectOffset(8, 8, 4, 4);
            button.margin = new RectOffset(4, 4, 4, 4);
            return button;
        }

        static GUIStyle MakeLabel()
        {
            GUIStyle label = new GUIStyle();
            label.name = "label";
            label.normal.textColor = kText;
            label.padding = new RectOffset(6, 6, 4, 4);
            label.margin = new RectOffset(4, 4, 4, 4);
            label.alignment = TextAnchor.UpperLeft;
            return label;
        }

        static GUIStyle MakeWindow()
        {
            GUIStyle window = new GUIStyle();
            window.name = "window";
            window.normal.background = Background(kWindowResource);
            window.normal.textColor = Color.white;
            window.border = new RectOffset(8, 8, 18, 8);
            window.padding = new RectOffset(8, 8, 20, 5);
            window.alignment = TextAnchor.UpperCentre;
            window.contentOffset = new Vector2(0, -18);
            return window;
        }
    }
}
