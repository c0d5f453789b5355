using System;

namespace VektuEngine
{
    // Where tools list a script among the components; the player keeps the text only.
    public sealed class AddComponentMenu : Attribute
    {
        string m_AddComponentMenu;

        public AddComponentMenu(string menuName)
        {
            m_AddComponentMenu = menuName;
        }

        public string componentMenu
        {
            get { return m_AddComponentMenu; }
        }
    }
}
