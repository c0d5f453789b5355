using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The GUI event of the running pass. Its fields are the native event record, byte for byte
    // after the object header, so the engine fills and reads it with a plain copy; the command
    // name is a native UTF-8 text the event owns. The type of the current event reads as Ignore
    // where a control must not act on it (a disabled GUI, a mouse press outside the clip).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        int m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        ushort m_Character;
        ushort m_KeyCode;
        IntPtr m_CommandName;

        static Event s_Current;
        static Dictionary<string, NamedKey> s_KeyDescriptions;

        public Event() {}

        public Event(Event other)
        {
            CopyInternal(other, this);
        }

        ~Event()
        {
            m_CommandName = ConvertStringToCString(m_CommandName, null);
        }

        public EventType rawType { get { return (EventType)m_Type; } }

        public EventType type
        {
            get
            {
                if (this != s_Current)
                    return rawType;
                EventType stored = rawType;
                if (!GUI.enabled)
                    return stored == EventType.Repaint || stored == EventType.Layout || stored == EventType.Used
                               ? stored
                               : EventType.Ignore;
                if (GUIClip.enabled)
                    return stored;
                return IsHiddenOutsideClip(m_Type) ? EventType.Ignore : stored;
            }
            set { m_Type = (int)value; }
        }

        public Vector2 mousePosition { get { return m_MousePosition; } set { m_MousePosition = value; } }
        public Vector2 delta { get { return m_Delta; } set { m_Delta = value; } }
        public int button { get { return m_Button; } set { m_Button = value; } }
        public EventModifiers modifiers { get { return (EventModifiers)m_Modifiers; } set { m_Modifiers = (int)value; } }
        public float pressure { get { return m_Pressure; } set { m_Pressure = value; } }
        public int clickCount { get { return m_ClickCount; } set { m_ClickCount = value; } }
        public char character { get { return (char)m_Character; } set { m_Character = value; } }
        public KeyCode keyCode { get { return (KeyCode)m_KeyCode; } set { m_KeyCode = (ushort)value; } }

        public string commandName
        {
            get { return ConvertCStringToString(m_CommandName); }
            set { m_CommandName = ConvertStringToCString(m_CommandName, value); }
        }

        public bool shift { get { return GetModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return GetModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return GetModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return GetModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool numeric { get { return GetModifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool capsLock { get { return GetModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool functionKey { get { return GetModifier(EventModifiers.FunctionKey); } }

        // A fixed ray, not derived from the pointer; setting it changes nothing.
        public Ray mouseRay
        {
            get { return new Ray(Vector3.up, Vector3.up); }
            set {}
        }

        public static Event current { get { return s_Current; } set { s_Current = value; } }

        public void Use()
        {
            m_Type = (int)EventType.Used;
        }

        public bool isKey
        {
            get
            {
                EventType filtered = type;
                return filtered == EventType.KeyDown || filtered == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                int filtered = (int)type;
                return filtered >= (int)EventType.MouseDown && filtered <= (int)EventType.MouseDrag;
            }
        }

        // A control holding the mouse (the hot control) keeps its mouse events, and the hot or the
        // keyboard control its key events, where every other control sees them as ignored.
        public EventType GetTypeForControl(int controlID)
        {
            if (GUIUtility.hotControl == 0)
                return type;
            switch (m_Type)
            {
            case 0:
            case 1:
            case 2:
            case 3:
                if (!GUI.enabled)
                    return EventType.Ignore;
                return GUIClip.enabled || controlID == GUIUtility.hotControl ? rawType : EventType.Ignore;
            case 4:
            case 5:
            case 6:
                if (!GUI.enabled)
                    return EventType.Ignore;
                return GUIClip.enabled || controlID == GUIUtility.hotControl || controlID == GUIUtility.keyboardControl
                           ? rawType
                           : EventType.Ignore;
            default:
                return rawType;
            }
        }

        // A key-down from a description: modifier prefixes ("#" shift, "%" command, "&" alt, "^"
        // control), then a key name, a single character, or a key code by name or number.
        public static Event KeyboardEvent(string key)
        {
            Event evt = new Event();
            evt.m_Type = (int)EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return evt;
            int start = 0;
            for (; start < key.Length; ++start)
            {
                EventModifiers prefix = PrefixModifier(key[start]);
                if (prefix == 0)
                    break;
                evt.m_Modifiers |= (int)prefix;
            }
            string rest = key.Substring(start).ToLowerInvariant();
            NamedKey named;
            if (KeyDescriptions().TryGetValue(rest, out named))
            {
                evt.m_KeyCode = named.keyCode;
                evt.m_Character = named.character;
                if (named.functionKey == FunctionKeyFlag.Set)
                    evt.SetModifier(EventModifiers.FunctionKey, true);
                else if (named.functionKey == FunctionKeyFlag.Clear)
                    evt.SetModifier(EventModifiers.FunctionKey, false);
                return evt;
            }
            if (rest.Length == 1)
            {
                evt.m_Character = rest[0];
                evt.m_KeyCode = rest[0];
                if (evt.m_Modifiers != 0)
                    evt.m_Character = 0;
                return evt;
            }
            int code;
            if (TryParseKeyCode(rest, out code))
                evt.m_KeyCode = (ushort)code;
            else
                Debug.LogError("Unable to find key name that matches '" + rest + "'");
            return evt;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = m_KeyCode;
            if (isMouse)
                hash = m_MousePosition.GetHashCode();
            return unchecked(hash * 37) | m_Modifiers;
        }

        // Two repaints, layouts or other non-input events are never equal.
        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKey)
                return m_KeyCode == other.m_KeyCode;
            if (isMouse)
                return m_MousePosition == other.m_MousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (m_Character == 0)
                    return String.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers,
                                         keyCode);
                return String.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type,
                                     (int)m_Character, modifiers, keyCode);
            }
            if (isMouse)
                return String.Format("Event: {0}   Position: {1} Modifiers: {2}", type, m_MousePosition, modifiers);
            return "Event: " + type;
        }

        static bool IsHiddenOutsideClip(int stored)
        {
            return stored == 0 || stored == 1 || stored == 9 || stored == 10;
        }

        bool GetModifier(EventModifiers bit)
        {
            return (m_Modifiers & (int)bit) != 0;
        }

        void SetModifier(EventModifiers bit, bool value)
        {
            if (value)
                m_Modifiers |= (int)bit;
            else
                m_Modifiers &= ~(int)bit;
        }

        static EventModifiers PrefixModifier(char prefix)
        {
            switch (prefix)
            {
            case '#': return EventModifiers.Shift;
            case '%': return EventModifiers.Command;
            case '&': return EventModifiers.Alt;
            case '^': return EventModifiers.Control;
            default: return 0;
            }
        }

        // A key code by member name (any case) or by a decimal number that fits the record's 16
        // bits; list forms, signs and spaces are refused.
        static bool TryParseKeyCode(string text, out int code)
        {
            code = 0;
            if (text.Length == 0)
                return false;
            bool digits = true;
            foreach (char c in text)
                digits &= c >= '0' && c <= '9';
            if (digits)
            {
                if (text.Length > 5 || int.Parse(text) > ushort.MaxValue)
                    return false;
                code = int.Parse(text);
                return true;
            }
            foreach (string name in Enum.GetNames(typeof(KeyCode)))
            {
                if (string.Equals(name, text, StringComparison.OrdinalIgnoreCase))
                {
                    code = (int)Enum.Parse(typeof(KeyCode), name);
                    return code >= 0 && code <= ushort.MaxValue;
                }
            }
            return false;
        }

        // What a named key sets: its key code and character, and whether it sets the function-key
        // flag, clears it (return and space) or leaves it.
        enum FunctionKeyFlag
        {
            Keep,
            Set,
            Clear,
        }

        struct NamedKey
        {
            public ushort keyCode;
            public ushort character;
            public FunctionKeyFlag functionKey;
        }

        static Dictionary<string, NamedKey> KeyDescriptions()
        {
            if (s_KeyDescriptions != null)
                return s_KeyDescriptions;
            Dictionary<string, NamedKey> keys = new Dictionary<string, NamedKey>();
            for (int digit = 0; digit <= 9; ++digit)
                AddKey(keys, "[" + digit + "]", KeyCode.Keypad0 + digit, (char)('0' + digit), FunctionKeyFlag.Keep);
            AddKey(keys, "[.]", KeyCode.KeypadPoint, '.', FunctionKeyFlag.Keep);
            AddKey(keys, "[/]", KeyCode.KeypadDivide, '/', FunctionKeyFlag.Keep);
            AddKey(keys, "[-]", KeyCode.KeypadMinus, '-', FunctionKeyFlag.Keep);
            AddKey(keys, "[+]", KeyCode.KeypadPlus, '+', FunctionKeyFlag.Keep);
            AddKey(keys, "[=]", KeyCode.Equals, '=', FunctionKeyFlag.Keep);
            AddKey(keys, "[equals]", KeyCode.Equals, '=', FunctionKeyFlag.Keep);
            AddKey(keys, "[enter]", KeyCode.Enter, '\n', FunctionKeyFlag.Keep);
            AddKey(keys, "up", KeyCode.Up, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "down", KeyCode.Down, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "left", KeyCode.Left, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "right", KeyCode.Right, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "insert", KeyCode.Insert, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "home", KeyCode.Home, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "end", KeyCode.End, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "pgup", KeyCode.PageUp, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "page up", KeyCode.PageUp, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "pgdown", KeyCode.PageDown, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "page down", KeyCode.PageDown, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "backspace", KeyCode.Backspace, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "delete", KeyCode.Delete, '\0', FunctionKeyFlag.Set);
            AddKey(keys, "tab", KeyCode.Tab, '\0', FunctionKeyFlag.Keep);
            for (int f = 1; f <= 15; ++f)
                AddKey(keys, "f" + f, KeyCode.F1 + (f - 1), '\0', FunctionKeyFlag.Set);
            AddKey(keys, "escape", KeyCode.Escape, '\0', FunctionKeyFlag.Keep);
            AddKey(keys, "return", KeyCode.Return, '\n', FunctionKeyFlag.Clear);
            AddKey(keys, "space", KeyCode.Space, ' ', FunctionKeyFlag.Clear);
            s_KeyDescriptions = keys;
            return keys;
        }

        static void AddKey(Dictionary<string, NamedKey> keys, string name, KeyCode code, char character,
                           FunctionKeyFlag functionKey)
        {
            NamedKey key;
            key.keyCode = (ushort)code;
            key.character = character;
            key.functionKey = functionKey;
            keys.Add(name, key);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr ConvertStringToCString(IntPtr previous, string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string ConvertCStringToString(IntPtr text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void CopyInternal(Event from, Event to);
    }
}
