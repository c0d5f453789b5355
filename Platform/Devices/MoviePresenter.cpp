/*
 * Picks the presenter that makes movie players: an installed one comes first, then the environment
 * decides between a fallback whose movies fail their preload and the libav presenter. The libav
 * presenter draws through a forwarding surface, so the host can change or clear its own surface
 * without a new presenter. Installed presenters and surfaces are held as plain pointers, so each
 * must stay alive until it is replaced.
 */
#include "Platform/Devices/MoviePresenter.h"

#include "Platform/Devices/LibavMoviePresenter.h"

#include "Platform/Shell/RunLoop.h"

#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{
// A presenter for machines without movies: every movie fails its preload.
class UnavailableMoviePlayer : public MoviePlayerController
{
public:
    UnavailableMoviePlayer()
    {
        // The preload is reported on the main run loop, as a system player would.
        if (shell::RunLoop* loop = shell::RunLoop::GetMain())
            loop->PerformOnLoopThread([this, alive = m_Alive] { ReportIfAlive(alive); }, false);
    }
    // A report still queued holds its own share of the flag and finds it false here.
    ~UnavailableMoviePlayer() override { *m_Alive = false; }

    void SetBackgroundColor(float, float, float, float) override {}
    void SetControlMode(int) override {}
    void SetControlStyle(int) override {}
    void SetScalingMode(int) override {}
    void Play() override {}
    void Present() override {}
    void Pause() override {}
    void Stop() override {}

private:
    // The delegate is read when the report runs, so one set after construction still gets it. The
    // error text lives only for the call.
    void ReportIfAlive(const std::shared_ptr<bool>& alive)
    {
        if (!*alive || m_Delegate == nullptr)
            return;
        const std::string error = "movies are not available here";
        m_Delegate->MoviePreloadDidFinish(&error);
    }

    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class UnavailableMoviePresenter : public MoviePresenter
{
public:
    bool OffersViewControllerKind() const override { return false; }
    std::unique_ptr<MoviePlayerController> CreatePlayer(const std::string&, bool) override
    {
        return std::make_unique<UnavailableMoviePlayer>();
    }
};

// The surface the host set, or none: frames are then decoded but not drawn.
class HostMovieSurface : public MovieSurface
{
public:
    bool BeginFrame(int& width, int& height) override
    {
        // Without a host surface this answers false and leaves width and height untouched.
        return surface != nullptr && surface->BeginFrame(width, height);
    }
    void EndFrame() override
    {
        if (surface != nullptr)
            surface->EndFrame();
    }

    MovieSurface* surface = nullptr;
};

MoviePresenter* gMoviePresenter = nullptr;
HostMovieSurface gHostSurface;
} // namespace

MoviePresenter& GetMoviePresenter()
{
    static UnavailableMoviePresenter unavailable;
    static LibavMoviePresenter decoding(gHostSurface);
    if (gMoviePresenter != nullptr)
        return *gMoviePresenter;
    // Read again on each call; only the exact text "none" turns movies off.
    const char* choice = std::getenv("VEKTU_MOVIES");
    if (choice != nullptr && std::strcmp(choice, "none") == 0)
        return unavailable;
    return decoding;
}

void SetMovieSurface(MovieSurface* surface)
{
    gHostSurface.surface = surface;
}

void SetMoviePresenter(MoviePresenter* presenter)
{
    gMoviePresenter = presenter;
}
} // namespace platform
