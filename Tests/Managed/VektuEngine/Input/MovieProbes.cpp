// Native sides of VektuTests.Devices.MovieProbe: the test presenter in place of the device's
// movies, with the app shell's hooks the player's start-up installs, and the movie player's state.
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/MoviePresenterForTests.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace
{
std::unique_ptr<MoviePresenterForTests> gPresenter;

// The test presenter stands in for the device's movies in every test of the program, so that no
// movie waits on a run loop that a test's shell took with it.
class MoviesEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        SetMovieShell(
            {&PresentContext_VektuCallback, &VektuSetAllowOrientationDetection, &VektuPause});
        gPresenter = std::make_unique<MoviePresenterForTests>();
        platform::SetMoviePresenter(gPresenter.get());
    }
    void TearDown() override
    {
        platform::SetMoviePresenter(nullptr);
        SetMovieShell({});
        gPresenter.reset();
    }
};

testing::Environment* const kMovies = testing::AddGlobalTestEnvironment(new MoviesEnvironment);

// A movie an earlier test left playing ends first; its player lives until it has finished.
void UseTestMovies(MonoBoolean viewControllerKind, double duration)
{
    if (MoviePlayerContext::isPlaying() && gPresenter->current != nullptr)
        gPresenter->current->Stop();
    gPresenter->viewControllerKind = viewControllerKind != 0;
    gPresenter->duration = duration;
    gPresenter->movies.clear();
    gPresenter->current = nullptr;
}

int MovieCount()
{
    return static_cast<int>(gPresenter->movies.size());
}

MonoString* LastMovie()
{
    if (gPresenter->movies.empty())
        return MonoStringNew("none");
    const PlayedMovie& movie = *gPresenter->movies.back();
    std::string text = movie.location + (movie.url ? " url" : " file") + " control";
    for (int mode : gPresenter->viewControllerKind ? movie.controlStyles : movie.controlModes)
        text += Format(" %d", mode);
    text += Format(" scaling %d color %g %g %g %g", movie.scalingMode, movie.color[0],
                   movie.color[1], movie.color[2], movie.color[3]);
    return MonoStringNew(text);
}

MonoBoolean IsPlaying()
{
    return MoviePlayerContext::isPlaying();
}

MonoString* ApplicationFolder()
{
    return MonoStringNew(GetApplicationFolder());
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Devices, MovieProbe, member, member)

VEKTU_PROBE_REGISTRAR(UseTestMovies)
VEKTU_PROBE_REGISTRAR(MovieCount)
VEKTU_PROBE_REGISTRAR(LastMovie)
VEKTU_PROBE_REGISTRAR(IsPlaying)
VEKTU_PROBE_REGISTRAR(ApplicationFolder)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kMovieProbesRegistrars[] = {
    Register_VektuTests_Devices_MovieProbe_UseTestMovies,
    Register_VektuTests_Devices_MovieProbe_MovieCount,
    Register_VektuTests_Devices_MovieProbe_LastMovie,
    Register_VektuTests_Devices_MovieProbe_IsPlaying,
    Register_VektuTests_Devices_MovieProbe_ApplicationFolder,
};
const BindingUnit kMovieProbeUnit = {"MovieProbes", kMovieProbesRegistrars,
                                     std::size(kMovieProbesRegistrars)};
const ManagedTestBindingUnit gMovieProbes(kMovieProbeUnit);
} // namespace
