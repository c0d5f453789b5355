using VektuEngine;

namespace VektuDemo
{
    // The first level's way into the demo: with a role it goes straight to the network level.
    public class NetDemoEntry : MonoBehaviour
    {
        void Awake()
        {
            if (NetDemoSettings.role.Length > 0)
                Application.LoadLevel("Network");
        }
    }
}
