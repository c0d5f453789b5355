using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The first level's probe of the physics scene: one ray from above the origin straight down,
    // logged with what it hit and how far away.
    public class Prober : MonoBehaviour
    {
        void Start()
        {
            RaycastHit hit;
            if (Physics.Raycast(new Vector3(0.0f, 1.0f, 0.0f), Vector3.down, out hit))
                Debug.Log("Prober: ray down hit " + hit.collider.gameObject.name + " at " +
                          hit.distance.ToString("F2", CultureInfo.InvariantCulture));
            else
                Debug.Log("Prober: ray down hit nothing");
        }
    }
}
