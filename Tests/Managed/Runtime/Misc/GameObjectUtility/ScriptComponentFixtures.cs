using VektuEngine;

// Script classes whose script assets the checked add of components is given.
namespace VektuTests.GameObjectUtility
{
    [RequireComponent(typeof(Component))]
    public class NeedsAComponent : MonoBehaviour
    {
    }

    public class Helper : MonoBehaviour
    {
    }

    public abstract class AbstractBehaviour : MonoBehaviour
    {
    }

    public interface IScript
    {
    }

    public class Generic<T> : MonoBehaviour
    {
    }

    public class Data : ScriptableObject
    {
    }
}
