using VektuEngine;

namespace VektuDemo
{
    // Turns its object about the vertical at its speed, in radians a second.
    public class Spinner : MonoBehaviour
    {
        const float kDegreesPerRadian = 57.29578f;

        public float speed = 1.0f;

        void Update()
        {
            transform.Rotate(new Vector3(0.0f, speed * kDegreesPerRadian * Time.deltaTime, 0.0f));
        }
    }
}
