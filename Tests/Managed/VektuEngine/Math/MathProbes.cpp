// Native sides of VektuTests.ScriptMath.MathProbe: the layouts of the native value types the script
// types share, and the log messages the math bindings report.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
// For a type of three packed floats the figures would be 12, 0, 4, 8. The script compares them
// with its own type, because values cross the boundary as plain memory.
struct NativeLayout
{
    const char* name;
    std::vector<int> figures; // the size, then the offset of each field in memory order
};

// The elements are one array, not named fields, so their offsets are computed: the size comes
// first, then 16 offsets, 17 figures in all. Element 5 lies 5 * 4 = 20 bytes past the start of
// m_Data.
std::vector<int> MatrixFigures()
{
    std::vector<int> figures = {static_cast<int>(sizeof(Matrix4x4f))};
    for (int i = 0; i < 16; ++i)
        figures.push_back(static_cast<int>(offsetof(Matrix4x4f, m_Data) + i * sizeof(float)));
    return figures;
}

// offsetof and sizeof yield size_t; the casts avoid a narrowing conversion inside the braces of a
// vector of int.
#define VEKTU_SIZE(type)          static_cast<int>(sizeof(type))
#define VEKTU_FIGURE(type, field) static_cast<int>(offsetof(type, field))

// Built during static initialization, since the vectors need run-time construction. A field that
// is itself a vector, such as the center of AABB, gives one offset for the whole field, not one
// per component.
const NativeLayout kLayouts[] = {
    {"Vector2f", {VEKTU_SIZE(Vector2f), VEKTU_FIGURE(Vector2f, x), VEKTU_FIGURE(Vector2f, y)}},
    {"Vector3f",
     {VEKTU_SIZE(Vector3f), VEKTU_FIGURE(Vector3f, x), VEKTU_FIGURE(Vector3f, y),
      VEKTU_FIGURE(Vector3f, z)}},
    {"Vector4f",
     {VEKTU_SIZE(Vector4f), VEKTU_FIGURE(Vector4f, x), VEKTU_FIGURE(Vector4f, y),
      VEKTU_FIGURE(Vector4f, z), VEKTU_FIGURE(Vector4f, w)}},
    {"Quaternionf",
     {VEKTU_SIZE(Quaternionf), VEKTU_FIGURE(Quaternionf, x), VEKTU_FIGURE(Quaternionf, y),
      VEKTU_FIGURE(Quaternionf, z), VEKTU_FIGURE(Quaternionf, w)}},
    {"ColorRGBAf",
     {VEKTU_SIZE(ColorRGBAf), VEKTU_FIGURE(ColorRGBAf, r), VEKTU_FIGURE(ColorRGBAf, g),
      VEKTU_FIGURE(ColorRGBAf, b), VEKTU_FIGURE(ColorRGBAf, a)}},
    {"ColorRGBA32",
     {VEKTU_SIZE(ColorRGBA32), VEKTU_FIGURE(ColorRGBA32, r), VEKTU_FIGURE(ColorRGBA32, g),
      VEKTU_FIGURE(ColorRGBA32, b), VEKTU_FIGURE(ColorRGBA32, a)}},
    {"Rectf",
     {VEKTU_SIZE(Rectf), VEKTU_FIGURE(Rectf, x), VEKTU_FIGURE(Rectf, y), VEKTU_FIGURE(Rectf, width),
      VEKTU_FIGURE(Rectf, height)}},
    {"Matrix4x4f", MatrixFigures()},
    {"AABB", {VEKTU_SIZE(AABB), VEKTU_FIGURE(AABB, m_Center), VEKTU_FIGURE(AABB, m_Extent)}},
    {"Ray", {VEKTU_SIZE(Ray), VEKTU_FIGURE(Ray, origin), VEKTU_FIGURE(Ray, direction)}},
    {"Plane", {VEKTU_SIZE(Plane), VEKTU_FIGURE(Plane, normal), VEKTU_FIGURE(Plane, distance)}},
};

// Null for a type the table does not know.
MonoArray* NativeLayoutFigures(MonoString* typeName)
{
    // Converted once to a std::string, so the comparison below is by text and not by pointer.
    // Names are matched exactly, case included.
    const std::string name = MonoStringToCpp(typeName);
    for (const NativeLayout& layout : kLayouts)
        if (name == layout.name)
            return CreateScriptingArray(layout.figures.data(), layout.figures.size(),
                                        mono_get_int32_class());
    return nullptr;
}

// Set between BeginLogCapture and EndLogCapture, and null otherwise.
std::unique_ptr<LogCapture> gCapture;

// A second call without an end in between discards the messages of the first capture. The new
// capture is constructed before the old one is destroyed.
void BeginLogCapture()
{
    gCapture = std::make_unique<LogCapture>();
}

// Each message passed to the log callback since BeginLogCapture, as "<log type> <text>".
MonoArray* EndLogCapture()
{
    std::vector<std::string> messages;
    // Without a capture the script receives an empty array, not null. A message of type 2 with the
    // text "x" becomes "2 x".
    if (gCapture != nullptr)
        for (const LogCapture::Message& message : gCapture->Messages())
            messages.push_back(std::to_string(message.logType) + " " + message.text);
    // The capture ends only after its messages have been copied, as the loop reads them by
    // reference from inside it. It ends before the array is made, so that step is not captured.
    gCapture.reset();
    return StringVectorToMono(messages);
}

void Register_VektuTests_ScriptMath_MathProbe_NativeLayoutFigures()
{
    // Mono finds an internal call by this string, so namespace, class and method must be spelled
    // exactly as in the script class. The native parameters must also agree with the script
    // declaration.
    RegisterInternalCall("VektuTests.ScriptMath.MathProbe::NativeLayoutFigures",
                         NativeLayoutFigures);
}

void Register_VektuTests_ScriptMath_MathProbe_BeginLogCapture()
{
    RegisterInternalCall("VektuTests.ScriptMath.MathProbe::BeginLogCapture", BeginLogCapture);
}

void Register_VektuTests_ScriptMath_MathProbe_EndLogCapture()
{
    RegisterInternalCall("VektuTests.ScriptMath.MathProbe::EndLogCapture", EndLogCapture);
}

// The unit below runs over this table, so a registrar that is not listed here leaves its script
// method unbound.
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_ScriptMath_MathProbe_NativeLayoutFigures,
    Register_VektuTests_ScriptMath_MathProbe_BeginLogCapture,
    Register_VektuTests_ScriptMath_MathProbe_EndLogCapture,
};
const BindingUnit kMathProbeUnit = {"MathProbes", kRegistrars, std::size(kRegistrars)};
// Constructed before main, after the table and the unit it refers to, because objects in one
// source file are initialized in order of definition.
const ManagedTestBindingUnit gMathProbes(kMathProbeUnit);
} // namespace
