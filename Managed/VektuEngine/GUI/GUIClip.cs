namespace VektuEngine
{
    // The GUI's clip stack. Seam until the clip stack lands: only the root exists, which clips
    // nothing, and its points convert through the GUI matrix alone.
    internal sealed class GUIClip
    {
        static Matrix4x4 s_Matrix = Matrix4x4.identity;
        static Matrix4x4 s_InverseMatrix = Matrix4x4.identity;

        internal static void Begin(Event evt, EventType type) {}

        internal static void End(EventType type) {}

        internal static void EndThroughException() {}

        // Whether the pointer lies inside the topmost clip: always, for the root alone.
        internal static bool enabled { get { return true; } }

        internal static Matrix4x4 GetMatrix()
        {
            return s_Matrix;
        }

        // A matrix without an inverse is refused, as the clip stack refuses it.
        internal static void SetMatrix(Matrix4x4 m)
        {
            Matrix4x4 inverse;
            if (!Matrix4x4.Invert(m, out inverse))
            {
                Debug.LogError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. " +
                               "Did you scale by 0 on Z-axis?");
                return;
            }
            s_Matrix = m;
            s_InverseMatrix = inverse;
        }

        internal static Vector2 Clip(Vector2 absolutePos)
        {
            return s_InverseMatrix.MultiplyPoint(absolutePos);
        }

        internal static Vector2 Unclip(Vector2 pos)
        {
            return s_Matrix.MultiplyPoint(pos);
        }
    }
}
