using System;

namespace VektuEngine
{
    // One look of a control: its background image and text colour. A state that belongs to a style
    // refreshes the style's engine side whenever it changes.
    [Serializable]
    public sealed class GUIStyleState
    {
        [SerializeField] Texture2D m_Background;
        [SerializeField] Color m_TextColor = Color.black;
        [NonSerialized] internal GUIStyle m_SourceStyle;

        public Texture2D background { get { return m_Background; } set { m_Background = value; Changed(); } }
        public Color textColor { get { return m_TextColor; } set { m_TextColor = value; Changed(); } }

        public void CopyFrom(GUIStyleState other)
        {
            m_Background = other.m_Background;
            m_TextColor = other.m_TextColor;
            Changed();
        }

        void Changed()
        {
            if (m_SourceStyle != null)
                m_SourceStyle.Apply();
        }
    }
}
