using VektuEngine;

namespace VektuDemo
{
    // A networked drone: its view streams the drone's transform to the others at every update.
    public class Drone : MonoBehaviour
    {
        void Awake()
        {
            ParleyView view = GetComponent<ParleyView>();
            view.observedComponent = transform;
            view.syncMode = ViewSyncMode.Unreliable;
        }
    }
}
