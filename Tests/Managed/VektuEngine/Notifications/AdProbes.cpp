// Native sides of VektuTests.Notifications.AdProbe: a scripted ad service and a shell that
// records the player's pauses.
#include "Platform/Shell/GLView.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptedAdService.h"

#include <iterator>
#include <string>

namespace
{
// Never destroyed: script objects may give their ads up after the tests end.
ScriptedAdService& gScriptedAds = *new ScriptedAdService;
shell::GLView& gAdProbeView = *new shell::GLView(320.0f, 480.0f);
// One letter per call in order of arrival: a pause followed by a resume reads "PR".
std::string gAdPauses;

void RecordProbePause(bool pause)
{
    gAdPauses += pause ? "P" : "R";
}

// Hands the shell the very view that BannerIsOnGLView compares against.
shell::GLView* ProbeGLView()
{
    return &gAdProbeView;
}

// Only the pause log starts afresh. The scripted service is one object for the whole run and is
// not reset here, so banners and interstitials it still knows from earlier tests stay visible to
// the probes.
void InstallScriptedAds()
{
    social::SetAdService(&gScriptedAds);
    SetAdShell({&RecordProbePause, &ProbeGLView, nullptr});
    gAdPauses.clear();
}

// The pause log is left alone, so GetPauses still answers after the removal, until the next
// install clears it.
void RemoveAds()
{
    social::SetAdService(nullptr);
    SetAdShell({});
}

MonoString* GetPauses()
{
    return CreateScriptingString(gAdPauses);
}

// Acts on the banner the service reports as its last one. Without one the call does nothing, so a
// test that expects an effect has to create its ad first.
void LoadBanner()
{
    if (ScriptedAdService::Banner* banner = gScriptedAds.LastBanner())
        banner->Load();
}

// Shared by the banner and interstitial failures, so that both fill the error's fields in the same
// order: code, description, reason.
social::AdError MakeError(int code, MonoString* description, MonoString* reason)
{
    return social::AdError{code, MonoStringToCpp(description), MonoStringToCpp(reason)};
}

void FailBanner(int code, MonoString* description, MonoString* reason)
{
    if (ScriptedAdService::Banner* banner = gScriptedAds.LastBanner())
        banner->Fail(MakeError(code, description, reason));
}

// False covers two cases, no banner at all and a banner that declines the action; a test that must
// tell them apart can check GetLiveBannerCount.
MonoBoolean BeginBannerAction()
{
    ScriptedAdService::Banner* banner = gScriptedAds.LastBanner();
    return banner != nullptr && banner->BeginAction(false);
}

// Compares addresses, so a banner with no superview or with another view gives false, as does a
// missing banner.
MonoBoolean BannerIsOnGLView()
{
    const ScriptedAdService::Banner* banner = gScriptedAds.LastBanner();
    return banner != nullptr && banner->GetSuperview() == &gAdProbeView;
}

void LoadInterstitial()
{
    if (ScriptedAdService::Interstitial* ad = gScriptedAds.LastInterstitial())
        ad->Load();
}

// Works on the interstitial reported last, like the other interstitial probes, and is silent when
// there is none.
void UnloadInterstitial()
{
    if (ScriptedAdService::Interstitial* ad = gScriptedAds.LastInterstitial())
        ad->Unload();
}

void FailInterstitial(int code, MonoString* description, MonoString* reason)
{
    if (ScriptedAdService::Interstitial* ad = gScriptedAds.LastInterstitial())
        ad->Fail(MakeError(code, description, reason));
}

// -1 means there is no interstitial, which keeps that case apart from 0, an interstitial that was
// not presented.
int GetPresentationCount()
{
    const ScriptedAdService::Interstitial* ad = gScriptedAds.LastInterstitial();
    return ad != nullptr ? ad->GetPresentationCount() : -1;
}

// The service's count includes places whose banner is gone, for which BannerAt gives null. With
// three places and the middle one null, the result is 2.
int GetLiveBannerCount()
{
    int live = 0;
    for (int i = 0; i < gScriptedAds.GetBannerCount(); ++i)
        live += gScriptedAds.BannerAt(i) != nullptr ? 1 : 0;
    return live;
}

// Lets a test choose the moment at which the queued deletions run, and so look at the state before
// and after.
void RunQueuedDeletions()
{
    RunQueuedAdRecordDeletions();
}

// The member name serves as both the managed and the native name, so renaming a function here also
// renames the internal call that the script side must declare.
#define VEKTU_AD_PROBE_REGISTRAR(member)                                                           \
    VEKTU_TEST_PROBE_REGISTRAR(Notifications, AdProbe, member, member)

VEKTU_AD_PROBE_REGISTRAR(InstallScriptedAds)
VEKTU_AD_PROBE_REGISTRAR(RemoveAds)
VEKTU_AD_PROBE_REGISTRAR(GetPauses)
VEKTU_AD_PROBE_REGISTRAR(LoadBanner)
VEKTU_AD_PROBE_REGISTRAR(FailBanner)
VEKTU_AD_PROBE_REGISTRAR(BeginBannerAction)
VEKTU_AD_PROBE_REGISTRAR(BannerIsOnGLView)
VEKTU_AD_PROBE_REGISTRAR(LoadInterstitial)
VEKTU_AD_PROBE_REGISTRAR(UnloadInterstitial)
VEKTU_AD_PROBE_REGISTRAR(FailInterstitial)
VEKTU_AD_PROBE_REGISTRAR(GetPresentationCount)
VEKTU_AD_PROBE_REGISTRAR(GetLiveBannerCount)
VEKTU_AD_PROBE_REGISTRAR(RunQueuedDeletions)

const InternalCallRegistrar kAdRegistrars[] = {
    Register_VektuTests_Notifications_AdProbe_InstallScriptedAds,
    Register_VektuTests_Notifications_AdProbe_RemoveAds,
    Register_VektuTests_Notifications_AdProbe_GetPauses,
    Register_VektuTests_Notifications_AdProbe_LoadBanner,
    Register_VektuTests_Notifications_AdProbe_FailBanner,
    Register_VektuTests_Notifications_AdProbe_BeginBannerAction,
    Register_VektuTests_Notifications_AdProbe_BannerIsOnGLView,
    Register_VektuTests_Notifications_AdProbe_LoadInterstitial,
    Register_VektuTests_Notifications_AdProbe_UnloadInterstitial,
    Register_VektuTests_Notifications_AdProbe_FailInterstitial,
    Register_VektuTests_Notifications_AdProbe_GetPresentationCount,
    Register_VektuTests_Notifications_AdProbe_GetLiveBannerCount,
    Register_VektuTests_Notifications_AdProbe_RunQueuedDeletions,
};
// The unit takes the array with its length, so a new probe needs a registrar line above and an
// entry in kAdRegistrars.
const BindingUnit kAdProbeUnit = {"AdProbes", kAdRegistrars, std::size(kAdRegistrars)};
const ManagedTestBindingUnit gAdProbes(kAdProbeUnit);
} // namespace
