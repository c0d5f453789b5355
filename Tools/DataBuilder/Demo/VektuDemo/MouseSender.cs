using VektuEngine;

namespace VektuDemo
{
    // Sends the mouse messages to what lies under the simulated mouse, once a frame.
    public class MouseSender : MonoBehaviour
    {
        void Update()
        {
            SendMouseEvents.DoSendMouseEvents();
        }
    }
}
