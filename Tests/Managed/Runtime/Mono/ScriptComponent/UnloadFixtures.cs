using VektuEngine;

// Scripts of the unused-asset collection's steps on script objects: data objects it unloads and
// behaviours it gives a fresh instance.
namespace VektuTests.ScriptComponent
{
    public class UnloadedData : ScriptableObject
    {
        void OnEnable() { Events.Add("UD.OnEnable"); }
        void Awake() { Events.Add("UD.Awake"); }
        void OnDisable() { Events.Add("UD.OnDisable"); }
        void OnDestroy() { Events.Add("UD.OnDestroy"); }
    }

    public class DataDestroyedInOnDisable : ScriptableObject
    {
        bool destroying;

        // Its destruction disables it once more.
        void OnDisable()
        {
            Events.Add("DD.OnDisable");
            if (destroying)
                return;
            destroying = true;
            DestroyImmediate(this);
        }
    }

    public class Rebuilt : MonoBehaviour
    {
        public int value = 1;

        public Rebuilt() { Events.Add("R.ctor"); }
        void Update() { Events.Add("R.Update " + value); }
        public void Change() { value = 5; }
    }
}
