using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Loads the crate prefab from the resources and sets two copies of it down on the platform,
    // one to each side, reporting the speed the copies' spinners took from the prefab.
    public class Spawner : MonoBehaviour
    {
        const string kPrefabPath = "Props/Crate";
        const int kCopies = 2;

        void Start()
        {
            GameObject prefab = Resources.Load(kPrefabPath) as GameObject;
            if (prefab == null)
            {
                Debug.Log("Spawner: no resource " + kPrefabPath);
                return;
            }
            int made = 0;
            float speed = 0.0f;
            for (int i = 0; i < kCopies; ++i)
            {
                Vector3 position = new Vector3(-2.0f + 4.0f * i, 0.0f, 3.0f);
                GameObject copy = Instantiate(prefab, position, Quaternion.identity) as GameObject;
                if (copy == null)
                    continue;
                ++made;
                speed = copy.GetComponent<Spinner>().speed;
            }
            Debug.Log("Spawner: instantiated " + made + " of \"" + prefab.name + "\" with speed " +
                      speed.ToString(CultureInfo.InvariantCulture) + " from resources");
        }
    }
}
