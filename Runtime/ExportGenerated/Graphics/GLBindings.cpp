// Native side of VektuEngine.GL: thin bindings onto the graphics device's immediate mode,
// matrices, viewport and clearing, and onto the camera utilities. Its own state is the three
// matrix stacks that PushMatrix and PopMatrix save the device's matrices on; they live for the
// whole run and are shared by every script. Value records cross as their native twins.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The device primitive of a script's mode code, or -1 for a code it does not know.
int PrimitiveOfMode(int mode)
{
    // Only these four codes are known: 7 gives quads and 1 gives lines, while 0, 2, 3 and 6 fall
    // through to -1.
    switch (mode)
    {
    case 4:
        return kPrimitiveTriangles;
    case 5:
        return kPrimitiveTriangleStrip;
    case 7:
        return kPrimitiveQuads;
    case 1:
        return kPrimitiveLines;
    default:
        // -1 works as the failure value because the device's primitive types are expected not to
        // be negative; Begin tests for exactly that.
        return -1;
    }
}

void GL_CUSTOM_Begin(int mode)
{
    const int primitive = PrimitiveOfMode(mode);
    // The check stands before the cast, since -1 is not a GfxPrimitiveType the device could use.
    // Raising ends the call, so no primitive is begun.
    if (primitive < 0)
        RaiseMonoException("Invalid mode for GL.Begin");
    GetGfxDevice().ImmediateBegin(static_cast<GfxPrimitiveType>(primitive));
}

void GL_CUSTOM_End()
{
    // Closes what Begin opened; the vertices, colours and texture coordinates in between go to the
    // same device one call at a time.
    GetGfxDevice().ImmediateEnd();
}

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_CUSTOM_INTERNAL_CALL_Vertex(const Vector3f* v)
{
    // The pointer form ends in the same device call as Vertex3, so the two can be mixed within one
    // primitive.
    GetGfxDevice().ImmediateVertex(v->x, v->y, v->z);
}

void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf* c)
{
    GetGfxDevice().ImmediateColor(c->r, c->g, c->b, c->a);
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    // Sets the coordinate of all texture units at once; the missing third component becomes 0, so
    // TexCoord2(x, y) equals TexCoord3(x, y, 0).
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0F);
}

void GL_CUSTOM_TexCoord3(float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}

void GL_CUSTOM_INTERNAL_CALL_TexCoord(const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
}

void GL_CUSTOM_MultiTexCoord2(int unit, float x, float y)
{
    // Unlike TexCoord2 this touches the given unit only, so it has to follow a TexCoord call that
    // should not overwrite it.
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0F);
}

void GL_CUSTOM_MultiTexCoord3(int unit, float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, z);
}

void GL_CUSTOM_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoord(unit, v->x, v->y, v->z);
}

void GL_CUSTOM_LoadOrtho()
{
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F, false);
}

void GL_CUSTOM_LoadPixelMatrix()
{
    // The pixel matrix is laid over the current camera's screen viewport; when no camera is
    // current the matrices stay as they are.
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        LoadPixelMatrix(camera->GetScreenViewportRect(), GetGfxDevice(), true, true);
}

void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Turns four edges into a corner and a size: left 0, right 640, bottom 0, top 480 gives (0, 0,
    // 640, 480). With bottom 480 and top 0 the height becomes -480, so swapped edges keep their
    // sign and their meaning.
    LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), GetGfxDevice(), true, true);
}

void GL_CUSTOM_INTERNAL_CALL_Viewport(const Rectf* rect)
{
    SetGLViewport(*rect);
}

void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetProjectionMatrix(*matrix, false);
}

void GL_CUSTOM_LoadIdentity()
{
    // Only the view is set here; loading it also resets the world matrix, so a matrix from
    // MultMatrix is gone afterwards.
    GetGfxDevice().SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void GL_CUSTOM_INTERNAL_get_modelview(Matrix4x4f* matrix)
{
    // The device writes straight into the script's matrix, which must have room for all 16 floats.
    GetGfxDevice().GetMatrix(matrix->GetPtr());
}

void GL_CUSTOM_INTERNAL_set_modelview(const Matrix4x4f* matrix)
{
    // The whole matrix goes into the view, and the world matrix is reset along with it, so the
    // combined result is what the script passed.
    GetGfxDevice().SetViewMatrix(matrix->GetPtr());
}

// Replaces the world matrix rather than multiplying onto it.
void GL_CUSTOM_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    // Has to come after any call that loads the view, such as LoadIdentity, because that would
    // reset it again.
    GetGfxDevice().SetWorldMatrix(matrix->GetPtr());
}

void GL_CUSTOM_PushMatrix()
{
    const GfxDevice& device = GetGfxDevice();
    // All three stacks are pushed together so that they keep the same depth; PopMatrix relies on
    // it. The device's current matrices are only read and stay in force.
    GetViewMatrixStack().Push(device.GetViewMatrix().GetPtr());
    GetWorldMatrixStack().Push(device.GetWorldMatrix().GetPtr());
    GetProjectionMatrixStack().Push(device.GetProjectionMatrix().GetPtr());
}

// The view goes back first, as loading it resets the world matrix.
void GL_CUSTOM_PopMatrix()
{
    // Each stack is popped before its matrix is read back, and a push followed by a pop must give
    // the same three matrices; InvalidateState depends on it. As the stacks are shared, an
    // unmatched call shifts the levels for other scripts as well.
    GetWorldMatrixStack().Pop();
    GetViewMatrixStack().Pop();
    GetProjectionMatrixStack().Pop();
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(GetViewMatrixStack().GetMatrix().GetPtr());
    device.SetWorldMatrix(GetWorldMatrixStack().GetMatrix().GetPtr());
    device.SetProjectionMatrix(GetProjectionMatrixStack().GetMatrix(), false);
}

void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection,
                                                    MonoBoolean renderIntoTexture,
                                                    Matrix4x4f* result)
{
    // The projection is copied into the result and converted there, so the caller's input stays as
    // it was.
    const GfxDevice& device = GetGfxDevice();
    const bool openGLConventions = device.UsesOpenGLTextureCoords();
    *result = *projection;
    // The last argument is true only for a device without OpenGL conventions that renders into a
    // texture. With renderIntoTexture set, an OpenGL-style device gets (true, false) and another
    // one (false, true).
    device.CalculateDeviceProjectionMatrix(*result, openGLConventions,
                                           !openGLConventions && renderIntoTexture != 0);
}

void GL_CUSTOM_SetRevertBackfacing(MonoBoolean revert)
{
    GetGfxDevice().SetUserBackfaceMode(revert != 0);
}

void GL_CUSTOM_INTERNAL_CALL_Clear(MonoBoolean clearDepth, MonoBoolean clearColor,
                                   const ColorRGBAf* color)
{
    // Starts with nothing to clear, and each option adds its own bits, so the two can be combined
    // freely.
    uint32_t flags = 0;
    if (clearColor != 0)
        flags |= kGfxClearColor;
    // Depth and stencil go together: a script that clears depth also loses the stencil contents
    // and has no separate option for them.
    if (clearDepth != 0)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // Depth is cleared to 1 and stencil to 0. The colour is read even when only depth is cleared,
    // so the script must always pass one.
    GetGfxDevice().Clear(flags, color->GetPtr(), 1.0F, 0);
}

void GL_CUSTOM_ClearWithSkybox(MonoBoolean clearDepth, MonoObject* camera)
{
    // Takes no colour option; the script chooses only whether depth is cleared along with drawing
    // the sky.
    Camera::ClearWithSkybox(clearDepth != 0, Reference<Camera>(camera).GetPtr());
}

// The matrices survive the invalidation through one level of the stacks.
void GL_CUSTOM_InvalidateState()
{
    // Must come before the invalidation, which would otherwise leave no matrices to save.
    GL_CUSTOM_PushMatrix();
    GetGfxDevice().InvalidateState();
    // Loads the saved matrices into the device again and takes the extra level off, so levels a
    // script pushed earlier are unaffected.
    GL_CUSTOM_PopMatrix();
}

void GL_CUSTOM_IssuePluginEvent(int eventID)
{
    // The event ID travels as the marker's number and is not interpreted here.
    GetGfxDevice().InsertCustomMarker(eventID);
}

// Builds the native name from the script name: Begin becomes GL_CUSTOM_Begin. A function that does
// not follow this pattern cannot be registered through the macro.
#define VEKTU_GL_REGISTRAR(member) VEKTU_ENGINE_REGISTRAR(GL, member, GL_CUSTOM_##member)

// A new call needs its function, a line here, a line in the table and a higher number in the check
// below it.
VEKTU_GL_REGISTRAR(Begin)
VEKTU_GL_REGISTRAR(End)
VEKTU_GL_REGISTRAR(Vertex3)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_Vertex)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_Color)
VEKTU_GL_REGISTRAR(TexCoord2)
VEKTU_GL_REGISTRAR(TexCoord3)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_TexCoord)
VEKTU_GL_REGISTRAR(MultiTexCoord2)
VEKTU_GL_REGISTRAR(MultiTexCoord3)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_MultiTexCoord)
VEKTU_GL_REGISTRAR(LoadOrtho)
VEKTU_GL_REGISTRAR(LoadPixelMatrix)
VEKTU_GL_REGISTRAR(LoadPixelMatrixArgs)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_Viewport)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_LoadProjectionMatrix)
VEKTU_GL_REGISTRAR(LoadIdentity)
VEKTU_GL_REGISTRAR(INTERNAL_get_modelview)
VEKTU_GL_REGISTRAR(INTERNAL_set_modelview)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_MultMatrix)
VEKTU_GL_REGISTRAR(PushMatrix)
VEKTU_GL_REGISTRAR(PopMatrix)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_GetGPUProjectionMatrix)
VEKTU_GL_REGISTRAR(SetRevertBackfacing)
VEKTU_GL_REGISTRAR(INTERNAL_CALL_Clear)
VEKTU_GL_REGISTRAR(ClearWithSkybox)
VEKTU_GL_REGISTRAR(InvalidateState)
VEKTU_GL_REGISTRAR(IssuePluginEvent)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GL_Begin,
    Register_VektuEngine_GL_End,
    Register_VektuEngine_GL_Vertex3,
    Register_VektuEngine_GL_INTERNAL_CALL_Vertex,
    Register_VektuEngine_GL_INTERNAL_CALL_Color,
    Register_VektuEngine_GL_TexCoord2,
    Register_VektuEngine_GL_TexCoord3,
    Register_VektuEngine_GL_INTERNAL_CALL_TexCoord,
    Register_VektuEngine_GL_MultiTexCoord2,
    Register_VektuEngine_GL_MultiTexCoord3,
    Register_VektuEngine_GL_INTERNAL_CALL_MultiTexCoord,
    Register_VektuEngine_GL_LoadOrtho,
    Register_VektuEngine_GL_LoadPixelMatrix,
    Register_VektuEngine_GL_LoadPixelMatrixArgs,
    Register_VektuEngine_GL_INTERNAL_CALL_Viewport,
    Register_VektuEngine_GL_INTERNAL_CALL_LoadProjectionMatrix,
    Register_VektuEngine_GL_LoadIdentity,
    Register_VektuEngine_GL_INTERNAL_get_modelview,
    Register_VektuEngine_GL_INTERNAL_set_modelview,
    Register_VektuEngine_GL_INTERNAL_CALL_MultMatrix,
    Register_VektuEngine_GL_PushMatrix,
    Register_VektuEngine_GL_PopMatrix,
    Register_VektuEngine_GL_INTERNAL_CALL_GetGPUProjectionMatrix,
    Register_VektuEngine_GL_SetRevertBackfacing,
    Register_VektuEngine_GL_INTERNAL_CALL_Clear,
    Register_VektuEngine_GL_ClearWithSkybox,
    Register_VektuEngine_GL_InvalidateState,
    Register_VektuEngine_GL_IssuePluginEvent,
};
// Stops the build when an entry is added or dropped without changing the number. It counts entries
// only and does not compare them with the registrars above.
static_assert(std::size(kRegistrars) == 28, "every GL internal call is registered");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Stands after the check, so a table of the wrong length never gets this far.
VEKTU_BINDING_UNIT(kRegistrars);
