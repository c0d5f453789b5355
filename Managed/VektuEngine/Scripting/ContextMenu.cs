using System;

namespace VektuEngine
{
    // A script method that tools offer in the component's context menu; the player keeps the
    // text only.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class ContextMenu : Attribute
    {
        string m_ItemName;

        public ContextMenu(string name)
        {
            m_ItemName = name;
        }

        public string menuItem
        {
            get { return m_ItemName; }
        }
    }
}
