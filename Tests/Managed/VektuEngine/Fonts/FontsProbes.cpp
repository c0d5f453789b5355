// Native sides of VektuTests.Fonts.FontsProbe: fonts made natively, the text mesh's mesh and
// the console. The script manager comes up first.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <iterator>

namespace
{
// Scripts reach these functions as internal calls: each takes or returns script objects and
// converts to and from the native font or text mesh in between. Fonts are built in code but
// finished through the same awake call a disk load uses, so their setup must be complete before
// that call. The environment registered here is owned and later deleted by googletest, so nothing
// else may delete it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

// The negative height makes the box hang below the origin: TableGlyph('A', 10) spans 0 to 10
// across and 0 down to -10.
Font::CharacterInfo TableGlyph(int index, float width)
{
    Font::CharacterInfo info;
    info.index = index;
    info.vert = Rectf(0.0F, 0.0F, width, -width);
    info.width = width;
    return info;
}

MonoObject* NewBitmapFont()
{
    Font* font = CreateObjectFromCode<Font>();
    font->SetGrid(false, 16, 16);
    font->GetCharacterInfos() = {TableGlyph('A', 10.0F), TableGlyph(' ', 4.0F)};
    // Comes after the grid, and after the table is assigned, so that waking sees both glyphs.
    font->AwakeFromLoad(kDidLoadFromDisk);
    return ObjectToScriptingObjectImpl(font);
}

MonoObject* NewDynamicFont()
{
    Font* font = CreateObjectFromCode<Font>();
    // No character table is filled here, unlike in NewBitmapFont; the convert case is what marks
    // the font dynamic, so it is set before waking.
    font->SetConvertCase(Font::kDynamicFont);
    font->AwakeFromLoad(kDidLoadFromDisk);
    return ObjectToScriptingObjectImpl(font);
}

void DestroyFont(Reference<Font> font)
{
    DestroySingleObject(&font.GetReference());
}

MonoObject* BuiltinFont()
{
    return ObjectToScriptingObjectImpl(GetBuiltinFont());
}

int MeshVertexCount(Reference<TextMesh> textMesh)
{
    return static_cast<int>(textMesh.GetReference().GetMesh().GetVertexCount());
}

// After this call, a nonzero MeshVertexCount shows that the mesh has been filled again.
void ClearMesh(Reference<TextMesh> textMesh)
{
    textMesh.GetReference().GetMesh().Clear();
}

int StoredMaterialID(Reference<Font> font)
{
    return font.GetReference().GetMaterial().GetInstanceID();
}

// One name serves as both the script method and the native function, so the two must match; the
// console pair differs and uses the longer macro directly.
#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Fonts, FontsProbe, member, member)

VEKTU_PROBE_REGISTRAR(NewBitmapFont)
VEKTU_PROBE_REGISTRAR(NewDynamicFont)
VEKTU_PROBE_REGISTRAR(DestroyFont)
VEKTU_PROBE_REGISTRAR(BuiltinFont)
VEKTU_PROBE_REGISTRAR(MeshVertexCount)
VEKTU_PROBE_REGISTRAR(ClearMesh)
VEKTU_PROBE_REGISTRAR(StoredMaterialID)
VEKTU_TEST_PROBE_REGISTRAR(Fonts, FontsProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Fonts, FontsProbe, EndConsole, EndManagedConsoleCapture)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Fonts_FontsProbe_NewBitmapFont,
    Register_VektuTests_Fonts_FontsProbe_NewDynamicFont,
    Register_VektuTests_Fonts_FontsProbe_DestroyFont,
    Register_VektuTests_Fonts_FontsProbe_BuiltinFont,
    Register_VektuTests_Fonts_FontsProbe_MeshVertexCount,
    Register_VektuTests_Fonts_FontsProbe_ClearMesh,
    Register_VektuTests_Fonts_FontsProbe_StoredMaterialID,
    Register_VektuTests_Fonts_FontsProbe_BeginConsole,
    Register_VektuTests_Fonts_FontsProbe_EndConsole,
};
const BindingUnit kFontsProbeUnit = {"FontsProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gFontsProbes(kFontsProbeUnit);
} // namespace
