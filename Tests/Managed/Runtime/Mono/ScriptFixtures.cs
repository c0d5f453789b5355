using System.Collections;
using VektuEngine;

// A script without a namespace: its full class name is the bare class name.
public class GlobalScript : MonoBehaviour
{
}

namespace VektuTests.Mono
{
    // Script classes whose assets the script asset tests build. Methods are found by name, so
    // their bodies never run.
    public class PlainCallbacks : MonoBehaviour
    {
        void Awake() {}
        void Start() {}
        void Update() {}
        void OnGUI() {}
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start() { yield break; }
        IEnumerator Main() { yield break; }
    }

    public class CoroutineUpdate : MonoBehaviour
    {
        IEnumerator Update() { yield break; }
    }

    public class UpdateWithParameter : MonoBehaviour
    {
        void Update(int frame) {}
    }

    public class BaseScript : MonoBehaviour
    {
        protected void Update() {}
        void LateUpdate() {}
    }

    public class RedefinesUpdate : BaseScript
    {
        new void Update() {}
    }

    public class InheritsUpdate : BaseScript
    {
    }

    public class AudioFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels) {}
    }

    public class AudioFilterOfWrongTypes : MonoBehaviour
    {
        void OnAudioFilterRead(int data, int channels) {}
    }

    public class AudioFilterOfOneParameter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data) {}
    }

    public class NetworkViewSerializer : MonoBehaviour
    {
        void OnSerializeNetworkView(object stream) {}
    }

    public class Messages : MonoBehaviour
    {
        void OnCollisionEnter(object collision) {}
        void OnCollisionExit(Component collision) {}
        void OnTriggerEnter(Component other) {}
        void OnTriggerExit(TextAsset other) {}
        void OnJointBreak(float force) {}
        void OnApplicationPause(bool paused) {}
        void OnLevelWasLoaded(int level) {}
        void OnBecameVisible(int camera) {}
        void OnApplicationQuit(int a, int b) {}
        void OnBecameInvisible() {}
    }

    public abstract class AbstractScript : MonoBehaviour
    {
    }

    public class DataObject : ScriptableObject
    {
    }

    public class NoScriptBase
    {
    }
}
