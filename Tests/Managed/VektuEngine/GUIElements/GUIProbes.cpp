// Native sides of VektuTests.GUIElements.GUIProbe: the render manager's window, the GUI layer's
// draw (which applies the pending additions and removals) and table fonts made natively. The
// script manager comes up first.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <iterator>

namespace
{
// A test sizes the window, builds text or other elements from script with the fonts made here,
// then draws a layer by hand. Nothing is drawn between those calls by this code, so the test
// decides when a layer catches up with its changes. The environment is registered during static
// initialisation, before googletest runs the tests, and googletest owns it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void SetWindow(float width, float height)
{
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, width, height));
}

// Draws the given layer directly, without going through a camera.
void Draw(Reference<GUILayer> layer)
{
    layer.GetReference().RenderGUILayer();
}

MonoObject* NewTableFont()
{
    Font* font = CreateObjectFromCode<Font>();
    font->SetGrid(false, 16, 16);
    Font::CharacterInfo glyph;
    glyph.index = 'A';
    glyph.vert = Rectf(0.0F, 0.0F, 10.0F, -10.0F);
    glyph.width = 10.0F;
    // Assignment replaces the whole table, leaving 'A' as its one entry: a box 10 wide reaching
    // from 0 down to -10. Other characters, the space included, have no entry.
    font->GetCharacterInfos() = {glyph};
    font->AwakeFromLoad(kDidLoadFromDisk);
    return ObjectToScriptingObjectImpl(font);
}

MonoObject* BuiltinFont()
{
    return ObjectToScriptingObjectImpl(GetBuiltinFont());
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GUIElements, GUIProbe, member, member)

VEKTU_PROBE_REGISTRAR(SetWindow)
VEKTU_PROBE_REGISTRAR(Draw)
VEKTU_PROBE_REGISTRAR(NewTableFont)
VEKTU_PROBE_REGISTRAR(BuiltinFont)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GUIElements_GUIProbe_SetWindow,
    Register_VektuTests_GUIElements_GUIProbe_Draw,
    Register_VektuTests_GUIElements_GUIProbe_NewTableFont,
    Register_VektuTests_GUIElements_GUIProbe_BuiltinFont,
};
const BindingUnit kGUIProbeUnit = {"GUIProbes", kRegistrars, std::size(kRegistrars)};
// Its constructor takes the unit during static initialisation, so the table and unit stand above
// it. A new probe needs both a registrar line and a table entry; the count follows by itself.
const ManagedTestBindingUnit gGUIProbes(kGUIProbeUnit);
} // namespace
