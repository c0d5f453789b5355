namespace VektuEngine
{
    // The spring of a hinge, pulling towards a rest angle in degrees, with its damper.
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
