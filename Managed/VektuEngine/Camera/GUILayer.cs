using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the camera component that draws the GUI elements after the camera's scene.
    public sealed class GUILayer : Behaviour
    {
        // The element under the screen point with the greatest local z, never one on layer 2;
        // null outside the camera's viewport.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
