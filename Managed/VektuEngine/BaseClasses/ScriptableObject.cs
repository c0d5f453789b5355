namespace VektuEngine
{
    // The base of script data objects, scripts that live without a game object.
    public class ScriptableObject : Object
    {
    }
}
