/*
 * Plays one full-screen movie at a time over the paused engine. PlayMovie checks the request and
 * the shell, picks one of two context kinds and starts it; the context makes a player, listens to
 * it as its delegate and may lay a cancelling view over the GL view. The ways to an end meet in
 * Finish, which detaches and retires the view and player and resumes the engine through the shell.
 * The shell's callbacks, the playing flag and the last finish time are shared by all contexts, so
 * SetMovieShell must come before the first movie.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneVideo.h"

#include "Platform/Devices/LibavMoviePresenter.h"
#include "Platform/Shell/GLView.h"
#include "Platform/Shell/RunLoop.h"
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "PlatformDependent/zIzedoRadiru/MainWindow.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <limits>

namespace
{
// One script control mode spelled for both context kinds: PlayMovie reads the legacy mode or the
// control style, depending on the presenter, and the touch flag for either.
struct ControlModeEntry
{
    int legacyControlMode;
    int controlStyle;
    bool cancelOnTouch;
};

// By the script's control mode: full controls, minimal controls, none with a cancelling touch,
// none.
const ControlModeEntry kControlModes[] = {
    {0, 2, false},
    {1, 1, false},
    {2, 0, true},
    {2, 0, false},
};
// Bounds control modes and scaling modes alike, and must match the number of table entries.
constexpr unsigned long kModeCount = 4;

// A legacy movie asked for 0.25 s after the last finish waits 0.75 - 0.25 + 0.1 = 0.6 s, and so
// starts 0.85 s after that finish.
constexpr double kLegacyRestartInterval = 0.75;
constexpr double kLegacyRestartMargin = 0.1;
constexpr double kCancelTouchDelay = 0.5;

// The contexts call these function pointers without a check; PlayMovie refuses to start while any
// of them is null.
MovieShell gShell;
bool gIsPlaying = false;
// The lowest double makes the time since the last finish enormous, so the first movie is never
// delayed.
double gLastMovieFinishTime = std::numeric_limits<double>::lowest();
// A finished movie's controller and cancel view may be the ones calling into the context: they
// are kept until the next movie finishes instead of being destroyed under their caller. Declared
// before the current movie, so that a movie still playing at exit retires into them while they
// stand.
std::unique_ptr<platform::MoviePlayerController> gRetiredPlayer;
std::unique_ptr<CancelMovieView> gRetiredView;
std::unique_ptr<MoviePlayerContext> gCurrentMovie;

// The screen, for the movie presenter's frames: the engine's framebuffer, presented by the shell.
class ScreenMovieSurface : public platform::MovieSurface
{
public:
    // The size is read again for each frame, so a resized view is followed. False, without a view
    // or with an empty drawable, means there is nothing to draw into.
    bool BeginFrame(int& width, int& height) override
    {
        shell::GLView* view = iphone::GetOpenGLESView();
        if (view == nullptr)
            return false;
        width = view->GetLayer().GetDrawableWidth();
        height = view->GetLayer().GetDrawableHeight();
        return width > 0 && height > 0;
    }
    void EndFrame() override
    {
        const VektuFrameStats stats = {};
        gShell.present(&stats);
        // The presenter drew behind the device's back.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->InvalidateState();
    }
};

ScreenMovieSurface gScreenSurface;

// The shell's clock is the system's uptime; without a shell the system's own.
double Now()
{
    if (shell::RunLoop* loop = shell::RunLoop::GetMain())
        return loop->GetClock().Now();
    return GetTimeSinceStartup();
}

// Compares whole path components, so "Data/Raw/../x" is caught while "Data/Raw/a..b" passes. Any
// ".." counts, even one that would still end up inside the folder.
bool LeavesTheBundle(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        // After the last component this steps past the path's size and ends the loop.
        start = end + 1;
    }
    return false;
}

void LogMovieError(const std::string& description)
{
    DebugStringToFile(description, 0, "PlatformDependent/zIzedoRadiru/iPhoneVideo", 220, kError);
}
} // namespace

// --- legacy player ---------------------------------------------------------------------------

bool MoviePlayerContext::isPlaying()
{
    // True from the request to the end, including a delayed start or a preload, when nothing is on
    // screen yet.
    return gIsPlaying;
}

// A movie already finished has given its player away, so nothing is resumed twice.
MoviePlayerContext::~MoviePlayerContext()
{
    if (m_MoviePlayer)
        Finish();
}

// Copies everything, because a delayed start runs after the caller's colour array is gone.
void MoviePlayerContext::StoreOptions(const std::string& location, bool url,
                                      const float backgroundColor[4], int movieControlMode,
                                      int scalingMode, bool cancelOnTouch)
{
    m_Location = location;
    m_Url = url;
    for (int i = 0; i < 4; ++i)
        m_BackgroundColor[i] = backgroundColor[i];
    m_MovieControlMode = movieControlMode;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;
}

// Pauses the engine; every path from here must reach EndPlaying, or the engine stays paused.
void MoviePlayerContext::BeginPlaying()
{
    gIsPlaying = true;
    gShell.pause(true);
    m_MoviePlayer.reset();
}

// The flag falls last: a PlayMovie made from within the resume callback is still refused, and
// cannot destroy this context while it is finishing.
void MoviePlayerContext::EndPlaying()
{
    gShell.pause(false);
    gLastMovieFinishTime = Now();
    gIsPlaying = false;
}

// The delegate is cleared first, as the retired player may outlive this context. The assignment
// destroys the player retired before it.
void MoviePlayerContext::RetirePlayer()
{
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->SetDelegate(nullptr);
    gRetiredPlayer = std::move(m_MoviePlayer);
}

// On failure the player stays null and the caller has to call Finish to resume the engine.
bool MoviePlayerContext::CreatePlayer()
{
    m_MoviePlayer = platform::GetMoviePresenter().CreatePlayer(m_Location, m_Url);
    if (!m_MoviePlayer)
    {
        LogMovieError("the movie player could not be made");
        return false;
    }
    m_MoviePlayer->SetDelegate(this);
    m_MoviePlayer->SetBackgroundColor(m_BackgroundColor[0], m_BackgroundColor[1],
                                      m_BackgroundColor[2], m_BackgroundColor[3]);
    return true;
}

// Without a GL view the movie simply plays with no way to cancel it by touch. The time passed in
// starts the view's deaf period.
void MoviePlayerContext::ShowCancelView()
{
    shell::GLView* view = iphone::GetOpenGLESView();
    if (view == nullptr)
        return;
    m_AuxView = std::make_unique<CancelMovieView>(
        shell::Rect{0.0f, 0.0f, view->GetWidth(), view->GetHeight()}, this, Now());
    m_AuxView->Show(*view);
}

void MoviePlayerContext::RemoveCancelView()
{
    if (!m_AuxView)
        return;
    // Gives the touches back before the view is put aside, so a retired view receives none.
    m_AuxView->Remove();
    gRetiredView = std::move(m_AuxView);
}

// Legacy start: waits out the rest of the restart interval if the last movie ended too recently,
// otherwise starts at once.
void MoviePlayerContext::InitAndPlay(const std::string& location, bool url,
                                     const float backgroundColor[4], int movieControlMode,
                                     int scalingMode, bool cancelOnTouch)
{
    BeginPlaying();
    StoreOptions(location, url, backgroundColor, movieControlMode, scalingMode, cancelOnTouch);
    const double elapsed = Now() - gLastMovieFinishTime;
    shell::RunLoop* loop = shell::RunLoop::GetMain();
    if (elapsed < kLegacyRestartInterval && loop != nullptr)
    {
        // The context stays current while the movie plays, so it outlives the delayed start.
        loop->PerformAfterDelay(kLegacyRestartInterval - elapsed + kLegacyRestartMargin,
                                [this] { ActuallyStartTheMovie(); });
        return;
    }
    ActuallyStartTheMovie();
}

// Only prepares the player; Play follows in MoviePreloadDidFinish.
void MoviePlayerContext::ActuallyStartTheMovie()
{
    if (!CreatePlayer())
    {
        Finish();
        return;
    }
    m_MoviePlayer->SetControlMode(m_MovieControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);
}

// A null error means the preload succeeded. A failed preload ends the movie just as a normal
// finish does, so the engine resumes.
void MoviePlayerContext::MoviePreloadDidFinish(const std::string* error)
{
    if (error != nullptr)
    {
        LogMovieError(*error);
        Finish();
        return;
    }
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->Play();
    if (m_CancelOnTouch)
        ShowCancelView();
}

void MoviePlayerContext::MoviePlaybackDidFinish()
{
    Finish();
}

void MoviePlayerContext::Stop()
{
    // The player's end of playback finishes the movie.
    if (m_MoviePlayer)
        m_MoviePlayer->Stop();
}

// Clearing the delegate before Stop keeps the player's end-of-playback report from entering Finish
// a second time. Works without a player too, for a failed start.
void MoviePlayerContext::Finish()
{
    RemoveCancelView();
    if (m_MoviePlayer)
    {
        m_MoviePlayer->SetDelegate(nullptr);
        m_MoviePlayer->Stop();
    }
    RetirePlayer();
    EndPlaying();
}

// --- view-controller player ------------------------------------------------------------------

MoviePlayerContext_OS_3_2::~MoviePlayerContext_OS_3_2()
{
    // Must happen here: once the base destructor runs, a call to Finish reaches the base version.
    // That destructor then finds the player already retired.
    if (m_MoviePlayer)
        Finish();
}

// Unlike the legacy start, this one never waits. The control style travels in the field the base
// class uses for its control mode.
void MoviePlayerContext_OS_3_2::InitAndPlay(const std::string& location, bool url,
                                            const float backgroundColor[4], int movieControlStyle,
                                            int scalingMode, bool cancelOnTouch)
{
    BeginPlaying();
    m_AuxView.reset();
    StoreOptions(location, url, backgroundColor, movieControlStyle, scalingMode, cancelOnTouch);
    ActuallyStartTheMovie();
}

void MoviePlayerContext_OS_3_2::ActuallyStartTheMovie()
{
    if (!CreatePlayer())
    {
        // Left paused the player would never resume.
        Finish();
        return;
    }
    m_MoviePlayer->SetControlStyle(1);
    m_MoviePlayer->SetControlStyle(m_MovieControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);
    m_MoviePlayer->Present();
    if (m_CancelOnTouch)
        ShowCancelView();
    // Reached only when a player was made, so a failed start leaves orientation detection as it
    // was.
    gShell.allowOrientationDetection(true);
}

void MoviePlayerContext_OS_3_2::MoviePlaybackDidFinish()
{
    Finish();
}

// Leaving full screen ends the movie as well. Whichever report comes first clears the delegate, so
// the other does not finish it again.
void MoviePlayerContext_OS_3_2::MovieDidExitFullscreen()
{
    Finish();
}

// Ends the movie at once, where the base class waits for the player's report.
void MoviePlayerContext_OS_3_2::Stop()
{
    Finish();
}

void MoviePlayerContext_OS_3_2::Finish()
{
    RemoveCancelView();
    if (m_MoviePlayer)
    {
        m_MoviePlayer->SetDelegate(nullptr);
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
    }
    RetirePlayer();
    EndPlaying();
}

// --- the cancelling view ---------------------------------------------------------------------

CancelMovieView::CancelMovieView(const shell::Rect& frame, MoviePlayerContext* context,
                                 double startTime)
    : shell::View(frame)
    , m_MoviePlayerContext(context)
    , m_MovieStartTime(startTime)
{
}

// A view destroyed while still shown must not stay behind as the GL view's touch delegate.
CancelMovieView::~CancelMovieView()
{
    Remove();
}

// Remembers the delegate it displaces, so that Remove can restore it.
void CancelMovieView::Show(shell::GLView& view)
{
    AddToView(view);
    m_PreviousDelegate = view.GetTouchDelegate();
    view.SetTouchDelegate(this);
}

void CancelMovieView::Remove()
{
    // No superview means not shown or already removed, which makes repeated calls harmless.
    shell::GLView* view = GetSuperview();
    if (view == nullptr)
        return;
    view->SetTouchDelegate(m_PreviousDelegate);
    RemoveFromSuperview();
}

void CancelMovieView::TouchesEnded(const shell::TouchSet&, const shell::TouchSet&)
{
    // A touch ending 0.3 s after the view appeared is ignored; from 0.5 s on it cancels.
    if (Now() - m_MovieStartTime < kCancelTouchDelay)
        return;
    // Touches go back to their former delegate before the movie stops. Stop may retire this very
    // view, which stays alive in its retired slot until this call has returned.
    Remove();
    if (m_MoviePlayerContext != nullptr)
        m_MoviePlayerContext->Stop();
}

// --- entry points ----------------------------------------------------------------------------

std::string getMovieURL(const std::string& path, bool url)
{
    if (url)
        return path;
    std::string location = GetApplicationFolder();
    // Adds a slash only where neither side has one: "/App" and "Data/a.mov" give
    // "/App/Data/a.mov", as do "/App" and "/Data/a.mov".
    if (!location.empty() && location.back() != '/' && (path.empty() || path.front() != '/'))
        location += '/';
    return location + path;
}

// Refusals leave the engine running, because the checks come before anything is paused or hidden.
void PlayMovie(const std::string& path, const ColorRGBA32& backgroundColor,
               unsigned long controlMode, unsigned long scalingMode, bool url)
{
    // Going on during a movie would destroy its context further down.
    if (MoviePlayerContext::isPlaying() || path.empty())
        return;
    // A path beginning with '/' stays inside the bundle's folder: a script may not play any file
    // of the machine, nor climb out with "..".
    const std::string moviePath = url || path.front() == '/' ? path : "Data/Raw/" + path;
    if (!url && LeavesTheBundle(moviePath))
    {
        LogMovieError("the movie \"" + path + "\" is outside the application's folder");
        return;
    }
    if (gShell.present == nullptr || gShell.allowOrientationDetection == nullptr ||
        gShell.pause == nullptr)
    {
        LogMovieError("movies play only inside the application's shell");
        return;
    }
    // The presenter reports on the main run loop: without one the player would stay paused.
    if (shell::RunLoop::GetMain() == nullptr)
    {
        LogMovieError("movies play only inside the running application");
        return;
    }
    // An unknown mode falls back to full controls. The value is unsigned, so a negative script
    // value arrives as a huge one and falls back as well.
    const ControlModeEntry& mode = kControlModes[controlMode < kModeCount ? controlMode : 0];
    const int scaling = scalingMode < kModeCount ? static_cast<int>(scalingMode) : 0;
    const float colour[4] = {backgroundColor.r / 255.0f, backgroundColor.g / 255.0f,
                             backgroundColor.b / 255.0f, backgroundColor.a / 255.0f};
    const bool viewControllerKind = platform::GetMoviePresenter().OffersViewControllerKind();

    KeyboardOnScreen::Hide();
    // Set before the context starts, so the presenter has its surface when the player is made.
    platform::SetMovieSurface(&gScreenSurface);
    gCurrentMovie.reset();
    if (viewControllerKind)
        gCurrentMovie = std::make_unique<MoviePlayerContext_OS_3_2>();
    else
        gCurrentMovie = std::make_unique<MoviePlayerContext>();
    gCurrentMovie->InitAndPlay(getMovieURL(moviePath, url), url, colour,
                               viewControllerKind ? mode.controlStyle : mode.legacyControlMode,
                               scaling, mode.cancelOnTouch);
}

// The order matters: destroying the current movie resumes the engine through the old shell and
// fills the retired slots, which are emptied next; only then is the new shell stored.
void SetMovieShell(const MovieShell& shell)
{
    // A movie playing when its shell goes ends with the shell it paused, and what it kept for
    // its callers goes too: nothing of it may outlive the shell or its presenter.
    gCurrentMovie.reset();
    gRetiredView.reset();
    gRetiredPlayer.reset();
    gShell = shell;
}

bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor,
                         unsigned long controlMode, unsigned long scalingMode)
{
    // A path containing "://" is taken as a URL and skips the bundle folder checks. The constant
    // result does not tell whether a movie started.
    PlayMovie(path, backgroundColor, controlMode, scalingMode,
              path.find("://") != std::string::npos);
    return true;
}
