using VektuEngine;

namespace VektuDemo
{
    // Logs when its renderer comes into and goes out of the cameras' sight.
    public class SightLogger : MonoBehaviour
    {
        void OnBecameVisible()
        {
            Debug.Log("SightLogger: " + name + " visible");
        }

        void OnBecameInvisible()
        {
            Debug.Log("SightLogger: " + name + " invisible");
        }
    }
}
