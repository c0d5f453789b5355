using VektuEngine;

namespace VektuDemo
{
    // Counts the greetings that reach its object's view.
    public class ParleyGreeter : MonoBehaviour
    {
        public int greetings;

        [RPC]
        void Greet()
        {
            ++greetings;
        }
    }
}
