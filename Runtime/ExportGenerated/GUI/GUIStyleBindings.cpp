// Native sides of VektuEngine.GUIStyle and GUISettings: the style's native record, made and deleted
// with the script style and refreshed from its fields, and the drawing and measuring calls on that
// record. Texts are borrowed from the script strings for the call; images and fonts resolve to null
// when none or destroyed. A call on a style without a record (one read from a file before its
// Apply) does nothing and measures zero. A script bool crosses as one byte, non-zero meaning true.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"

#include <cstddef>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The record Internal_Draw packs, in the script struct's field order.
struct Internal_DrawArguments
{
    // Still the script object; the draw call resolves it to a native texture.
    MonoObject* image;
    // The address of the native record itself, not the script style, and null when the style has
    // none.
    GUIStyle* target;
    Rectf position;
};
// Script and native code share this memory without any conversion, so a moved field would be read
// as something else. With 8-byte pointers image lies at 0, target at 8 and position at 16, and
// with a 16-byte Rectf the record ends at 32.
static_assert(offsetof(Internal_DrawArguments, image) == 0 &&
                  offsetof(Internal_DrawArguments, target) == sizeof(void*) &&
                  offsetof(Internal_DrawArguments, position) == 2 * sizeof(void*) &&
                  sizeof(Internal_DrawArguments) == 2 * sizeof(void*) + sizeof(Rectf),
              "the script draw arguments' fields lie at the same offsets");

// The record Internal_DrawWithTextSelection packs, in the script struct's field order.
struct Internal_DrawWithTextSelectionArguments
{
    // Target comes before image here, the other way round from Internal_DrawArguments; both are
    // pointers, so a mix-up would compile and only the offsets checked below would tell.
    GUIStyle* target;
    MonoObject* image;
    Rectf position;
    // The two text positions go to the style in this order and unchanged.
    int firstPos;
    int lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
};
// With 8-byte pointers image lies at 8, position at 16, firstPos at 32 and cursorColor at 40, and
// the size is 72. The fields without a check of their own are pinned by their neighbours: lastPos
// fills 36 to 40, and selectionColor takes the last 16 bytes from 56.
static_assert(
    offsetof(Internal_DrawWithTextSelectionArguments, image) == sizeof(void*) &&
        offsetof(Internal_DrawWithTextSelectionArguments, position) == 2 * sizeof(void*) &&
        offsetof(Internal_DrawWithTextSelectionArguments, firstPos) == 2 * sizeof(void*) + 16 &&
        offsetof(Internal_DrawWithTextSelectionArguments, cursorColor) == 2 * sizeof(void*) + 24 &&
        sizeof(Internal_DrawWithTextSelectionArguments) == 2 * sizeof(void*) + 56,
    "the script selection draw arguments' fields lie at the same offsets");

// The platform's blink cycle of the text cursor, in seconds.
const float kCursorFlashSpeed = 2.0F;

// The order must match the states array in GUIStyle_CUSTOM_Internal_ApplyToCache, which pairs the
// two by index: entry 5, "m_OnHover", fills onHover.
const char* const kStateFields[8] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                     "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// One field of a script object, read by name; left as it was when the class has no such field.
template <class T>
void ReadField(MonoObject* object, const char* name, T& value)
{
    // A null object leaves the value alone too, so a style whose m_Border is null gets the default
    // border instead of failing.
    if (object == nullptr)
        return;
    // Mono copies as many bytes as the script field has, whatever T is, so T must have the field's
    // size and layout. For a reference field it stores the object pointer.
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
        mono_field_get_value(object, field, &value);
}

// Null stands for a null object, a missing field and a field that holds null alike; callers can
// pass the result straight on to ReadField or InstanceIDOf, which both accept null.
MonoObject* ReadObjectField(MonoObject* object, const char* name)
{
    MonoObject* value = nullptr;
    ReadField(object, name, value);
    return value;
}

int InstanceIDOf(MonoObject* object)
{
    // 0 is the ID of no object, so a PPtr made from it refers to nothing.
    return object != nullptr ? GetScriptingObjectInstanceIDIfEngineObject(object) : 0;
}

// Where the script style keeps its record's address; null for an object of another class.
GUIStyle** RecordSlot(MonoObject* style)
{
    // The lookup also searches the base classes, so a class derived from the script style has the
    // slot as well. The object itself must not be null, as its class is read first.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(style), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    // For a field of a class Mono's offset counts from the start of the object, header included,
    // so adding it to the object's address gives the field. The result points into the script
    // object and must not outlive its use here.
    return reinterpret_cast<GUIStyle**>(reinterpret_cast<char*>(style) +
                                        mono_field_get_offset(field));
}

// The style's record, made when it has none.
GUIStyle* EnsureRecord(MonoObject* style)
{
    GUIStyle** slot = RecordSlot(style);
    // No slot means nowhere to keep the address, so nothing is allocated that could not be deleted
    // again.
    if (slot == nullptr)
        return nullptr;
    if (*slot == nullptr)
        *slot = new GUIStyle();
    // A second call returns the same record, which makes Init and ApplyToCache free to come in
    // either order.
    return *slot;
}

GUIStyleState ConvertStyleState(MonoObject* state)
{
    GUIStyleState converted;
    // The background is kept by instance ID, not by pointer, so the record does not hold on to a
    // texture that is destroyed later.
    converted.background = PPtr<Texture2D>(InstanceIDOf(ReadObjectField(state, "m_Background")));
    // A null state or a missing field leaves the colour at GUIStyleState's own default.
    ReadField(state, "m_TextColor", converted.textColor);
    return converted;
}

RectOffset ConvertRectOffset(MonoObject* offset)
{
    // Each side that cannot be read keeps the value RectOffset starts with; the four are
    // independent of one another.
    RectOffset converted;
    ReadField(offset, "m_Left", converted.left);
    ReadField(offset, "m_Right", converted.right);
    ReadField(offset, "m_Top", converted.top);
    ReadField(offset, "m_Bottom", converted.bottom);
    return converted;
}

void GUIStyle_CUSTOM_Init(MonoObject* self)
{
    // Raising has to leave the call, since EnsureRecord reads the object's class without checking
    // for null.
    if (self == nullptr)
        RaiseNullException("GUIStyle.Init needs a style");
    EnsureRecord(self);
}

void GUIStyle_CUSTOM_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException("GUIStyle.Cleanup needs a style");
    // An object of a class without m_Ptr is passed over silently.
    if (GUIStyle** slot = RecordSlot(self))
    {
        // Clearing the slot after the delete matters: a repeated Cleanup then deletes null, which
        // does nothing, and a later Apply makes a new record instead of writing into freed memory.
        delete *slot;
        *slot = nullptr;
    }
}

// Rebuilds the native record from the script style's fields. Until this runs, changes to those
// fields do not show in drawing or measuring, which use the record alone.
void GUIStyle_CUSTOM_Internal_ApplyToCache(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException("GUIStyle.Apply needs a style");
    // Makes the record if need be, so a style read from a file gets its first one here.
    GUIStyle* record = EnsureRecord(self);
    if (record == nullptr)
        return;
    // The fields are gathered in a fresh style and assigned to the record in one go at the end. A
    // field that cannot be read thus falls back to GUIStyle's default, not to the value of an
    // earlier Apply, and the record's address stays the same for whoever holds it.
    GUIStyle read;
    GUIStyleState* states[8] = {&read.normal,   &read.hover,   &read.active,   &read.focused,
                                &read.onNormal, &read.onHover, &read.onActive, &read.onFocused};
    // Entry i of the names fills entry i of the pointers: for i = 4, "m_OnNormal" goes into
    // read.onNormal.
    for (int i = 0; i < 8; ++i)
        *states[i] = ConvertStyleState(ReadObjectField(self, kStateFields[i]));
    // The four offsets are separate script objects, so each is fetched first and then read side by
    // side.
    read.border = ConvertRectOffset(ReadObjectField(self, "m_Border"));
    read.margin = ConvertRectOffset(ReadObjectField(self, "m_Margin"));
    read.padding = ConvertRectOffset(ReadObjectField(self, "m_Padding"));
    read.overflow = ConvertRectOffset(ReadObjectField(self, "m_Overflow"));
    // Stored by instance ID like the state backgrounds; without a font the ID is 0.
    read.font = PPtr<Font>(InstanceIDOf(ReadObjectField(self, "m_Font")));
    // Read straight into the native member, so the member must be as wide as the script field. The
    // same holds for the other fields read directly below.
    ReadField(self, "m_Alignment", read.alignment);
    // A script bool is one byte, so it is read into a MonoBoolean and then compared; starting at 0
    // makes a missing field mean no wrapping.
    MonoBoolean wordWrap = 0;
    ReadField(self, "m_WordWrap", wordWrap);
    read.wordWrap = wordWrap != 0;
    ReadField(self, "m_Clipping", read.clipping);
    ReadField(self, "m_ImagePosition", read.imagePosition);
    ReadField(self, "m_ContentOffset", read.contentOffset);
    ReadField(self, "m_ClipOffset", read.clipOffset);
    ReadField(self, "m_FixedWidth", read.fixedWidth);
    ReadField(self, "m_FixedHeight", read.fixedHeight);
    ReadField(self, "m_FontSize", read.fontSize);
    ReadField(self, "m_FontStyle", read.fontStyle);
    *record = read;
}

void GUIStyle_CUSTOM_Internal_Draw(Internal_DrawArguments& arguments, MonoString* text,
                                   MonoBoolean isHover, MonoBoolean isActive, MonoBoolean on,
                                   MonoBoolean hasKeyboardFocus)
{
    if (arguments.target == nullptr)
        return;
    // The UTF16String temporary lives until the end of the full statement, so the text stays
    // available for the whole Draw call but must not be kept by it.
    arguments.target->Draw(arguments.position, UTF16String(text),
                           Reference<Texture>(arguments.image).GetPtr(), isHover != 0,
                           isActive != 0, on != 0, hasKeyboardFocus != 0);
}

void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(
    Internal_DrawWithTextSelectionArguments& arguments, MonoString* text, MonoBoolean isHover,
    MonoBoolean isActive, MonoBoolean on, MonoBoolean hasKeyboardFocus,
    MonoBoolean drawSelectionAsComposition)
{
    if (arguments.target == nullptr)
        return;
    // The selection range and both colours come from the packed record, while the text and the
    // flags are arguments of their own.
    arguments.target->DrawWithTextSelection(
        arguments.position, UTF16String(text), Reference<Texture>(arguments.image).GetPtr(),
        isHover != 0, isActive != 0, on != 0, hasKeyboardFocus != 0,
        drawSelectionAsComposition != 0, arguments.firstPos, arguments.lastPos,
        arguments.cursorColor, arguments.selectionColor);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(GUIStyle* target, const Rectf& position,
                                                       MonoString* text, MonoObject* image,
                                                       int cursorIndex, const ColorRGBAf& color)
{
    // The image is passed although only the cursor is drawn, so the style is given the same
    // content as in the matching draw call.
    if (target != nullptr)
        target->DrawCursor(position, UTF16String(text), Reference<Texture>(image).GetPtr(),
                           cursorIndex, color);
}

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    // A constant, so it needs no GUI manager, unlike the flash offset further down.
    return kCursorFlashSpeed;
}

void GUIStyle_CUSTOM_Internal_CalcSize(GUIStyle* target, MonoString* text, MonoObject* image,
                                       Vector2f& size)
{
    // The size is written in either case, so the script never reads back what it held before the
    // call.
    size = target != nullptr
               ? target->CalcSize(UTF16String(text), Reference<Texture>(image).GetPtr())
               : Vector2f(0.0F, 0.0F);
}

float GUIStyle_CUSTOM_Internal_CalcHeight(GUIStyle* target, MonoString* text, MonoObject* image,
                                          float width)
{
    // The height is asked for at a given width, whereas CalcSize takes no width at all.
    return target != nullptr
               ? target->CalcHeight(UTF16String(text), Reference<Texture>(image).GetPtr(), width)
               : 0.0F;
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(GUIStyle* target, MonoString* text, MonoObject* image,
                                              float& minWidth, float& maxWidth)
{
    // Zeroed before the check, so that both outputs are defined when there is no record to fill
    // them.
    minWidth = maxWidth = 0.0F;
    if (target != nullptr)
        target->CalcMinMaxWidth(UTF16String(text), Reference<Texture>(image).GetPtr(), &minWidth,
                                &maxWidth);
}

float GUIStyle_CUSTOM_Internal_GetLineHeight(GUIStyle* target)
{
    return target != nullptr ? target->GetLineHeight() : 0.0F;
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* target,
                                                                   const Rectf& position,
                                                                   MonoString* text,
                                                                   MonoObject* image, int index,
                                                                   Vector2f& pixel)
{
    // The counterpart of GetCursorStringIndex: a text index goes in and a pixel position comes
    // out. Both take the same rectangle, text and image, which have to agree for the two answers
    // to fit together.
    pixel = target != nullptr
                ? target->GetCursorPixelPosition(position, UTF16String(text),
                                                 Reference<Texture>(image).GetPtr(), index)
                : Vector2f(0.0F, 0.0F);
}

int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(GUIStyle* target,
                                                                const Rectf& position,
                                                                MonoString* text, MonoObject* image,
                                                                const Vector2f& pixel)
{
    // Without a record the index is 0, the start of the text, which is a valid position even in an
    // empty string.
    return target != nullptr
               ? target->GetCursorStringIndex(position, UTF16String(text),
                                              Reference<Texture>(image).GetPtr(), pixel)
               : 0;
}

void GUIStyle_CUSTOM_SetDefaultFont(MonoObject* font)
{
    // Set on GUIStyle as a whole, not on one record, so no style is passed.
    GUIStyle::SetDefaultFont(Reference<Font>(font).GetPtr());
}

float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    const GUIManager* gui = GetGUIManagerPtr();
    // Read from the GUI manager rather than from a style; before the manager exists the offset is
    // 0.
    return gui != nullptr ? gui->GetCursorFlashTime() : 0.0F;
}

MonoBoolean GUIStyle_CUSTOM_Internal_AnyTouchesOnScreen()
{
    const GUIManager* gui = GetGUIManagerPtr();
    // The answer comes from the mouse buttons the GUI manager sees as down, whatever the script
    // method's name says.
    return gui != nullptr && gui->AnyMouseButtonsDown();
}

// The first argument is the script class, and it becomes part of the registrar's name: the flash
// speed call belongs to GUISettings and is listed as Register_VektuEngine_GUISettings_ in the
// table, while the others carry GUIStyle.
VEKTU_ENGINE_REGISTRAR(GUIStyle, Init, GUIStyle_CUSTOM_Init)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Cleanup, GUIStyle_CUSTOM_Cleanup)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_ApplyToCache, GUIStyle_CUSTOM_Internal_ApplyToCache)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_Draw, GUIStyle_CUSTOM_Internal_Draw)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_DrawWithTextSelection,
                       GUIStyle_CUSTOM_Internal_DrawWithTextSelection)
VEKTU_ENGINE_REGISTRAR(GUIStyle, INTERNAL_CALL_Internal_DrawCursor,
                       GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor)
VEKTU_ENGINE_REGISTRAR(GUISettings, Internal_GetCursorFlashSpeed,
                       GUISettings_CUSTOM_Internal_GetCursorFlashSpeed)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_CalcSize, GUIStyle_CUSTOM_Internal_CalcSize)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_CalcHeight, GUIStyle_CUSTOM_Internal_CalcHeight)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_CalcMinMaxWidth, GUIStyle_CUSTOM_Internal_CalcMinMaxWidth)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_GetLineHeight, GUIStyle_CUSTOM_Internal_GetLineHeight)
VEKTU_ENGINE_REGISTRAR(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition,
                       GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition)
VEKTU_ENGINE_REGISTRAR(GUIStyle, INTERNAL_CALL_Internal_GetCursorStringIndex,
                       GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex)
VEKTU_ENGINE_REGISTRAR(GUIStyle, SetDefaultFont, GUIStyle_CUSTOM_SetDefaultFont)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_GetCursorFlashOffset,
                       GUIStyle_CUSTOM_Internal_GetCursorFlashOffset)
VEKTU_ENGINE_REGISTRAR(GUIStyle, Internal_AnyTouchesOnScreen,
                       GUIStyle_CUSTOM_Internal_AnyTouchesOnScreen)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_GUIStyle_Init,
    Register_VektuEngine_GUIStyle_Cleanup,
    Register_VektuEngine_GUIStyle_Internal_ApplyToCache,
    Register_VektuEngine_GUIStyle_Internal_Draw,
    Register_VektuEngine_GUIStyle_Internal_DrawWithTextSelection,
    Register_VektuEngine_GUIStyle_INTERNAL_CALL_Internal_DrawCursor,
    Register_VektuEngine_GUISettings_Internal_GetCursorFlashSpeed,
    Register_VektuEngine_GUIStyle_Internal_CalcSize,
    Register_VektuEngine_GUIStyle_Internal_CalcHeight,
    Register_VektuEngine_GUIStyle_Internal_CalcMinMaxWidth,
    Register_VektuEngine_GUIStyle_Internal_GetLineHeight,
    Register_VektuEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,
    Register_VektuEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex,
    Register_VektuEngine_GUIStyle_SetDefaultFont,
    Register_VektuEngine_GUIStyle_Internal_GetCursorFlashOffset,
    Register_VektuEngine_GUIStyle_Internal_AnyTouchesOnScreen,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Takes the table of both script classes together; the entries need no grouping by class, as each
// registrar names its own.
VEKTU_BINDING_UNIT(kRegistrars);
