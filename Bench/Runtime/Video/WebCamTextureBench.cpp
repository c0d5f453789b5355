// Camera and movie frames on Mesa's OpenGL ES 1.1 over a headless surface:
// - BM_CameraFrame_*: a 640x480 BGRA test-pattern frame through the camera texture (copied into
//   its buffer as the capture thread does, bottom row first, then uploaded with its border as the
//   main thread does), beside the same work in plain code and GL: a camera's frame lives only
//   while it is delivered, so any reader copies it, and rows go bottom first for GL; the copy has
//   a border of its last column and row, against bilinear filtering's reach past the frame into
//   the power-of-two texture, and goes up with one glTexSubImage2D of 641x481.
// - BM_MovieFrame_*: one frame of a movie of the demo's kind (160x120 colour bars with the frame
//   number, motion JPEG at 10 frames a second) through the movie presenter on its run loop
//   (decoded, scaled, uploaded and drawn full screen), beside libav's decode and scale of the
//   same frames with the same upload and draw in plain GL.
// Items are frames; each ends with glFinish, so the driver's work counts on both sides.

#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/Devices/LibavMoviePresenter.h"
#include "Platform/Devices/MovieReader.h"
#include "Platform/Devices/MovieWriter.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Platform/Shell/RunLoop.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tools/DataBuilder/GeneratedMovies.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kCameraWidth = 640;
const int kCameraHeight = 480;
const int kMovieWidth = 160;
const int kMovieHeight = 120;
const int kMovieRate = 10;
const int kMovieFrames = 200;

bool StartDevice()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return GetHeadlessDevice().device != nullptr;
    }();
    return started;
}

// One camera whose session hands its sink to the benchmark, which delivers the frames itself.
class HandOverCamera : public platform::CameraProvider
{
public:
    std::vector<platform::CameraDevice> GetDevices() override { return {{"Bench Camera", false}}; }
    std::unique_ptr<platform::CameraSession> OpenSession(int, int,
                                                         platform::CameraFrameSink& sink) override;

    platform::CameraFrameSink* sink = nullptr;
};

// The session's lifetime is the texture's capture; the provider outlives it.
class SessionHandle : public platform::CameraSession
{
public:
    explicit SessionHandle(HandOverCamera& camera)
        : m_Camera(camera)
    {
    }
    ~SessionHandle() override { m_Camera.sink = nullptr; }
    // 640 x 480 only.
    bool CanUsePreset(int preset) const override { return preset == 2; }
    void SetPreset(int) override {}
    void Start() override {}
    void Stop() override {}

private:
    HandOverCamera& m_Camera;
};

std::unique_ptr<platform::CameraSession>
HandOverCamera::OpenSession(int, int, platform::CameraFrameSink& frameSink)
{
    sink = &frameSink;
    return std::make_unique<SessionHandle>(*this);
}

std::vector<std::uint8_t> CameraFrame()
{
    std::vector<std::uint8_t> frame(static_cast<size_t>(kCameraWidth) * kCameraHeight * 4);
    platform::FillCameraTestPattern(frame.data(), kCameraWidth, kCameraHeight, kCameraWidth * 4);
    return frame;
}

void BM_CameraFrame_WebCamTexture(benchmark::State& state)
{
    if (!StartDevice())
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    HandOverCamera camera;
    platform::SetCameraProvider(&camera);
    WebCamTexture* texture = CreateObjectFromCode<WebCamTexture>();
    texture->SetRequestedWidth(kCameraWidth);
    texture->Play();
    const std::vector<std::uint8_t> frame = CameraFrame();
    // The first frame sizes the buffer.
    camera.sink->CameraFrame(frame.data(), kCameraWidth, kCameraHeight, kCameraWidth * 4);
    BaseVideoTexture::UpdateVideoTextures();
    for (auto _ : state)
    {
        camera.sink->CameraFrame(frame.data(), kCameraWidth, kCameraHeight, kCameraWidth * 4);
        BaseVideoTexture::UpdateVideoTextures();
        if (!texture->DidUpdateThisFrame())
        {
            state.SkipWithError("the frame was not uploaded");
            break;
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    DestroySingleObject(texture);
    platform::SetCameraProvider(nullptr);
    GetHeadlessDevice().device->InvalidateState();
}
BENCHMARK(BM_CameraFrame_WebCamTexture)->Unit(benchmark::kMicrosecond);

// The delivered frame copied bottom row first into rows of one pixel more, with a border of the
// last column and the last row.
void CopyFrameWithBorder(const std::vector<std::uint8_t>& frame, std::vector<std::uint32_t>& copy)
{
    const size_t rowPixels = kCameraWidth + 1;
    const size_t frameRowBytes = static_cast<size_t>(kCameraWidth) * 4;
    for (int y = 0; y < kCameraHeight; ++y)
        std::memcpy(copy.data() + rowPixels * (kCameraHeight - 1 - y),
                    frame.data() + frameRowBytes * y, frameRowBytes);
    std::memcpy(copy.data() + rowPixels * kCameraHeight,
                copy.data() + rowPixels * (kCameraHeight - 1), rowPixels * 4);
    for (int y = 0; y <= kCameraHeight; ++y)
        copy[rowPixels * y + kCameraWidth] = copy[rowPixels * y + kCameraWidth - 1];
}

void BM_CameraFrame_RawUpload(benchmark::State& state)
{
    if (!StartDevice())
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    const std::vector<std::uint8_t> frame = CameraFrame();
    std::vector<std::uint32_t> copy(static_cast<size_t>(kCameraWidth + 1) * (kCameraHeight + 1));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 1024, 512, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 nullptr);
    for (auto _ : state)
    {
        CopyFrameWithBorder(frame, copy);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kCameraWidth + 1, kCameraHeight + 1, GL_BGRA_EXT,
                        GL_UNSIGNED_BYTE, copy.data());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    glDeleteTextures(1, &texture);
    GetHeadlessDevice().device->InvalidateState();
}
BENCHMARK(BM_CameraFrame_RawUpload)->Unit(benchmark::kMicrosecond);

// The demo's kind of movie, long enough that a run seldom opens it again.
const std::string& MoviePath()
{
    static const std::string path = []
    {
        const std::string file =
            "/tmp/vektu-bench-movie-" + std::to_string(static_cast<long>(getpid())) + ".avi";
        platform::MovieWriter writer;
        std::string error;
        bool written = writer.Open(file, kMovieWidth, kMovieHeight, kMovieRate, error);
        for (int frame = 0; written && frame < kMovieFrames; ++frame)
            written = writer.WriteFrame(
                GeneratedMovies::DrawFrame(kMovieWidth, kMovieHeight, frame).data(), error);
        if (!written || !writer.Close(error))
            return std::string();
        return file;
    }();
    return path;
}

// The headless surface, its whole size.
class BenchSurface : public platform::MovieSurface
{
public:
    bool BeginFrame(int& width, int& height) override
    {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, GetHeadlessDevice().surface.renderFramebuffer);
        width = 64;
        height = 64;
        return true;
    }
    void EndFrame() override {}
};

class FinishRecorder : public platform::MoviePlayerDelegate
{
public:
    void MoviePreloadDidFinish(const std::string*) override {}
    void MoviePlaybackDidFinish() override { finished = true; }
    void MovieDidExitFullscreen() override {}

    bool finished = false;
};

void BM_MovieFrame_Presenter(benchmark::State& state)
{
    if (!StartDevice() || MoviePath().empty())
    {
        state.SkipWithError("no headless GL device or no movie");
        return;
    }
    shell::ManualShellClock clock(100.0);
    shell::RunLoop loop(clock);
    shell::RunLoop::SetMain(&loop);
    BenchSurface surface;
    platform::LibavMoviePresenter presenter(surface);
    FinishRecorder recorder;
    std::unique_ptr<platform::MoviePlayerController> player;
    const auto start = [&]
    {
        player = presenter.CreatePlayer(MoviePath(), false);
        player->SetDelegate(&recorder);
        player->SetScalingMode(1);
        player->Present();
        recorder.finished = false;
    };
    start();
    for (auto _ : state)
    {
        while (loop.RunOnce(0.0) == shell::kRunLoopHandledSource)
        {
        }
        glFinish();
        clock.Advance(1.0 / kMovieRate);
        if (recorder.finished)
        {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    player.reset();
    shell::RunLoop::SetMain(nullptr);
    GetHeadlessDevice().device->InvalidateState();
}
BENCHMARK(BM_MovieFrame_Presenter)->Unit(benchmark::kMicrosecond);

// The presenter's draw of a frame in plain GL: the frame uploaded, the screen cleared, the frame
// drawn over it fitted to the screen.
void DrawMovieFrame(GLuint texture, const std::vector<std::uint8_t>& rgba)
{
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, GetHeadlessDevice().surface.renderFramebuffer);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMovieWidth, kMovieHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.data());
    glViewport(0, 0, 64, 64);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, 64.0f, 0.0f, 64.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float u = static_cast<float>(kMovieWidth) / 256.0f;
    const float v = static_cast<float>(kMovieHeight) / 128.0f;
    const GLfloat vertices[] = {0.0f, 8.0f, 64.0f, 8.0f, 0.0f, 56.0f, 64.0f, 56.0f};
    const GLfloat texcoords[] = {0.0f, v, u, v, 0.0f, 0.0f, u, 0.0f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void BM_MovieFrame_Libav(benchmark::State& state)
{
    if (!StartDevice() || MoviePath().empty())
    {
        state.SkipWithError("no headless GL device or no movie");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    auto reader = std::make_unique<platform::MovieReader>();
    std::string error;
    if (!reader->Open(MoviePath(), error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> rgba;
    for (auto _ : state)
    {
        if (!reader->ReadFrame(rgba, error))
        {
            state.PauseTiming();
            reader = std::make_unique<platform::MovieReader>();
            const bool reopened =
                reader->Open(MoviePath(), error) && reader->ReadFrame(rgba, error);
            state.ResumeTiming();
            if (!reopened)
            {
                state.SkipWithError("the movie did not open again");
                break;
            }
        }
        DrawMovieFrame(texture, rgba);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    glDeleteTextures(1, &texture);
    GetHeadlessDevice().device->InvalidateState();
}
BENCHMARK(BM_MovieFrame_Libav)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    platform::PrepareMovieLibrary();
    const bool ran = RunBenchmarks(argc, argv);
    if (!MoviePath().empty())
        std::remove(MoviePath().c_str());
    return ran ? 0 : 1;
}
