namespace Parley
{
    // The base of the game's networked behaviours.
    public class MonoBehaviour : VektuEngine.MonoBehaviour
    {
        // Looked up on every access: a view may be added or removed at any time.
        public ParleyView parleyView
        {
            get { return ParleyView.Get(this); }
        }
    }
}
