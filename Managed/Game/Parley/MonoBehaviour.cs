namespace Parley
{
    // The base of the game's networked behaviours.
    public class MonoBehaviour : VektuEngine.MonoBehaviour
    {
    }
}
