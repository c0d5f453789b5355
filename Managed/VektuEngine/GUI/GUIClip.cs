using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The GUI's clip stack: every group, scroll view and window pushes its area, which gives the
    // code inside it local coordinates and clips what it draws. The calls that take an event run
    // on a copy of the event's record and copy it back, so a push or pop rewrites the event's
    // mouse position and delta into the new topmost area.
    internal static class GUIClip
    {
        internal static void Push(Rect screenRect)
        {
            Push(screenRect, Vector2.zero, Vector2.zero, false);
        }

        internal static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Push(screenRect, scrollOffset, Vector2.zero, false);
        }

        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            Event evt = Event.current;
            INTERNAL_CALL_Push(evt, evt.type, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event evt, EventType type, ref Rect screenRect, ref Vector2 scrollOffset,
                                              ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Pop(Event evt, EventType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Begin(Event evt, EventType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void End(EventType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void EndThroughException();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Reapply(Event evt, EventType type);

        // A matrix without an inverse is refused with an error and changes nothing.
        internal static void SetMatrix(Event evt, EventType type, Matrix4x4 m)
        {
            INTERNAL_CALL_SetMatrix(evt, type, ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event evt, EventType type, ref Matrix4x4 m);

        // A copy: changing it changes nothing until SetMatrix.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Matrix4x4 GetMatrix();

        // Absolute to the topmost area's local coordinates, through the GUI matrix.
        internal static Vector2 Clip(Vector2 absolutePos)
        {
            INTERNAL_CALL_Clip_Vector2_icall(ref absolutePos);
            return absolutePos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Vector2_icall(ref Vector2 absolutePos);

        internal static Vector2 Unclip(Vector2 pos)
        {
            INTERNAL_CALL_Unclip_Vector2_icall(ref pos);
            return pos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Vector2_icall(ref Vector2 pos);

        // Rectangles move by the areas' offsets only; the GUI matrix is not applied.
        internal static Rect Clip(Rect absoluteRect)
        {
            INTERNAL_CALL_Clip_Rect_icall(ref absoluteRect);
            return absoluteRect;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Rect_icall(ref Rect absoluteRect);

        internal static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect_icall(ref rect);
            return rect;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Rect_icall(ref Rect rect);

        // Whether the mouse lies inside the topmost area.
        internal static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        internal static extern Rect topmostRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The topmost area's visible part in its own local coordinates.
        internal static extern Rect visibleRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Sets the texture-clip rectangle directly, in the coordinates GUI geometry is drawn in.
        internal static void SetGUIClipRect(Rect rect)
        {
            INTERNAL_CALL_SetGUIClipRect(ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGUIClipRect(ref Rect rect);

        internal static void SetAbsoluteGUIScroll(Vector2 scroll)
        {
            INTERNAL_CALL_SetAbsoluteGUIScroll(ref scroll);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteGUIScroll(ref Vector2 scroll);

        internal static void SetAbsoluteMousePosition(Vector2 position)
        {
            INTERNAL_CALL_SetAbsoluteMousePosition(ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteMousePosition(ref Vector2 position);

        internal static Vector2 GetAbsoluteMousePosition()
        {
            Vector2 position;
            INTERNAL_GetAbsoluteMousePosition(out position);
            return position;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 position);
    }
}
