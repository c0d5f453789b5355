// Native sides of VektuEngine.GUI: the GUI manager's depth, the tints and enabled flag native
// drawing uses, and the GUI materials. A script bool crosses as one byte, non-zero meaning true.
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUITextureClip.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Serves the static GUI calls, which take no script object and act on state shared by all GUI
// drawing. Depth lives in the GUI manager, which may be absent, while the tints and the enabled
// flag are static state of GUIStyle. The materials come from global getters and are returned as
// their script twins.
int GUI_Get_Custom_PropDepth()
{
    const GUIManager* gui = GetGUIManagerPtr();
    // Without a manager the depth reads as 0 and no error is raised.
    return gui != nullptr ? gui->GetCurrentDepth() : 0;
}

void GUI_Set_Custom_PropDepth(int depth)
{
    // Without a manager the new depth is dropped, so a later read does not return it.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->SetCurrentDepth(depth);
}

void GUI_CUSTOM_Internal_SetEnabled(MonoBoolean enabled)
{
    GUIStyle::SetEnabled(enabled != 0);
}

void GUI_CUSTOM_INTERNAL_CALL_Internal_UpdateColors(const ColorRGBAf& color,
                                                    const ColorRGBAf& backgroundColor,
                                                    const ColorRGBAf& contentColor)
{
    // The three tints are set together, so a caller that changes one must pass the current values
    // of the other two.
    GUIStyle::SetColor(color);
    GUIStyle::SetBackgroundColor(backgroundColor);
    GUIStyle::SetContentColor(contentColor);
}

MonoObject* GUI_Get_Custom_PropBlitMaterial()
{
    return ObjectToScriptingObjectImpl(GetGUIBlitMaterial());
}

MonoObject* GUI_Get_Custom_PropBlendMaterial()
{
    return ObjectToScriptingObjectImpl(GetGUIBlendMaterial());
}

void GUI_CUSTOM_InitializeGUIClipTexture()
{
    // Calls the global function of that name, not itself; the wrapper carries the GUI_CUSTOM_
    // prefix.
    InitializeGUIClipTexture();
}

// Scrollbar troughs page on this platform.
MonoBoolean GUI_Get_Custom_PropUsePageScrollbars()
{
    // A constant, returned as the one-byte script bool.
    return 1;
}

// There are no editor windows to repaint here.
void GUI_CUSTOM_InternalRepaintEditorWindow() {}

// A new call needs a registrar here and its matching line in the table below, which is what the
// binding unit receives.
VEKTU_ENGINE_REGISTRAR(GUI, get_depth, GUI_Get_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(GUI, set_depth, GUI_Set_Custom_PropDepth)
VEKTU_ENGINE_REGISTRAR(GUI, Internal_SetEnabled, GUI_CUSTOM_Internal_SetEnabled)
VEKTU_ENGINE_REGISTRAR(GUI, INTERNAL_CALL_Internal_UpdateColors,
                       GUI_CUSTOM_INTERNAL_CALL_Internal_UpdateColors)
VEKTU_ENGINE_REGISTRAR(GUI, get_blitMaterial, GUI_Get_Custom_PropBlitMaterial)
VEKTU_ENGINE_REGISTRAR(GUI, get_blendMaterial, GUI_Get_Custom_PropBlendMaterial)
VEKTU_ENGINE_REGISTRAR(GUI, InitializeGUIClipTexture, GUI_CUSTOM_InitializeGUIClipTexture)
VEKTU_ENGINE_REGISTRAR(GUI, get_usePageScrollbars, GUI_Get_Custom_PropUsePageScrollbars)
VEKTU_ENGINE_REGISTRAR(GUI, InternalRepaintEditorWindow, GUI_CUSTOM_InternalRepaintEditorWindow)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUI_get_depth,
    Register_VektuEngine_GUI_set_depth,
    Register_VektuEngine_GUI_Internal_SetEnabled,
    Register_VektuEngine_GUI_INTERNAL_CALL_Internal_UpdateColors,
    Register_VektuEngine_GUI_get_blitMaterial,
    Register_VektuEngine_GUI_get_blendMaterial,
    Register_VektuEngine_GUI_InitializeGUIClipTexture,
    Register_VektuEngine_GUI_get_usePageScrollbars,
    Register_VektuEngine_GUI_InternalRepaintEditorWindow,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
