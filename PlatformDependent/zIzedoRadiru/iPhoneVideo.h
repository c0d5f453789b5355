#pragma once

#include "Platform/Devices/MoviePresenter.h"
#include "Platform/Shell/Touch.h"
#include "Platform/Shell/View.h"
#include "Runtime/Math/ColorRGBA32.h"

#include <memory>
#include <string>

// Full-screen movies: a file of the bundle (under "Data/Raw/" unless the path begins with '/')
// or, when the path contains "://", a URL, played over the whole screen on the background colour
// by the device layer's movie presenter while the player is paused. One movie at a time. Control
// and scaling modes are the script API's 0-3; other values act as 0. Main thread only.

struct VektuFrameStats;

// What movies need of the app shell, installed by the player's start-up. The engine library is
// also linked into tools that have no shell; there a movie is refused with an error.
struct MovieShell
{
    void (*present)(const VektuFrameStats* stats) = nullptr;
    void (*allowOrientationDetection)(bool allow) = nullptr;
    void (*pause)(bool pause) = nullptr;
};
void SetMovieShell(const MovieShell& shell);

// Always true; a request while a movie plays, or with an empty path, is dropped.
bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor,
                         unsigned long controlMode, unsigned long scalingMode);
void PlayMovie(const std::string& path, const ColorRGBA32& backgroundColor,
               unsigned long controlMode, unsigned long scalingMode, bool url);
// The presenter's location: the text of a URL, else the bundle's folder joined with the path.
std::string getMovieURL(const std::string& path, bool url);

// The legacy player: waits for the preload and plays then; a movie soon after the last one
// starts with a delay.
class MoviePlayerContext : public platform::MoviePlayerDelegate
{
public:
    static bool isPlaying();

    ~MoviePlayerContext() override;

    virtual void InitAndPlay(const std::string& location, bool url, const float backgroundColor[4],
                             int movieControlMode, int scalingMode, bool cancelOnTouch);
    virtual void Stop();

    void MoviePreloadDidFinish(const std::string* error) override;
    void MoviePlaybackDidFinish() override;
    void MovieDidExitFullscreen() override {}

protected:
    void StoreOptions(const std::string& location, bool url, const float backgroundColor[4],
                      int movieControlMode, int scalingMode, bool cancelOnTouch);
    void BeginPlaying();
    // Makes the presenter's controller with the colour set; logs and answers false when it
    // cannot be made.
    bool CreatePlayer();
    void EndPlaying();
    // Hands the controller to the run loop to destroy: it may be the one calling us.
    void RetirePlayer();
    void ShowCancelView();
    void RemoveCancelView();

    std::unique_ptr<platform::MoviePlayerController> m_MoviePlayer;
    std::string m_Location;
    bool m_Url = false;
    int m_MovieControlMode = 0;
    float m_BackgroundColor[4] = {};
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    std::unique_ptr<class CancelMovieView> m_AuxView;

private:
    void ActuallyStartTheMovie();
    void Finish();
};

// The view-controller player: presented at once; leaving full screen ends it too.
class MoviePlayerContext_OS_3_2 : public MoviePlayerContext
{
public:
    ~MoviePlayerContext_OS_3_2() override;

    void InitAndPlay(const std::string& location, bool url, const float backgroundColor[4],
                     int movieControlStyle, int scalingMode, bool cancelOnTouch) override;
    void Stop() override;

    void MoviePreloadDidFinish(const std::string*) override {}
    void MoviePlaybackDidFinish() override;
    void MovieDidExitFullscreen() override;

private:
    void ActuallyStartTheMovie();
    void Finish();
};

// A transparent view over the screen while a cancellable movie plays: a touch that ends half a
// second or more after it was shown stops the movie. It takes the GL view's touches while shown.
class CancelMovieView : public shell::View, public shell::TouchDelegate
{
public:
    CancelMovieView(const shell::Rect& frame, MoviePlayerContext* context, double startTime);
    ~CancelMovieView() override;

    void Show(shell::GLView& view);
    void Remove();

    void TouchesBegan(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesMoved(const shell::TouchSet&, const shell::TouchSet&) override {}
    void TouchesEnded(const shell::TouchSet& touches, const shell::TouchSet& allTouches) override;
    void TouchesCancelled(const shell::TouchSet&, const shell::TouchSet&) override {}

private:
    MoviePlayerContext* m_MoviePlayerContext;
    double m_MovieStartTime;
    shell::TouchDelegate* m_PreviousDelegate = nullptr;
};
