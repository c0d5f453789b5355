namespace VektuEngine
{
    // A slider's drag between events, kept under its control ID.
    internal class SliderState
    {
        public float dragStartPosition;
        public float dragStartValue;
        public bool dragging;
    }
}
