using VektuEngine;

namespace VektuBench.GUI
{
    // A small OnGUI: reads the current event, counts the presses and keeps the pointer.
    public class DispatchedBehaviour : MonoBehaviour
    {
        public int presses;
        public Vector2 pointer;

        void OnGUI()
        {
            Event current = Event.current;
            if (current.type == EventType.MouseDown)
                ++presses;
            pointer = current.mousePosition;
        }
    }
}
