// Native sides of VektuEngine.GUIClip. A call that takes a script event runs the clip stack on a
// copy of the event's record and copies the result back, so that the mouse position and delta the
// stack rewrites reach the script; a null event (GUI.matrix set outside OnGUI) runs on a record
// of its own that nobody sees. A script bool crosses as one byte, non-zero meaning true.
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/ScriptGUICalls.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The event's record copied in on construction and back out on destruction.
class ScriptEventRecord
{
public:
    // Explicit, so that a bare script object never turns into a record by conversion in some other
    // call.
    explicit ScriptEventRecord(MonoObject* event)
        : m_Event(event)
    {
        // Without an event m_Record stays as InputEvent's default constructor leaves it, and the
        // clip call still has a record to work on.
        if (m_Event != nullptr)
            m_Record = GetMonoInputEventRecord(m_Event);
    }
    // Runs at the closing brace of the binding that holds the record, after the clip call has
    // returned, so no binding has to copy anything back itself.
    ~ScriptEventRecord()
    {
        // The whole record is overwritten, not just the mouse fields, so a change made to the
        // script event's own record during the clip call would be lost.
        if (m_Event != nullptr)
            GetMonoInputEventRecord(m_Event) = m_Record;
    }
    // A second copy would write back too, and whichever was destroyed last would decide what the
    // script sees.
    ScriptEventRecord(const ScriptEventRecord&) = delete;
    ScriptEventRecord& operator=(const ScriptEventRecord&) = delete;

    // Hands out the held record itself; what the clip stack changes through this reference is what
    // the destructor writes back. The reference is valid only as long as this object lives.
    InputEvent& Get() { return m_Record; }

private:
    // Kept for the second lookup on destruction; the event is not owned.
    MonoObject* m_Event;
    InputEvent m_Record;
};

void GUIClip_CUSTOM_Begin(MonoObject* event, int type)
{
    // The record must be a named local: its lifetime spans the call below, and its end delivers
    // the result.
    ScriptEventRecord record(event);
    GUIClip::Begin(record.Get(), type);
}

void GUIClip_CUSTOM_End(int type)
{
    // No event crosses here, so unlike Pop this call hands no rewritten mouse position back to the
    // script.
    GUIClip::End(type);
}

void GUIClip_CUSTOM_EndThroughException()
{
    GUIClip::EndThroughException();
}

void GUIClip_CUSTOM_INTERNAL_CALL_Push(MonoObject* event, int type, const Rectf& rect,
                                       const Vector2f& scroll, const Vector2f& renderOffset,
                                       MonoBoolean resetOffset)
{
    ScriptEventRecord record(event);
    // The rectangle and both offsets are only read; the event's record is the one thing that flows
    // back to the script.
    GUIClip::Push(record.Get(), type, rect, scroll, renderOffset, resetOffset != 0);
}

void GUIClip_CUSTOM_Pop(MonoObject* event, int type)
{
    ScriptEventRecord record(event);
    GUIClip::Pop(record.Get(), type);
}

void GUIClip_CUSTOM_Reapply(MonoObject* event, int type)
{
    ScriptEventRecord record(event);
    // Copies the event in and out just as Begin, Push and Pop do, since the mouse values may come
    // back changed from this call too.
    GUIClip::Reapply(record.Get(), type);
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(MonoObject* event, int type, const Matrix4x4f& m)
{
    ScriptEventRecord record(event);
    // The script may set a matrix with no event at hand; the matrix still reaches the clip stack,
    // and only the rewritten record is dropped.
    GUIClip::SetMatrix(record.Get(), type, m);
}

Matrix4x4f GUIClip_CUSTOM_GetMatrix()
{
    // Returned by value, so the script gets a snapshot; changing it has no effect until it goes
    // back through SetMatrix.
    return GUIClip::GetMatrix();
}

void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2_icall(Vector2f& point)
{
    // The argument is both input and output: the result is worked out from the old point and then
    // written over it, so the caller loses the original unless it kept a copy.
    point = GUIClip::Clip(point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2_icall(Vector2f& point)
{
    point = GUIClip::Unclip(point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Rect_icall(Rectf& rect)
{
    // The rectangle is replaced in place, like the point above, but through the rectangle overload
    // of Clip.
    rect = GUIClip::Clip(rect);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect_icall(Rectf& rect)
{
    rect = GUIClip::Unclip(rect);
}

MonoBoolean GUIClip_Get_Custom_PropEnabled()
{
    return GUIClip::GetEnabled();
}

void GUIClip_Set_Custom_PropEnabled(MonoBoolean enabled)
{
    // Comparing with zero turns a byte such as 2 into a plain true before it reaches the clip
    // stack.
    GUIClip::SetEnabled(enabled != 0);
}

Rectf GUIClip_Get_Custom_PropTopmostRect()
{
    // The script's topmostRect is answered with the physical rectangle of the clip stack's topmost
    // entry, a different query from visibleRect below.
    return GUIClip::GetTopMostPhysicalRect();
}

Rectf GUIClip_Get_Custom_PropVisibleRect()
{
    return GUIClip::GetVisibleRect();
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetGUIClipRect(const Rectf& rect)
{
    // This rectangle goes to GUIStyle's static state, not to the clip stack, so Push and Pop are
    // not involved.
    GUIStyle::SetGUIClipRect(rect);
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetAbsoluteGUIScroll(const Vector2f& scroll)
{
    GUIClip::SetAbsoluteGUIScroll(scroll);
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetAbsoluteMousePosition(const Vector2f& position)
{
    // Sets the clip stack's own absolute position. No event is passed, so an event the script
    // holds keeps its mouse position after this call.
    GUIClip::SetAbsoluteMousePosition(position);
}

void GUIClip_CUSTOM_INTERNAL_GetAbsoluteMousePosition(Vector2f& position)
{
    // The result is written into the caller's record instead of being returned, as GetMatrix does
    // it; the script's declaration has to match whichever form is used.
    position = GUIClip::GetAbsoluteMousePosition();
}

// The second name is the script method, the third the native function. Each line yields a
// Register_VektuEngine_GUIClip_ function that the table below has to list, so a new call needs
// both entries.
VEKTU_ENGINE_REGISTRAR(GUIClip, Begin, GUIClip_CUSTOM_Begin)
VEKTU_ENGINE_REGISTRAR(GUIClip, End, GUIClip_CUSTOM_End)
VEKTU_ENGINE_REGISTRAR(GUIClip, EndThroughException, GUIClip_CUSTOM_EndThroughException)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_Push, GUIClip_CUSTOM_INTERNAL_CALL_Push)
VEKTU_ENGINE_REGISTRAR(GUIClip, Pop, GUIClip_CUSTOM_Pop)
VEKTU_ENGINE_REGISTRAR(GUIClip, Reapply, GUIClip_CUSTOM_Reapply)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_SetMatrix, GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix)
VEKTU_ENGINE_REGISTRAR(GUIClip, GetMatrix, GUIClip_CUSTOM_GetMatrix)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_Clip_Vector2_icall,
                       GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2_icall)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_Unclip_Vector2_icall,
                       GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2_icall)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_Clip_Rect_icall,
                       GUIClip_CUSTOM_INTERNAL_CALL_Clip_Rect_icall)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_Unclip_Rect_icall,
                       GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect_icall)
VEKTU_ENGINE_REGISTRAR(GUIClip, get_enabled, GUIClip_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(GUIClip, set_enabled, GUIClip_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(GUIClip, get_topmostRect, GUIClip_Get_Custom_PropTopmostRect)
VEKTU_ENGINE_REGISTRAR(GUIClip, get_visibleRect, GUIClip_Get_Custom_PropVisibleRect)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_SetGUIClipRect,
                       GUIClip_CUSTOM_INTERNAL_CALL_SetGUIClipRect)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_SetAbsoluteGUIScroll,
                       GUIClip_CUSTOM_INTERNAL_CALL_SetAbsoluteGUIScroll)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_CALL_SetAbsoluteMousePosition,
                       GUIClip_CUSTOM_INTERNAL_CALL_SetAbsoluteMousePosition)
VEKTU_ENGINE_REGISTRAR(GUIClip, INTERNAL_GetAbsoluteMousePosition,
                       GUIClip_CUSTOM_INTERNAL_GetAbsoluteMousePosition)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUIClip_Begin,
    Register_VektuEngine_GUIClip_End,
    Register_VektuEngine_GUIClip_EndThroughException,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_Push,
    Register_VektuEngine_GUIClip_Pop,
    Register_VektuEngine_GUIClip_Reapply,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_SetMatrix,
    Register_VektuEngine_GUIClip_GetMatrix,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_Clip_Vector2_icall,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_Unclip_Vector2_icall,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_Clip_Rect_icall,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_Unclip_Rect_icall,
    Register_VektuEngine_GUIClip_get_enabled,
    Register_VektuEngine_GUIClip_set_enabled,
    Register_VektuEngine_GUIClip_get_topmostRect,
    Register_VektuEngine_GUIClip_get_visibleRect,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_SetGUIClipRect,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_SetAbsoluteGUIScroll,
    Register_VektuEngine_GUIClip_INTERNAL_CALL_SetAbsoluteMousePosition,
    Register_VektuEngine_GUIClip_INTERNAL_GetAbsoluteMousePosition,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
