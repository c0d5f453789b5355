using System.Collections.Generic;
using VektuEngine;

namespace VektuDemo
{
    // The badge's mouse messages: logs each the first time it arrives.
    public class BadgeLogger : MonoBehaviour
    {
        readonly HashSet<string> m_Heard = new HashSet<string>();

        void Heard(string message)
        {
            if (m_Heard.Add(message))
                Debug.Log("Badge: " + message);
        }

        void OnMouseEnter() { Heard("OnMouseEnter"); }
        void OnMouseOver() { Heard("OnMouseOver"); }
        void OnMouseDown() { Heard("OnMouseDown"); }
        void OnMouseDrag() { Heard("OnMouseDrag"); }
        void OnMouseUpAsButton() { Heard("OnMouseUpAsButton"); }
        void OnMouseUp() { Heard("OnMouseUp"); }
        void OnMouseExit() { Heard("OnMouseExit"); }
    }
}
