using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's screen-space GUI element: a text or texture placed in viewport
    // coordinates by its transform and drawn by the GUI layers of the cameras that see it.
    public class GUIElement : Behaviour
    {
        // Whether the screen point (z ignored) lies in the element's rectangle for the camera, or
        // for the whole window with a null camera: lower edges inside, upper edges outside.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition,
                                                 Camera camera);

        // In screen pixels from the bottom left.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect GetScreenRect(Camera camera);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }
    }
}
