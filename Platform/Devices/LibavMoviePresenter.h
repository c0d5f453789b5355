#pragma once

#include "Platform/Devices/MoviePresenter.h"

namespace platform
{
// Where the presenter's frames go: the host binds the screen's framebuffer and answers its size
// in pixels before a frame is drawn, and shows the frame after it.
class MovieSurface
{
public:
    virtual ~MovieSurface() = default;
    virtual bool BeginFrame(int& width, int& height) = 0;
    virtual void EndFrame() = 0;
};

// Plays movies with the libav libraries: the first video stream, decoded and scaled, drawn full
// screen with OpenGL ES by the scaling mode over the background colour at the stream's rate, on
// the main run loop. Sound is not played. Offers the view-controller kind: a movie plays once
// presented and ends through playback finished, with one error line when it cannot be opened or
// decoded.
class LibavMoviePresenter : public MoviePresenter
{
public:
    explicit LibavMoviePresenter(MovieSurface& surface);

    bool OffersViewControllerKind() const override { return true; }
    std::unique_ptr<MoviePlayerController> CreatePlayer(const std::string& location,
                                                        bool url) override;

private:
    MovieSurface& m_Surface;
};

// The rectangle, in pixels of a screen of `screenWidth` by `screenHeight`, that a frame of
// `frameWidth` by `frameHeight` covers under a scaling mode (0 none, 1 aspect fit, 2 aspect fill,
// 3 fill), centred.
struct MovieFrameRect
{
    float x, y, width, height;
};
MovieFrameRect ScaleMovieFrame(int scalingMode, int frameWidth, int frameHeight, int screenWidth,
                               int screenHeight);
} // namespace platform
