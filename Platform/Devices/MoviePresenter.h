#pragma once

#include <memory>
#include <string>

namespace platform
{
// What a movie player controller tells its owner, on the main run loop.
class MoviePlayerDelegate
{
public:
    virtual ~MoviePlayerDelegate() = default;
    // `error` is null when the movie is ready to play, else the error's description.
    virtual void MoviePreloadDidFinish(const std::string* error) = 0;
    // The movie ended, was stopped, or failed to play.
    virtual void MoviePlaybackDidFinish() = 0;
    // The viewer left full screen (the view-controller kind only).
    virtual void MovieDidExitFullscreen() = 0;
};

// One movie shown full screen: a file path or a URL, with its background colour, its control
// mode (the legacy kind) or control style (the view-controller kind) and its scaling mode (0 none,
// 1 aspect fit, 2 aspect fill, 3 fill). The legacy kind preloads once made and plays on Play; the
// view-controller kind plays once presented. Main thread only.
class MoviePlayerController
{
public:
    virtual ~MoviePlayerController() = default;

    void SetDelegate(MoviePlayerDelegate* delegate) { m_Delegate = delegate; }

    virtual void SetBackgroundColor(float red, float green, float blue, float alpha) = 0;
    virtual void SetControlMode(int mode) = 0;
    virtual void SetControlStyle(int style) = 0;
    virtual void SetScalingMode(int mode) = 0;
    virtual void Play() = 0;
    virtual void Present() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;

protected:
    MoviePlayerDelegate* m_Delegate = nullptr;
};

// Makes movie player controllers. Whether it offers the view-controller kind picks how the
// engine drives it.
class MoviePresenter
{
public:
    virtual ~MoviePresenter() = default;
    virtual bool OffersViewControllerKind() const = 0;
    // Null when the controller cannot be made.
    virtual std::unique_ptr<MoviePlayerController> CreatePlayer(const std::string& location,
                                                                bool url) = 0;
};

class MovieSurface;

// The presenter in use: the one set, else the one `VEKTU_MOVIES` names ("none": every preload
// fails; otherwise the libav presenter over the surface set below). Main thread only.
MoviePresenter& GetMoviePresenter();
// Null goes back to the environment's choice; the caller keeps ownership.
void SetMoviePresenter(MoviePresenter* presenter);
// Where the libav presenter draws; null draws nothing. The caller keeps ownership.
void SetMovieSurface(MovieSurface* surface);
} // namespace platform
