using VektuEngine;

namespace VektuDemo
{
    // The last level's GUI probe: without automatic layout it sees every GUI event, and logs each
    // mouse down and up with its position in GUI pixels and its click count.
    public class TouchProbe : MonoBehaviour
    {
        void Awake()
        {
            useGUILayout = false;
        }

        void OnGUI()
        {
            Event evt = Event.current;
            if (evt.type != EventType.MouseDown && evt.type != EventType.MouseUp)
                return;
            Debug.Log("TouchProbe: " + evt.type + " at " + Mathf.RoundToInt(evt.mousePosition.x) + " " +
                      Mathf.RoundToInt(evt.mousePosition.y) + " clicks " + evt.clickCount);
        }
    }
}
