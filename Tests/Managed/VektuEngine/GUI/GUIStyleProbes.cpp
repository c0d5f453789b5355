// Native sides of VektuTests.GUI.GUIStyleProbe: the native record of a script style as the engine
// reads it, runtime scripts for engine classes and the host's record of internal calls.
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <cstdio>
#include <string>

namespace
{
std::string Offset(const RectOffset& offset)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d %d %d %d", offset.left, offset.right, offset.top,
                  offset.bottom);
    return text;
}

std::string State(const GUIStyleState& state)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%d (%g %g %g %g)", state.background.GetInstanceID(),
                  state.textColor.r, state.textColor.g, state.textColor.b, state.textColor.a);
    return text;
}

// "none" without a record; else its offsets, states and values, labelled.
MonoString* NativeStyle(MonoObject* style)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(style), "m_Ptr");
    GUIStyle* record = nullptr;
    mono_field_get_value(style, field, &record);
    if (record == nullptr)
        return CreateScriptingString("none");
    char values[256];
    std::snprintf(
        values, sizeof(values),
        "font %d align %d wrap %d clip %d image %d content %g %g clipOffset %g %g fixed %g "
        "%g size %d style %d",
        record->font.GetInstanceID(), record->alignment, record->wordWrap ? 1 : 0, record->clipping,
        record->imagePosition, record->contentOffset.x, record->contentOffset.y,
        record->clipOffset.x, record->clipOffset.y, record->fixedWidth, record->fixedHeight,
        record->fontSize, record->fontStyle);
    const std::string text =
        "border " + Offset(record->border) + " margin " + Offset(record->margin) + " padding " +
        Offset(record->padding) + " overflow " + Offset(record->overflow) + " normal " +
        State(record->normal) + " onFocused " + State(record->onFocused) + " " + values;
    return CreateScriptingString(text.c_str());
}

// Gives an engine class a runtime script, as the built-in resources give the skin one, so that
// ScriptableObject.CreateInstance can make it.
void RegisterScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

// Whether the host registered an internal call under the name.
MonoBoolean IsRegistered(MonoString* name)
{
    return GetInternalCallRegistry().Contains(ScriptingStringToCpp(name));
}

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(GUI, GUIStyleProbe, member, member)

VEKTU_PROBE_REGISTRAR(NativeStyle)
VEKTU_PROBE_REGISTRAR(RegisterScript)
VEKTU_PROBE_REGISTRAR(IsRegistered)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kGUIStyleProbesRegistrars[] = {
    Register_VektuTests_GUI_GUIStyleProbe_NativeStyle,
    Register_VektuTests_GUI_GUIStyleProbe_RegisterScript,
    Register_VektuTests_GUI_GUIStyleProbe_IsRegistered,
};
const BindingUnit kGUIStyleProbeUnit = {"GUIStyleProbes", kGUIStyleProbesRegistrars,
                                        std::size(kGUIStyleProbesRegistrars)};
const ManagedTestBindingUnit gGUIStyleProbes(kGUIStyleProbeUnit);
} // namespace
