using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The script GUI's class state (skin, tints, enabled and changed flags, depth, matrix, tooltips
    // and the control hints) and its simplest controls: labels, boxes, buttons, repeat buttons,
    // toggles and textures. Windows are in GUIWindows.cs, toolbars and selection grids in
    // GUIButtonGrid.cs, sliders and scrollbars in GUISliders.cs, groups and scroll views in
    // GUIScrollViews.cs.
    public partial class GUI
    {
        static GUISkin s_Skin;
        static Color s_Color = Color.white;
        static Color s_BackgroundColor = Color.white;
        static Color s_ContentColor = Color.white;
        static bool s_Enabled = true;
        static bool s_Changed;
        static string s_AssignedTooltip = "";
        static string s_MouseTooltip = "";
        static Rect s_TooltipRect;

        // Tooltip of the last hovered label; cleared at the start of every OnGUI call.
        internal static string lastHoverTooltip = "";

        // The hints control IDs are asked with, one fixed value per kind of control.
        static readonly int s_BoxHint = "Box".GetHashCode();
        static readonly int s_ButtonHint = "Button".GetHashCode();
        static readonly int s_RepeatButtonHint = "repeatButton".GetHashCode();
        static readonly int s_ToggleHint = "Toggle".GetHashCode();
        internal static readonly int buttonGridHint = "ButtonGrid".GetHashCode();
        internal static readonly int sliderHint = "Slider".GetHashCode();
        internal static readonly int beginGroupHint = "BeginGroup".GetHashCode();
        internal static readonly int scrollViewHint = "scrollView".GetHashCode();

        // Null, or a destroyed skin, selects the default skin; only inside OnGUI.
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
                if (value == null)
                    value = GUIUtility.GetDefaultSkin();
                s_Skin = value;
                if (value != null)
                    value.MakeCurrent();
            }
        }

        public static Color color { get { return s_Color; } set { s_Color = value; UpdateColors(); } }
        public static Color backgroundColor { get { return s_BackgroundColor; } set { s_BackgroundColor = value; UpdateColors(); } }
        public static Color contentColor { get { return s_ContentColor; } set { s_ContentColor = value; UpdateColors(); } }

        public static bool enabled
        {
            get { return s_Enabled; }
            set
            {
                s_Enabled = value;
                Internal_SetEnabled(value);
            }
        }

        public static bool changed { get { return s_Changed; } set { s_Changed = value; } }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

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

        // The hovered label's tooltip wins over one a script assigned, which wins over the label
        // hovered last.
        public static string tooltip
        {
            get
            {
                if (s_MouseTooltip.Length != 0)
                    return s_MouseTooltip;
                return s_AssignedTooltip.Length != 0 ? s_AssignedTooltip : lastHoverTooltip;
            }
            set
            {
                string text = value ?? "";
                s_AssignedTooltip = lastHoverTooltip = s_MouseTooltip = text;
            }
        }

        protected static string mouseTooltip { get { return s_MouseTooltip; } }
        protected static Rect tooltipRect { get { return s_TooltipRect; } set { s_TooltipRect = value; } }

        internal static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();

        // The tints and the enabled flag of one OnGUI call start afresh; the last hovered label's
        // tooltip stays until the next call.
        internal static void ResetSettings()
        {
            s_Color = s_BackgroundColor = s_ContentColor = Color.white;
            enabled = true;
            s_AssignedTooltip = s_MouseTooltip = "";
            UpdateColors();
        }

        static void UpdateColors()
        {
            Internal_UpdateColors(s_Color, s_BackgroundColor, s_ContentColor);
        }

        static void Internal_UpdateColors(Color color, Color backgroundColor, Color contentColor)
        {
            INTERNAL_CALL_Internal_UpdateColors(ref color, ref backgroundColor, ref contentColor);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor,
                                                               ref Color contentColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetEnabled(bool enabled);

        // --- labels, boxes, buttons, toggles and textures ----------------------------------------

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), s_Skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), s_Skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, s_Skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        // Draws in the repaint pass only, where a tooltip under the pointer becomes the mouse tooltip.
        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            Event evt = Event.current;
            if (evt.type != EventType.Repaint)
                return;
            style.Draw(position, content, false, false, false, false);
            string tip = content.tooltip;
            if (string.IsNullOrEmpty(tip) || !position.Contains(evt.mousePosition) ||
                !GUIClip.visibleRect.Contains(evt.mousePosition))
                return;
            s_MouseTooltip = lastHoverTooltip = tip;
            Vector2 corner = GUIUtility.GUIToScreenPoint(new Vector2(position.x, position.y));
            s_TooltipRect = new Rect(corner.x, corner.y, position.width, position.height);
        }

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), s_Skin.box); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), s_Skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, s_Skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHint, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), s_Skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), s_Skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, s_Skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Temp(image), style); }

        // True on the release over the button of a press that began over it.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ButtonHint, FocusType.Plain, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeHotOnPress(evt, position, id);
                return false;
            case EventType.MouseUp:
                return ReleaseHot(evt, position, id);
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return false;
            default:
                return false;
            }
        }

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Temp(text), s_Skin.button, FocusType.Plain); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Temp(image), s_Skin.button, FocusType.Plain); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, s_Skin.button, FocusType.Plain); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Plain); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(image), style, FocusType.Plain); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Plain); }

        // True in every repaint while held over itself, and on the release over itself.
        internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHint, focusType, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeHotOnPress(evt, position, id);
                return false;
            case EventType.MouseUp:
                return ReleaseHot(evt, position, id);
            case EventType.Repaint:
                style.Draw(position, content, id);
                return GUIUtility.hotControl == id && position.Contains(evt.mousePosition);
            default:
                return false;
            }
        }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Temp(image), s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            return DoToggle(position, GUIUtility.GetControlID(s_ToggleHint, FocusType.Plain, position), value, content,
                            style);
        }

        // The inverted value, with GUI.changed set, on a release inside of a press that began inside.
        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakeHotOnPress(evt, position, id);
                return value;
            case EventType.MouseUp:
                if (!ReleaseHot(evt, position, id))
                    return value;
                s_Changed = true;
                return !value;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                return value;
            case EventType.Repaint:
                style.Draw(position, content, id, value);
                return value;
            default:
                return value;
            }
        }

        // A press inside makes the control hot and is used.
        static void TakeHotOnPress(Event evt, Rect position, int id)
        {
            if (!position.Contains(evt.mousePosition))
                return;
            GUIUtility.hotControl = id;
            evt.Use();
        }

        // The release of the hot control frees it and is used; true when it happened inside.
        static bool ReleaseHot(Event evt, Rect position, int id)
        {
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            evt.Use();
            return position.Contains(evt.mousePosition);
        }

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode) { DrawTexture(position, image, scaleMode, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend) { DrawTexture(position, image, scaleMode, alphaBlend, 0); }

        // Only in a repaint. An image or rectangle of no height has no aspect and draws nothing.
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (imageAspect == 0)
                imageAspect = (float)image.width / (float)image.height;
            float destAspect = position.width / position.height;
            if (float.IsNaN(imageAspect) || float.IsInfinity(imageAspect) || float.IsNaN(destAspect) ||
                float.IsInfinity(destAspect))
                return;
            Rect screenRect;
            Rect sourceRect;
            if (!FitTexture(position, scaleMode, imageAspect, destAspect, out screenRect, out sourceRect))
                return;
            DrawTextureRecord(screenRect, image, sourceRect, alphaBlend);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type == EventType.Repaint)
                DrawTextureRecord(position, image, texCoords, alphaBlend);
        }

        // Where the image goes and which part of it shows, by scale mode; false for an unknown mode.
        internal static bool FitTexture(Rect position, ScaleMode scaleMode, float imageAspect, float destAspect,
                                        out Rect screenRect, out Rect sourceRect)
        {
            screenRect = position;
            sourceRect = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                return true;
            case ScaleMode.ScaleAndCrop:
                if (imageAspect < destAspect)
                {
                    float s = imageAspect / destAspect;
                    sourceRect = new Rect(0, (1 - s) * 0.5f, 1, s);
                }
                else
                {
                    float s = destAspect / imageAspect;
                    sourceRect = new Rect(0.5f - s * 0.5f, 0, s, 1);
                }
                return true;
            case ScaleMode.ScaleToFit:
                if (imageAspect < destAspect)
                {
                    float s = imageAspect / destAspect;
                    screenRect = new Rect(position.x + position.width * (1 - s) * 0.5f, position.y, s * position.width,
                                          position.height);
                }
                else
                {
                    float s = destAspect / imageAspect;
                    screenRect = new Rect(position.x, position.y + position.height * (1 - s) * 0.5f, position.width,
                                          s * position.height);
                }
                return true;
            default:
                return false;
            }
        }

        static void DrawTextureRecord(Rect screenRect, Texture image, Rect sourceRect, bool alphaBlend)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = screenRect;
            arguments.texture = image;
            arguments.sourceRect = sourceRect;
            arguments.color = s_Color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(ref arguments);
        }
    }
}
