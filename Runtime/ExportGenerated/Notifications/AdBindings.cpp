// Native sides of VektuEngine.ADBannerView and ADInterstitialAd. Each script object owns its
// record; after "Destroy" the members answer as without one (false, 0, null, (0, 0)).
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADBannerView.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneADInterstitialAd.h"
#include "Runtime/ExportGenerated/Notifications/ScriptOwnedRecord.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Null once the script object has been destroyed, so each caller tests the pointer before using
// it.
iPhoneADBannerView* Banner(MonoObject* self)
{
    return GetRecord<iPhoneADBannerView>(self);
}

// The interstitial's counterpart of Banner, with the same null result to test for.
iPhoneADInterstitialAd* Interstitial(MonoObject* self)
{
    return GetRecord<iPhoneADInterstitialAd>(self);
}

// The finaliser destroys on its own thread; the record's views and observers are the main
// thread's, so there its deletion waits for the main thread.
template <typename Record>
void DestroyAdRecord(MonoObject* self)
{
    // The pointer is taken out of the script object before anything is deleted. A later call, such
    // as the finaliser running after an explicit Destroy, then finds null and returns, so the
    // record is deleted once.
    Record* record = RecordField<Record>(self);
    RecordField<Record>(self) = nullptr;
    if (record == nullptr)
        return;
    // On the main thread the record goes at once. On another thread the queued lambda holds the
    // record pointer by value and nothing of self, so the script object may be collected before
    // the deletion runs.
    if (Thread::EqualsCurrentThreadID(Thread::mainThreadId))
        delete record;
    else
        QueueAdRecordDeletion([record] { delete record; });
}

// The value follows Mono's convention for setting fields: the address of the data for a value
// type, but the object pointer itself for a reference type such as a string.
void SetField(MonoObject* object, const char* name, void* value)
{
    // A field that the script class does not have is skipped silently, so renaming one in script
    // loses its value without an error.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    if (field != nullptr)
        mono_field_set_value(object, field, value);
}

// A new script ADError, made without its constructor, or null without a native error.
MonoObject* ErrorToScript(const iPhoneADError* error)
{
    // The class is looked up only when there is an error, so the single null test below covers
    // both a missing error and a missing script class.
    MonoClass* klass =
        error != nullptr ? GetMonoManager().GetBuiltinMonoClass("ADError", false) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    // A local int gives SetField an address to read from; the strings below are passed as objects
    // and need none.
    int code = error->code;
    SetField(object, "m_Code", &code);
    SetField(object, "m_Description", CreateScriptingString(error->description));
    SetField(object, "m_Reason", CreateScriptingString(error->reason));
    return object;
}

// Boolean queries of either record: false without one.
template <typename Record, bool (Record::*Query)() const>
MonoBoolean AskRecord(MonoObject* self)
{
    // The query is a template argument, so every instantiation is a plain function taking just the
    // script object, which is the shape an internal call needs. The && keeps the member from being
    // called on a null record.
    const Record* record = GetRecord<Record>(self);
    return record != nullptr && (record->*Query)();
}

// The counterpart of AskRecord for actions without a result: with no record the call does nothing
// and raises nothing.
template <typename Record, void (Record::*Action)()>
void TellRecord(MonoObject* self)
{
    if (Record* record = GetRecord<Record>(self))
        (record->*Action)();
}

template <typename Record>
MonoObject* GetError(MonoObject* self)
{
    const Record* record = GetRecord<Record>(self);
    // Script gets null both when the record is gone and when it has no error, and cannot tell the
    // two apart by this call.
    return record != nullptr ? ErrorToScript(record->GetError()) : nullptr;
}

// --- ADBannerView --------------------------------------------------------------------------------
void ADBannerView_Set_Custom_PropAutoSize(MonoObject* self, MonoBoolean autoSize)
{
    // Setting a property on a destroyed banner is silently ignored, as in the other setters below.
    if (iPhoneADBannerView* banner = Banner(self))
        banner->SetAutoSize(autoSize != 0);
}

int ADBannerView_Get_Custom_PropAutoPosition(MonoObject* self)
{
    const iPhoneADBannerView* banner = Banner(self);
    // 0 is also the answer after Destroy, so it does not prove that a banner exists.
    return banner != nullptr ? banner->GetAutoPosition() : 0;
}

void ADBannerView_Set_Custom_PropAutoPosition(MonoObject* self, int mode)
{
    if (iPhoneADBannerView* banner = Banner(self))
        banner->SetAutoPosition(mode);
}

// The vector returns through the caller's pointer, which is written on both paths, so script never
// reads an unset value.
void ADBannerView_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector2f* position)
{
    const iPhoneADBannerView* banner = Banner(self);
    *position = banner != nullptr ? banner->GetPosition() : Vector2f(0.0f, 0.0f);
}

// A position that is not finite is refused: the banner keeps its place.
void ADBannerView_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector2f* position)
{
    iPhoneADBannerView* banner = Banner(self);
    // This test comes first, so a destroyed banner ignores even a bad position without a warning.
    if (banner == nullptr)
        return;
    // One bad coordinate refuses the whole vector: with (NaN, 20) neither x nor y changes.
    // Infinities are refused in the same way.
    if (!std::isfinite(position->x) || !std::isfinite(position->y))
    {
        WarningString("ADBannerView.position: a position that is not finite is ignored");
        return;
    }
    banner->SetPosition(*position);
}

int ADBannerView_Get_Custom_PropCurrentSizeIdentifier(MonoObject* self)
{
    const iPhoneADBannerView* banner = Banner(self);
    // 0 stands for no banner; otherwise the code is the banner's own.
    return banner != nullptr ? banner->GetCurrentSizeIdentifier() : 0;
}

void ADBannerView_Set_Custom_PropCurrentSizeIdentifier(MonoObject* self, int code)
{
    if (iPhoneADBannerView* banner = Banner(self))
        banner->SetCurrentSizeIdentifier(code);
}

// The codes are gathered first because the script array needs its length when it is created. A
// destroyed banner gives an empty array and not null; null is returned only when the script class
// ADSizeIdentifier cannot be found.
MonoArray* ADBannerView_Get_Custom_PropRequiredSizeIdentifiers(MonoObject* self)
{
    const iPhoneADBannerView* banner = Banner(self);
    std::vector<int> codes;
    if (banner != nullptr)
        for (unsigned code : banner->GetRequiredSizeIdentifiers())
            codes.push_back(static_cast<int>(code));
    MonoClass* klass = GetMonoManager().GetBuiltinMonoClass("ADSizeIdentifier", false);
    if (klass == nullptr)
        return nullptr;
    // The array has the element class ADSizeIdentifier, yet the elements are written as int, so
    // the script type must stay the size of an int.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        mono_array_set(array, int, i, codes[i]);
    return array;
}

void ADBannerView_Set_Custom_PropRequiredSizeIdentifiers(MonoObject* self, MonoArray* codes)
{
    iPhoneADBannerView* banner = Banner(self);
    if (banner == nullptr)
        return;
    std::vector<unsigned> identifiers;
    // A null array counts as length 0, so assigning null hands the banner an empty list and does
    // not leave the old one in place.
    const size_t length = codes != nullptr ? mono_array_length(codes) : 0;
    // The cast mirrors the getter's: -1 from script is stored as 4294967295 and reads back as -1.
    for (size_t i = 0; i < length; ++i)
        identifiers.push_back(static_cast<unsigned>(mono_array_get(codes, int, i)));
    banner->SetRequiredSizeIdentifiers(identifiers);
}

// Takes no script object and asks a static function, so it works without any banner having been
// created.
Vector2f ADBannerView_CUSTOM_GetSizeFromSizeIdentifier(int code)
{
    return iPhoneADBannerView::GetSizeFromSizeIdentifier(code);
}

// Fixes the script class name so that each line below gives only the member and its native
// function.
#define BANNER(member, function) VEKTU_ENGINE_REGISTRAR(ADBannerView, member, function)
// Entries with two template arguments are wrapped in parentheses because the preprocessor would
// otherwise split them at the comma and see three macro arguments. Those with one template
// argument, like this one, need no parentheses.
BANNER(InitWrapper, InitRecord<iPhoneADBannerView>)
BANNER(Destroy, DestroyAdRecord<iPhoneADBannerView>)
BANNER(Show, (TellRecord<iPhoneADBannerView, &iPhoneADBannerView::Show>))
BANNER(Hide, (TellRecord<iPhoneADBannerView, &iPhoneADBannerView::Hide>))
BANNER(CancelAction, (TellRecord<iPhoneADBannerView, &iPhoneADBannerView::CancelAction>))
BANNER(get_loaded, (AskRecord<iPhoneADBannerView, &iPhoneADBannerView::IsLoaded>))
BANNER(get_visible, (AskRecord<iPhoneADBannerView, &iPhoneADBannerView::IsVisible>))
BANNER(get_actionInProgress,
       (AskRecord<iPhoneADBannerView, &iPhoneADBannerView::IsActionInProgress>))
BANNER(get_error, GetError<iPhoneADBannerView>)
BANNER(get_autoSize, (AskRecord<iPhoneADBannerView, &iPhoneADBannerView::IsAutoSize>))
BANNER(set_autoSize, ADBannerView_Set_Custom_PropAutoSize)
BANNER(get_autoPosition, ADBannerView_Get_Custom_PropAutoPosition)
BANNER(set_autoPosition, ADBannerView_Set_Custom_PropAutoPosition)
BANNER(INTERNAL_get_position, ADBannerView_CUSTOM_INTERNAL_get_position)
BANNER(INTERNAL_set_position, ADBannerView_CUSTOM_INTERNAL_set_position)
BANNER(get_currentSizeIdentifier, ADBannerView_Get_Custom_PropCurrentSizeIdentifier)
BANNER(set_currentSizeIdentifier, ADBannerView_Set_Custom_PropCurrentSizeIdentifier)
BANNER(get_requiredSizeIdentifiers, ADBannerView_Get_Custom_PropRequiredSizeIdentifiers)
BANNER(set_requiredSizeIdentifiers, ADBannerView_Set_Custom_PropRequiredSizeIdentifiers)
BANNER(GetSizeFromSizeIdentifier, ADBannerView_CUSTOM_GetSizeFromSizeIdentifier)

// --- ADInterstitialAd ----------------------------------------------------------------------------
MonoBoolean ADInterstitialAd_CUSTOM_Present(MonoObject* self)
{
    // Present has a result, so it cannot go through TellRecord, and it is written out here.
    // Without a record it answers false, the same as a Present that returned false.
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr && ad->Present();
}

// The same shorthand for the second class. Both sets of registrars go into the one table below,
// and the class name within each registrar's name keeps shared members such as Destroy apart.
#define INTERSTITIAL(member, function) VEKTU_ENGINE_REGISTRAR(ADInterstitialAd, member, function)
// The shared templates are instantiated for the interstitial here; get_visible is answered by
// IsPresented, since this record has its own name for that state.
INTERSTITIAL(InitWrapper, InitRecord<iPhoneADInterstitialAd>)
INTERSTITIAL(Destroy, DestroyAdRecord<iPhoneADInterstitialAd>)
INTERSTITIAL(Present, ADInterstitialAd_CUSTOM_Present)
INTERSTITIAL(CancelAction,
             (TellRecord<iPhoneADInterstitialAd, &iPhoneADInterstitialAd::CancelAction>))
INTERSTITIAL(get_loaded, (AskRecord<iPhoneADInterstitialAd, &iPhoneADInterstitialAd::IsLoaded>))
INTERSTITIAL(get_visible, (AskRecord<iPhoneADInterstitialAd, &iPhoneADInterstitialAd::IsPresented>))
INTERSTITIAL(get_actionInProgress,
             (AskRecord<iPhoneADInterstitialAd, &iPhoneADInterstitialAd::IsActionInProgress>))
INTERSTITIAL(get_error, GetError<iPhoneADInterstitialAd>)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ADBannerView_InitWrapper,
    Register_VektuEngine_ADBannerView_Destroy,
    Register_VektuEngine_ADBannerView_Show,
    Register_VektuEngine_ADBannerView_Hide,
    Register_VektuEngine_ADBannerView_CancelAction,
    Register_VektuEngine_ADBannerView_get_loaded,
    Register_VektuEngine_ADBannerView_get_visible,
    Register_VektuEngine_ADBannerView_get_actionInProgress,
    Register_VektuEngine_ADBannerView_get_error,
    Register_VektuEngine_ADBannerView_get_autoSize,
    Register_VektuEngine_ADBannerView_set_autoSize,
    Register_VektuEngine_ADBannerView_get_autoPosition,
    Register_VektuEngine_ADBannerView_set_autoPosition,
    Register_VektuEngine_ADBannerView_INTERNAL_get_position,
    Register_VektuEngine_ADBannerView_INTERNAL_set_position,
    Register_VektuEngine_ADBannerView_get_currentSizeIdentifier,
    Register_VektuEngine_ADBannerView_set_currentSizeIdentifier,
    Register_VektuEngine_ADBannerView_get_requiredSizeIdentifiers,
    Register_VektuEngine_ADBannerView_set_requiredSizeIdentifiers,
    Register_VektuEngine_ADBannerView_GetSizeFromSizeIdentifier,
    Register_VektuEngine_ADInterstitialAd_InitWrapper,
    Register_VektuEngine_ADInterstitialAd_Destroy,
    Register_VektuEngine_ADInterstitialAd_Present,
    Register_VektuEngine_ADInterstitialAd_CancelAction,
    Register_VektuEngine_ADInterstitialAd_get_loaded,
    Register_VektuEngine_ADInterstitialAd_get_visible,
    Register_VektuEngine_ADInterstitialAd_get_actionInProgress,
    Register_VektuEngine_ADInterstitialAd_get_error,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Registers both ad classes through a single table, so a member added to either class must be
// listed there as well.
VEKTU_BINDING_UNIT(kRegistrars);
