/*
 * Plays a movie by decoding one frame at a time on the main run loop and drawing each as a
 * textured quad with OpenGL ES 1. Present opens the reader and schedules ShowNextFrame, which
 * reads, draws and schedules itself again until the reader gives no more frames or the player is
 * paused or stopped. A finished, failed or stopped movie goes through End, which tells the
 * delegate. m_Ended is final: a player that has ended does not start again.
 */
#include "Platform/Devices/LibavMoviePresenter.h"

#include "Platform/Devices/MovieReader.h"
#include "Platform/Shell/RunLoop.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform
{
namespace
{
// The smallest power of two not below the value: 640 gives 1024, 512 stays 512.
int NextPowerOfTwo(int value)
{
    int size = 1;
    while (size < value)
        size *= 2;
    return size;
}

class LibavMoviePlayer : public MoviePlayerController
{
public:
    LibavMoviePlayer(MovieSurface& surface, const std::string& location)
        : m_Surface(surface)
        , m_Location(location)
    {
    }
    ~LibavMoviePlayer() override
    {
        *m_Alive = false;
        if (m_Texture != 0)
            glDeleteTextures(1, &m_Texture);
    }

    void SetBackgroundColor(float red, float green, float blue, float alpha) override
    {
        m_Background[0] = red;
        m_Background[1] = green;
        m_Background[2] = blue;
        m_Background[3] = alpha;
    }
    void SetControlMode(int) override {}
    void SetControlStyle(int) override {}
    void SetScalingMode(int mode) override { m_ScalingMode = mode; }
    void Play() override { Present(); }
    void Present() override;
    // Only lowers the flag: the call already scheduled finds it down and returns without reading
    // or scheduling another frame.
    void Pause() override { m_Running = false; }
    void Stop() override;

private:
    void ShowNextFrame();
    void DrawFrame();
    void End(const std::string& error);

    MovieSurface& m_Surface;
    std::string m_Location;
    float m_Background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int m_ScalingMode = 0;
    MovieReader m_Reader;
    std::vector<std::uint8_t> m_Frame;
    GLuint m_Texture = 0;
    int m_TextureSize[2] = {0, 0};
    int m_FrameCount = 0;
    double m_StartTime = 0.0;
    // The playback clock: frame n since the first drawn is due `n / rate` after it.
    double m_FirstFrameTime = 0.0;
    // Starts over with each Present, so that time spent paused is not counted as lateness;
    // m_FrameCount goes on for the closing report.
    int m_FramesOnClock = 0;
    bool m_Running = false;
    bool m_Ended = false;
    // Shared with the functions waiting in the run loop, which hold their own copy of the pointer:
    // the flag outlives the player, so they can see false and leave a destroyed player alone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

void LibavMoviePlayer::Present()
{
    shell::RunLoop* loop = shell::RunLoop::GetMain();
    if (m_Running || m_Ended || loop == nullptr)
        return;
    m_StartTime = loop->GetClock().Now();
    std::string error;
    if (!m_Reader.Open(m_Location, error))
    {
        // Reported from the run loop, as the system's player does, never inside the call.
        loop->PerformOnLoopThread(
            [this, alive = m_Alive, error]
            {
                if (*alive)
                    End(error);
            },
            false);
        return;
    }
    m_Running = true;
    m_FramesOnClock = 0;
    loop->PerformOnLoopThread(
        [this, alive = m_Alive]
        {
            if (*alive)
                ShowNextFrame();
        },
        false);
}

void LibavMoviePlayer::Stop()
{
    if (m_Ended)
        return;
    End("");
}

void LibavMoviePlayer::ShowNextFrame()
{
    shell::RunLoop* loop = shell::RunLoop::GetMain();
    if (!m_Running || loop == nullptr)
        return;
    if (m_FramesOnClock == 0)
        m_FirstFrameTime = loop->GetClock().Now();
    std::string error;
    if (!m_Reader.ReadFrame(m_Frame, error))
    {
        End(error);
        return;
    }
    ++m_FrameCount;
    ++m_FramesOnClock;
    DrawFrame();
    // Due on the playback clock, not a frame's length after this one's work: decoding and drawing
    // on a busy machine must not stretch the movie. A late frame comes at once.
    const double due = m_FirstFrameTime + m_FramesOnClock / m_Reader.GetFrameRate();
    // At 25 frames a second, with the first frame begun at 0, the third frame drawn asks for the
    // next at 0.12. If drawing ends at 0.09 the delay is 0.03; past 0.12 it is negative.
    loop->PerformAfterDelay(due - loop->GetClock().Now(),
                            [this, alive = m_Alive]
                            {
                                if (*alive)
                                    ShowNextFrame();
                            });
}

void LibavMoviePlayer::DrawFrame()
{
    int screenWidth = 0;
    int screenHeight = 0;
    if (!m_Surface.BeginFrame(screenWidth, screenHeight))
        return;
    const int width = m_Reader.GetWidth();
    const int height = m_Reader.GetHeight();
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    // The sides are powers of two, which OpenGL ES 1 needs without an extension. Storage is made
    // once and later frames overwrite its width by height corner, so the frame size must stay
    // within that of the first.
    if (m_Texture == 0)
    {
        glGenTextures(1, &m_Texture);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        m_TextureSize[0] = NextPowerOfTwo(width);
        m_TextureSize[1] = NextPowerOfTwo(height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_TextureSize[0], m_TextureSize[1], 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    m_Frame.data());

    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(m_Background[0], m_Background[1], m_Background[2], m_Background[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, static_cast<float>(screenWidth), 0.0f, static_cast<float>(screenHeight), -1.0f,
             1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Set anew on each frame, so that state left by other drawing cannot hide, tint or blend the
    // picture.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    const MovieFrameRect rect =
        ScaleMovieFrame(m_ScalingMode, width, height, screenWidth, screenHeight);
    // The part of the texture the frame fills: 640x480 in 1024x512 gives u = 0.625 and v = 0.9375.
    const float u = static_cast<float>(width) / m_TextureSize[0];
    const float v = static_cast<float>(height) / m_TextureSize[1];
    // The frame's top row is its first: it goes to the top of the screen.
    const GLfloat vertices[] = {rect.x,
                                rect.y,
                                rect.x + rect.width,
                                rect.y,
                                rect.x,
                                rect.y + rect.height,
                                rect.x + rect.width,
                                rect.y + rect.height};
    // Each pair goes with the vertex of the same rank: the bottom corners take v, the frame's last
    // row, and the top ones 0.
    const GLfloat texcoords[] = {0.0f, v, u, v, 0.0f, 0.0f, u, 0.0f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // With a buffer bound, the pointers below would be taken as offsets into it instead of
    // addresses of these arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_Surface.EndFrame();
}

void LibavMoviePlayer::End(const std::string& error)
{
    m_Running = false;
    m_Ended = true;
    if (!error.empty())
        ErrorString("Movie: cannot play \"" + m_Location + "\": " + error);
    else if (shell::RunLoop* loop = shell::RunLoop::GetMain())
    {
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%.2f", loop->GetClock().Now() - m_StartTime);
        printf_console("Movie: played \"%s\" %d frames of %dx%d in %s s\n", m_Location.c_str(),
                       m_FrameCount, m_Reader.GetWidth(), m_Reader.GetHeight(), seconds);
    }
    // Told last, with the flags already set: a delegate that calls Play or Stop from here finds
    // m_Ended and nothing happens.
    if (m_Delegate != nullptr)
        m_Delegate->MoviePlaybackDidFinish();
}
} // namespace

// Centres the frame on the screen. For 640x480 on 960x640 the fits are 1.5 and 1.333: mode 1 takes
// the smaller and shows the whole frame, 853.3x640 at x = 53.3; mode 2 takes the larger and fills
// the screen, 960x720 at y = -40, cut above and below; mode 3 stretches each side on its own.
// Another mode keeps the frame's own size. The frame's sides must be above zero, as both are
// divided by.
MovieFrameRect ScaleMovieFrame(int scalingMode, int frameWidth, int frameHeight, int screenWidth,
                               int screenHeight)
{
    float width = static_cast<float>(frameWidth);
    float height = static_cast<float>(frameHeight);
    const float fitX = screenWidth / width;
    const float fitY = screenHeight / height;
    switch (scalingMode)
    {
    case 1:
        width *= std::min(fitX, fitY);
        height *= std::min(fitX, fitY);
        break;
    case 2:
        width *= std::max(fitX, fitY);
        height *= std::max(fitX, fitY);
        break;
    case 3:
        width = static_cast<float>(screenWidth);
        height = static_cast<float>(screenHeight);
        break;
    default:
        break;
    }
    return {(screenWidth - width) * 0.5f, (screenHeight - height) * 0.5f, width, height};
}

LibavMoviePresenter::LibavMoviePresenter(MovieSurface& surface)
    : m_Surface(surface)
{
}

std::unique_ptr<MoviePlayerController>
LibavMoviePresenter::CreatePlayer(const std::string& location, bool)
{
    return std::make_unique<LibavMoviePlayer>(m_Surface, location);
}
} // namespace platform
