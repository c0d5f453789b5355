namespace VektuEngine
{
    // The base of every script that runs as a component: a script asset whose class derives from
    // it is a behaviour script.
    public class MonoBehaviour : Behaviour
    {
    }
}
