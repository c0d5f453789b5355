using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The look of a control (eight states, four offsets, font, alignment, wrapping, clipping, image
    // position, offsets and fixed sizes) with its engine side: a native style record made with the
    // style, refreshed on every change and drawn and measured by the engine. States and offsets
    // handed to the setters are copied; the style's own ones stay attached to it for life.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        [NonSerialized] internal IntPtr m_Ptr;
        [SerializeField] string m_Name = "";
        [SerializeField] GUIStyleState m_Normal;
        [SerializeField] GUIStyleState m_Hover;
        [SerializeField] GUIStyleState m_Active;
        [SerializeField] GUIStyleState m_Focused;
        [SerializeField] GUIStyleState m_OnNormal;
        [SerializeField] GUIStyleState m_OnHover;
        [SerializeField] GUIStyleState m_OnActive;
        [SerializeField] GUIStyleState m_OnFocused;
        [SerializeField] RectOffset m_Border;
        [SerializeField] RectOffset m_Padding;
        [SerializeField] RectOffset m_Margin;
        [SerializeField] RectOffset m_Overflow;
        [SerializeField] Font m_Font;
        [SerializeField] ImagePosition m_ImagePosition;
        [SerializeField] TextAnchor m_Alignment;
        [SerializeField] bool m_WordWrap;
        [SerializeField] int m_Clipping = 1;
        [SerializeField] Vector2 m_ContentOffset;
        [SerializeField] Vector2 m_ClipOffset;
        [SerializeField] float m_FixedWidth;
        [SerializeField] float m_FixedHeight;
        [SerializeField] int m_FontSize;
        [SerializeField] FontStyle m_FontStyle;
        [SerializeField] bool m_StretchWidth = true;
        [SerializeField] bool m_StretchHeight;

        static GUIStyle s_None;
        internal static bool drawKeyboardFocus = true;

        public GUIStyle()
        {
            MakeParts();
            Init();
            GrabChildrenObjects();
            Apply();
        }

        public GUIStyle(GUIStyle other)
        {
            MakeParts();
            Init();
            normal = other.normal;
            hover = other.hover;
            active = other.active;
            focused = other.focused;
            onNormal = other.onNormal;
            onHover = other.onHover;
            onActive = other.onActive;
            onFocused = other.onFocused;
            border = other.border;
            padding = other.padding;
            overflow = other.overflow;
            margin = other.margin;
            m_Font = other.m_Font;
            m_ImagePosition = other.m_ImagePosition;
            m_Alignment = other.m_Alignment;
            m_WordWrap = other.m_WordWrap;
            m_Clipping = other.m_Clipping;
            m_ContentOffset = other.m_ContentOffset;
            m_ClipOffset = other.m_ClipOffset;
            m_FixedWidth = other.m_FixedWidth;
            m_FixedHeight = other.m_FixedHeight;
            m_FontSize = other.m_FontSize;
            m_FontStyle = other.m_FontStyle;
            m_StretchWidth = other.m_StretchWidth;
            m_StretchHeight = other.m_StretchHeight;
            m_Name = other.m_Name;
            GrabChildrenObjects();
            Apply();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public string name { get { return m_Name; } set { m_Name = value; } }
        public GUIStyleState normal { get { EnsureParts(); return m_Normal; } set { EnsureParts(); m_Normal.CopyFrom(value); } }
        public GUIStyleState hover { get { EnsureParts(); return m_Hover; } set { EnsureParts(); m_Hover.CopyFrom(value); } }
        public GUIStyleState active { get { EnsureParts(); return m_Active; } set { EnsureParts(); m_Active.CopyFrom(value); } }
        public GUIStyleState focused { get { EnsureParts(); return m_Focused; } set { EnsureParts(); m_Focused.CopyFrom(value); } }
        public GUIStyleState onNormal { get { EnsureParts(); return m_OnNormal; } set { EnsureParts(); m_OnNormal.CopyFrom(value); } }
        public GUIStyleState onHover { get { EnsureParts(); return m_OnHover; } set { EnsureParts(); m_OnHover.CopyFrom(value); } }
        public GUIStyleState onActive { get { EnsureParts(); return m_OnActive; } set { EnsureParts(); m_OnActive.CopyFrom(value); } }
        public GUIStyleState onFocused { get { EnsureParts(); return m_OnFocused; } set { EnsureParts(); m_OnFocused.CopyFrom(value); } }
        public RectOffset border { get { EnsureParts(); return m_Border; } set { EnsureParts(); m_Border.CopyFrom(value); } }
        public RectOffset padding { get { EnsureParts(); return m_Padding; } set { EnsureParts(); m_Padding.CopyFrom(value); } }
        public RectOffset margin { get { EnsureParts(); return m_Margin; } set { EnsureParts(); m_Margin.CopyFrom(value); } }

        // The margin as the getter returns it, for the layout, which reads it for every control it
        // records: a margin attached to this style was attached by a completed EnsureParts or the
        // constructor, and the getter would return that same object without making anything.
        internal RectOffset layoutMargin
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get { return m_Margin != null && ReferenceEquals(m_Margin.m_SourceStyle, this) ? m_Margin : margin; }
        }
        public RectOffset overflow { get { EnsureParts(); return m_Overflow; } set { EnsureParts(); m_Overflow.CopyFrom(value); } }
        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public ImagePosition imagePosition { get { return m_ImagePosition; } set { m_ImagePosition = value; Apply(); } }
        public TextAnchor alignment { get { return m_Alignment; } set { m_Alignment = value; Apply(); } }
        public bool wordWrap { get { return m_WordWrap; } set { m_WordWrap = value; Apply(); } }
        public int clipping { get { return m_Clipping; } set { m_Clipping = value; Apply(); } }
        public Vector2 contentOffset { get { return m_ContentOffset; } set { m_ContentOffset = value; Apply(); } }
        public Vector2 clipOffset { get { return m_ClipOffset; } set { m_ClipOffset = value; Apply(); } }
        internal Vector2 Internal_clipOffset { get { return m_ClipOffset; } set { m_ClipOffset = value; Apply(); } }
        public float fixedWidth { get { return m_FixedWidth; } set { m_FixedWidth = value; Apply(); } }
        public float fixedHeight { get { return m_FixedHeight; } set { m_FixedHeight = value; Apply(); } }
        public int fontSize { get { return m_FontSize; } set { m_FontSize = value; Apply(); } }
        public FontStyle fontStyle { get { return m_FontStyle; } set { m_FontStyle = value; Apply(); } }
        public bool stretchWidth { get { return m_StretchWidth; } set { m_StretchWidth = value; Apply(); } }
        public bool stretchHeight { get { return m_StretchHeight; } set { m_StretchHeight = value; Apply(); } }

        public bool isHeightDependantOnWidth
        {
            get { return m_FixedHeight == 0 && m_WordWrap && m_ImagePosition != ImagePosition.ImageOnly; }
        }

        // The native line height, rounded to a whole pixel.
        public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); } }

        // Copies every field but the name and the stretch flags into the native record.
        internal void Apply()
        {
            EnsureParts();
            Internal_ApplyToCache(this);
        }

        // A style read from a file may come without its constructor, or with states and offsets
        // missing: the record and the missing parts are made, and the parts attached, first.
        void EnsureParts()
        {
            if (m_Ptr != IntPtr.Zero && m_Normal != null && m_Normal.m_SourceStyle == this && m_Hover != null &&
                m_Active != null && m_Focused != null && m_OnNormal != null && m_OnHover != null &&
                m_OnActive != null && m_OnFocused != null && m_Border != null && m_Padding != null &&
                m_Margin != null && m_Overflow != null)
                return;
            MakeMissingParts();
            if (m_Ptr == IntPtr.Zero)
                Init();
            GrabChildrenObjects();
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(position, null, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(position, text, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(position, null, image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on,
                         bool hasKeyboardFocus)
        {
            Internal_Draw(position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        // On a touch screen a control is hovered only while a finger is down over it.
        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            Event e = Event.current;
            bool over = position.Contains(e.mousePosition) && Internal_AnyTouchesOnScreen();
            int hot = GUIUtility.hotControl;
            bool hover = over && GUIClip.enabled && (hot == controlID || hot == 0);
            if (over && GUIClip.enabled)
                GUIUtility.mouseUsed = true;
            bool isActive = hot == controlID && GUI.enabled && over;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && GUI.enabled && drawKeyboardFocus;
            Internal_Draw(position, content.text, content.image, hover, isActive, on, hasKeyboardFocus);
        }

        // Only in the repaint pass; the cursor blinks with the current skin's settings.
        public void DrawCursor(Rect position, GUIContent content, int controlID, int cursorIndex)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            Apply();
            Color color = CursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, cursorIndex, ref color);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter, bool drawSelectionAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.image = content.image;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor();
            arguments.selectionColor = CurrentSettings().selectionColor;
            bool isHover = position.Contains(Event.current.mousePosition);
            bool isActive = GUIUtility.hotControl == controlID;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && drawKeyboardFocus;
            Internal_DrawWithTextSelection(ref arguments, content.text, isHover, isActive, false, hasKeyboardFocus,
                                           drawSelectionAsComposition);
        }

        // The cursor shows for the first half of each blink cycle, which every press and key
        // restarts, and always when the cycle has no length.
        internal static Color CursorColor()
        {
            GUISettings settings = CurrentSettings();
            float speed = settings.cursorFlashSpeed;
            if (speed == 0)
                return settings.cursorColor;
            double elapsed = (double)Time.realtimeSinceStartup - Internal_GetCursorFlashOffset();
            double t = (elapsed % speed) / speed;
            return t < 0.5 ? settings.cursorColor : new Color(0, 0, 0, 0);
        }

        static GUISettings s_DefaultSettings;

        static GUISettings CurrentSettings()
        {
            if (GUISkin.current != null)
                return GUISkin.current.settings;
            if (s_DefaultSettings == null)
                s_DefaultSettings = new GUISettings();
            return s_DefaultSettings;
        }

        // A style of the current skin by name; without a current skin, the error style, with an error.
        public static implicit operator GUIStyle(string str)
        {
            if (GUISkin.current == null)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin. Most likely you need to move " +
                               "your GUIStyle initialization code to OnGUI");
                return GUISkin.error;
            }
            return GUISkin.current.GetStyle(str);
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Apply();
            Vector2 pixel;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image,
                                                          cursorStringIndex, out pixel);
            return pixel;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            Apply();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image,
                                                               ref cursorPixelPosition);
        }

        // The size of a control around content of this size: padded, rounded up, or the fixed size.
        public Vector2 CalcScreenSize(Vector2 contentSize)
        {
            return new Vector2(
                m_FixedWidth != 0 ? m_FixedWidth : Mathf.Ceil(contentSize.x + m_Padding.left + m_Padding.right),
                m_FixedHeight != 0 ? m_FixedHeight : Mathf.Ceil(contentSize.y + m_Padding.top + m_Padding.bottom));
        }

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", m_Name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        void MakeParts()
        {
            m_Normal = new GUIStyleState();
            m_Hover = new GUIStyleState();
            m_Active = new GUIStyleState();
            m_Focused = new GUIStyleState();
            m_OnNormal = new GUIStyleState();
            m_OnHover = new GUIStyleState();
            m_OnActive = new GUIStyleState();
            m_OnFocused = new GUIStyleState();
            m_Border = new RectOffset();
            m_Padding = new RectOffset();
            m_Margin = new RectOffset();
            m_Overflow = new RectOffset();
        }

        void MakeMissingParts()
        {
            m_Normal = m_Normal ?? new GUIStyleState();
            m_Hover = m_Hover ?? new GUIStyleState();
            m_Active = m_Active ?? new GUIStyleState();
            m_Focused = m_Focused ?? new GUIStyleState();
            m_OnNormal = m_OnNormal ?? new GUIStyleState();
            m_OnHover = m_OnHover ?? new GUIStyleState();
            m_OnActive = m_OnActive ?? new GUIStyleState();
            m_OnFocused = m_OnFocused ?? new GUIStyleState();
            m_Border = m_Border ?? new RectOffset();
            m_Padding = m_Padding ?? new RectOffset();
            m_Margin = m_Margin ?? new RectOffset();
            m_Overflow = m_Overflow ?? new RectOffset();
            m_Name = m_Name ?? "";
        }

        void GrabChildrenObjects()
        {
            m_Normal.m_SourceStyle = m_Hover.m_SourceStyle = m_Active.m_SourceStyle = m_Focused.m_SourceStyle = this;
            m_OnNormal.m_SourceStyle = m_OnHover.m_SourceStyle = m_OnActive.m_SourceStyle = this;
            m_OnFocused.m_SourceStyle = this;
            m_Border.m_SourceStyle = m_Padding.m_SourceStyle = m_Margin.m_SourceStyle = this;
            m_Overflow.m_SourceStyle = this;
        }

        void Internal_Draw(Rect position, string text, Texture image, bool isHover, bool isActive, bool on,
                           bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.image = image;
            arguments.target = m_Ptr;
            arguments.position = position;
            Internal_Draw(ref arguments, text, isHover, isActive, on, hasKeyboardFocus);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ApplyToCache(GUIStyle style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(ref Internal_DrawArguments arguments, string text, bool isHover,
                                         bool isActive, bool on, bool hasKeyboardFocus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments,
                                                          string text, bool isHover, bool isActive, bool on,
                                                          bool hasKeyboardFocus, bool drawSelectionAsComposition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, string text,
                                                             Texture image, int cursorIndex, ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, string text, Texture image, out Vector2 size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, string text, Texture image, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image, out float minWidth,
                                                    out float maxWidth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, string text,
                                                                         Texture image, int cursorStringIndex,
                                                                         out Vector2 pixel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, string text,
                                                                      Texture image, ref Vector2 cursorPixelPosition);

        // The GUI manager's cursor flash time, where every press and key restarts the cursor's blink.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_AnyTouchesOnScreen();
    }

    // The record Internal_DrawWithTextSelection packs; the engine reads it in this field order.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Texture image;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
    }

    // The record Internal_Draw packs; the engine reads it in this field order.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public Texture image;
        public IntPtr target;
        public Rect position;
    }
}
