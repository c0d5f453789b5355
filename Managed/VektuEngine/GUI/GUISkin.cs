using System;
using System.Collections;
using System.Collections.Generic;

namespace VektuEngine
{
    // The look of the GUI: twenty styles, one per kind of control, any number of custom styles, a
    // font and the text-editing settings. Styles are looked up by lower-case name in a table built
    // on demand and rebuilt whenever a slot changes; a later custom style wins over an earlier one
    // of the same name, and an unknown name gives the red-texted error style with a warning.
    [Serializable]
    public sealed class GUISkin : ScriptableObject, IEnumerable
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_TextField;
        [SerializeField] GUIStyle m_TextArea;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbar;
        [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_VerticalScrollbar;
        [SerializeField] GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] internal GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        [NonSerialized] Dictionary<string, GUIStyle> m_Styles;

        internal static GUISkin current;
        static GUIStyle s_Error;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                Apply();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Apply(); } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb; } set { m_HorizontalSliderThumb = value; Apply(); } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Apply(); } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb; } set { m_VerticalSliderThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbar { get { return m_HorizontalScrollbar; } set { m_HorizontalScrollbar = value; Apply(); } }
        public GUIStyle horizontalScrollbarThumb { get { return m_HorizontalScrollbarThumb; } set { m_HorizontalScrollbarThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_HorizontalScrollbarLeftButton; } set { m_HorizontalScrollbarLeftButton = value; Apply(); } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_HorizontalScrollbarRightButton; } set { m_HorizontalScrollbarRightButton = value; Apply(); } }
        public GUIStyle verticalScrollbar { get { return m_VerticalScrollbar; } set { m_VerticalScrollbar = value; Apply(); } }
        public GUIStyle verticalScrollbarThumb { get { return m_VerticalScrollbarThumb; } set { m_VerticalScrollbarThumb = value; Apply(); } }
        public GUIStyle verticalScrollbarUpButton { get { return m_VerticalScrollbarUpButton; } set { m_VerticalScrollbarUpButton = value; Apply(); } }
        public GUIStyle verticalScrollbarDownButton { get { return m_VerticalScrollbarDownButton; } set { m_VerticalScrollbarDownButton = value; Apply(); } }
        public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Apply(); } }
        public GUIStyle[] customStyles { get { return m_CustomStyles; } set { m_CustomStyles = value; Apply(); } }
        public GUISettings settings { get { return m_Settings; } }

        // The style unknown names give: red text, stretching in height.
        public static GUIStyle error
        {
            get
            {
                if (s_Error == null)
                    s_Error = new GUIStyle();
                return s_Error;
            }
        }

        internal void Apply()
        {
            BuildStyleCache();
        }

        void OnValidate()
        {
            m_Styles = null;
            BuildStyleCache();
        }

        void BuildStyleCache()
        {
            FillEmptySlots();
            m_Styles = new Dictionary<string, GUIStyle>();
            AddSlot("box", m_Box);
            AddSlot("button", m_Button);
            AddSlot("toggle", m_Toggle);
            AddSlot("label", m_Label);
            AddSlot("window", m_Window);
            AddSlot("textfield", m_TextField);
            AddSlot("textarea", m_TextArea);
            AddSlot("horizontalslider", m_HorizontalSlider);
            AddSlot("horizontalsliderthumb", m_HorizontalSliderThumb);
            AddSlot("verticalslider", m_VerticalSlider);
            AddSlot("verticalsliderthumb", m_VerticalSliderThumb);
            AddSlot("horizontalscrollbar", m_HorizontalScrollbar);
            AddSlot("horizontalscrollbarthumb", m_HorizontalScrollbarThumb);
            AddSlot("horizontalscrollbarleftbutton", m_HorizontalScrollbarLeftButton);
            AddSlot("horizontalscrollbarrightbutton", m_HorizontalScrollbarRightButton);
            AddSlot("verticalscrollbar", m_VerticalScrollbar);
            AddSlot("verticalscrollbarthumb", m_VerticalScrollbarThumb);
            AddSlot("verticalscrollbarupbutton", m_VerticalScrollbarUpButton);
            AddSlot("verticalscrollbardownbutton", m_VerticalScrollbarDownButton);
            AddSlot("scrollview", m_ScrollView);
            if (m_CustomStyles != null)
                foreach (GUIStyle style in m_CustomStyles)
                    if (style != null)
                        m_Styles[(style.name ?? "").ToLower()] = style;
            error.stretchHeight = true;
            error.normal.textColor = Color.red;
        }

        void FillEmptySlots()
        {
            m_Box = m_Box ?? new GUIStyle();
            m_Button = m_Button ?? new GUIStyle();
            m_Toggle = m_Toggle ?? new GUIStyle();
            m_Label = m_Label ?? new GUIStyle();
            m_Window = m_Window ?? new GUIStyle();
            m_TextField = m_TextField ?? new GUIStyle();
            m_TextArea = m_TextArea ?? new GUIStyle();
            m_HorizontalSlider = m_HorizontalSlider ?? new GUIStyle();
            m_HorizontalSliderThumb = m_HorizontalSliderThumb ?? new GUIStyle();
            m_VerticalSlider = m_VerticalSlider ?? new GUIStyle();
            m_VerticalSliderThumb = m_VerticalSliderThumb ?? new GUIStyle();
            m_HorizontalScrollbar = m_HorizontalScrollbar ?? new GUIStyle();
            m_HorizontalScrollbarThumb = m_HorizontalScrollbarThumb ?? new GUIStyle();
            m_HorizontalScrollbarLeftButton = m_HorizontalScrollbarLeftButton ?? new GUIStyle();
            m_HorizontalScrollbarRightButton = m_HorizontalScrollbarRightButton ?? new GUIStyle();
            m_VerticalScrollbar = m_VerticalScrollbar ?? new GUIStyle();
            m_VerticalScrollbarThumb = m_VerticalScrollbarThumb ?? new GUIStyle();
            m_VerticalScrollbarUpButton = m_VerticalScrollbarUpButton ?? new GUIStyle();
            m_VerticalScrollbarDownButton = m_VerticalScrollbarDownButton ?? new GUIStyle();
            m_ScrollView = m_ScrollView ?? new GUIStyle();
        }

        void AddSlot(string key, GUIStyle style)
        {
            m_Styles[key] = style;
            style.name = key;
        }

        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            GUIStyle style;
            return m_Styles.TryGetValue((styleName ?? "").ToLower(), out style) ? style : null;
        }

        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Event evt = Event.current;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                             (evt != null ? evt.type.ToString() : "outside OnGUI"));
            return error;
        }

        public void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
