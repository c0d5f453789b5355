using VektuEngine;

namespace VektuDemo
{
    // The second level's script: logs its callbacks and quits the player in its first update.
    public class Quitter : MonoBehaviour
    {
        void Awake()
        {
            Debug.Log("Quitter: Awake in level " + Application.loadedLevelName);
        }

        void Update()
        {
            Debug.Log("Quitter: quitting");
            Application.Quit();
        }
    }
}
