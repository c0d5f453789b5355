namespace VektuEngine
{
    // Text fields, text areas and password fields, edited through the on-screen keyboard: a press
    // opens the keyboard with the field's text, every repaint copies the keyboard's text in, and
    // the keyboard's done lets the field go and marks the GUI changed. Each field keeps a
    // TextEditor as its control's state object.
    public partial class GUI
    {
        static int s_HotTextField = -1;

        // The field that opened the keyboard last; -1 none.
        internal static int hotTextField { get { return s_HotTextField; } set { s_HotTextField = value; } }

        public static string TextField(Rect position, string text) { return DoTextFieldForm(position, text, false, -1, s_Skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return DoTextFieldForm(position, text, false, maxLength, s_Skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return DoTextFieldForm(position, text, false, -1, style); }
        // Multi-line, unlike the other forms: scripts written for it rely on it.
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldForm(position, text, true, maxLength, style); }

        public static string TextArea(Rect position, string text) { return DoTextFieldForm(position, text, true, -1, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return DoTextFieldForm(position, text, true, maxLength, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return DoTextFieldForm(position, text, true, -1, style); }
        // Single-line, unlike the other forms: scripts written for them rely on it.
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldForm(position, text, false, maxLength, style); }

        public static string TextArea(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent temp = GUIContent.Temp(content.text, content.image);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, temp, false, maxLength, style);
            return temp.text;
        }

        static string DoTextFieldForm(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            GUIContent temp = GUIContent.Temp(text);
            int id = GUIUtility.GetControlID(FocusType.Keyboard, position);
            DoTextField(position, id, temp, multiline, maxLength, style);
            return temp.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar) { return PasswordField(position, password, maskChar, -1, s_Skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength) { return PasswordField(position, password, maskChar, maxLength, s_Skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style) { return PasswordField(position, password, maskChar, -1, style); }

        // Opens the keyboard with the clear password and the secure flag, draws only mask
        // characters, and returns the typed password in the pass that finishes it.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength,
                                           GUIStyle style)
        {
            GUIContent temp = GUIContent.Temp(PasswordFieldGetStrToShow(password, maskChar));
            bool oldChanged = s_Changed;
            s_Changed = false;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            DoTextField(position, id, temp, false, maxLength, style, password ?? "", maskChar);
            if (s_Changed)
                password = temp.text;
            s_Changed = s_Changed || oldChanged;
            return password;
        }

        // Masked in the passes that draw or take a press, clear in the others.
        internal static string PasswordFieldGetStrToShow(string password, char mask)
        {
            string shown = password ?? "";
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(mask, shown.Length);
            return shown;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style)
        {
            DoTextField(position, id, content, multiline, maxLength, style, null);
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style, string secureText)
        {
            DoTextField(position, id, content, multiline, maxLength, style, secureText, '*');
        }

        // A secure field draws the keyboard's text masked: only its caller sees the clear text.
        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style, string secureText, char maskChar)
        {
            content.text = CutToMaxLength(content.text, maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampPos();
            Event evt = Event.current;
            switch (evt.type)
            {
            case EventType.MouseDown:
                if (position.Contains(evt.mousePosition))
                    PressTextField(evt, id, editor, content, multiline, secureText);
                break;
            case EventType.MouseUp:
                // The press took the hot control; letting it go keeps hover and window drags alive.
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                }
                break;
            case EventType.Repaint:
                if (editor.keyboardOnScreen != null)
                {
                    content.text = CutToMaxLength(editor.keyboardOnScreen.text, maxLength);
                    if (editor.keyboardOnScreen.done)
                    {
                        editor.keyboardOnScreen = null;
                        s_Changed = true;
                    }
                }
                if (secureText != null)
                    style.Draw(position, MaskedContent(content.text, maskChar), id, false);
                else
                    style.Draw(position, content, id, false);
                break;
            }
        }

        // The device has one keyboard: opening it for this field takes it from the field that had
        // it, which stops following it.
        static void PressTextField(Event evt, int id, TextEditor editor, GUIContent content, bool multiline,
                                   string secureText)
        {
            GUIUtility.hotControl = id;
            if (s_HotTextField != -1 && s_HotTextField != id)
            {
                TextEditor previous =
                    GUIUtility.QueryStateObject(typeof(TextEditor), s_HotTextField) as TextEditor;
                if (previous != null)
                    previous.keyboardOnScreen = null;
            }
            s_HotTextField = id;
            if (GUIUtility.keyboardControl != id)
                GUIUtility.keyboardControl = id;
            editor.keyboardOnScreen = TouchScreenKeyboard.Open(secureText ?? content.text ?? "",
                                                               TouchScreenKeyboardType.Default, true, multiline,
                                                               secureText != null);
            evt.Use();
        }

        static readonly GUIContent s_MaskedContent = new GUIContent();

        static GUIContent MaskedContent(string text, char maskChar)
        {
            s_MaskedContent.text = new string(maskChar, text == null ? 0 : text.Length);
            return s_MaskedContent;
        }

        // Below 0 there is no limit.
        static string CutToMaxLength(string text, int maxLength)
        {
            if (maxLength >= 0 && text != null && text.Length > maxLength)
                return text.Substring(0, maxLength);
            return text;
        }
    }
}
