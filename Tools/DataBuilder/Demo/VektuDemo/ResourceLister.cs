using VektuEngine;

namespace VektuDemo
{
    // Logs what the resources hold under the paths its fields name: the object one path loads
    // and how many objects lie under a folder.
    public class ResourceLister : MonoBehaviour
    {
        public string path;
        public string folder;

        void Start()
        {
            Object loaded = Resources.Load(path);
            Object[] all = Resources.LoadAll(folder);
            Debug.Log("ResourceLister: " + path + " loads " + (loaded == null ? "nothing" : loaded.name) +
                      ", " + folder + " holds " + all.Length);
        }
    }
}
