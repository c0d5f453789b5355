// Native side of VektuEngine.ClothRenderer: its stored pause flag, which only the next
// visibility change acts on.
#include "Runtime/Filters/Cloth/ClothRenderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Reference turns the script object into its native renderer, and GetReference does so before the
// flag is read, so a getter call needs a live renderer. The result is widened from the native flag
// to MonoBoolean for the script side.
MonoBoolean ClothRenderer_Get_Custom_PropPauseWhenNotVisible(Reference<ClothRenderer> self)
{
    return self.GetReference().GetPauseWhenNotVisible();
}

// A MonoBoolean is a byte, so the comparison with 0 makes it a proper bool: 0 gives false, while 1
// or 2 gives true.
void ClothRenderer_Set_Custom_PropPauseWhenNotVisible(Reference<ClothRenderer> self,
                                                      MonoBoolean pause)
{
    self.GetReference().SetPauseWhenNotVisible(pause != 0);
}

// The macro's class and call names form the Register_VektuEngine_ClothRenderer_ functions that
// kRegistrars lists, so renaming a call means changing both places.
VEKTU_ENGINE_REGISTRAR(ClothRenderer, get_pauseWhenNotVisible,
                       ClothRenderer_Get_Custom_PropPauseWhenNotVisible)
VEKTU_ENGINE_REGISTRAR(ClothRenderer, set_pauseWhenNotVisible,
                       ClothRenderer_Set_Custom_PropPauseWhenNotVisible)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ClothRenderer_get_pauseWhenNotVisible,
    Register_VektuEngine_ClothRenderer_set_pauseWhenNotVisible,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
