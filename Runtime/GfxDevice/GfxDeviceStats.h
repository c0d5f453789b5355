#pragma once

#include <cstdint>

// The device's statistics of the frame being drawn: state changes and uploads, draws and batches
// with their clock ticks (monotonic nanoseconds), and the screen figures. Every draw adds to it;
// the app shell reads it when it presents a frame and resets it afterwards. Main thread only.
class GfxDeviceStats
{
public:
    struct StateStats
    {
        int renderTargetChanges;
        int vboUploads;
        int vboUploadBytes;
    };

    struct DrawStats
    {
        int calls;
        // As the callers reported them.
        int triangles;
        // As the index lists hold them, or the reported figure where there is no list.
        int indexTriangles;
        int vertices;
        int batches;
        // Draw calls merged into batches, and what the batches drew.
        int batchedCalls;
        int batchedTriangles;
        int batchedVertices;
        uint64_t drawTicks;
        uint64_t batchTicks;
        // Spent clearing render targets.
        uint64_t clearTicks;
    };

    struct ScreenParams
    {
        int width;
        int height;
        int antiAliasing;
        // Estimated bytes of the screen's buffers.
        int screenBytes;
    };

    // Zeroed, with the screen figures of a 64x64 surface of four-byte colour, depth and stencil.
    GfxDeviceStats();

    // Marks the statistics started and notes the time the first frame begins.
    void BeginFrameStats();
    // Zeroes the state and draw figures for the next frame.
    void ResetFrame();

    // `indexTriangles` of zero or less counts `triangles` again.
    void AddDrawCall(int triangles, int vertices, uint64_t ticks, int indexTriangles);
    void AddBatch(int triangles, int vertices, int meshes, uint64_t ticks);
    void AddRenderTargetChange() { ++m_State.renderTargetChanges; }
    void AddClearTicks(uint64_t ticks) { m_Draw.clearTicks += ticks; }
    void AddUploadVBO(int bytes);
    // Screen memory = width * height * (depthBytes + (colorBytes + resolveBytes) * samples), with
    // at least one sample.
    void SetScreenParams(int width, int height, int colorBytes, int depthBytes, int resolveBytes,
                         int samples);
    // Render textures add their memory when they get surfaces and subtract it when they lose them.
    void ChangeRenderTextureBytes(int delta) { m_RenderTextureBytes += delta; }

    const StateStats& GetStateStats() const { return m_State; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    const ScreenParams& GetScreenParams() const { return m_Screen; }
    int GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    double GetFrameStartTime() const { return m_FrameStartTime; }
    bool IsStarted() const { return m_StatsStarted; }

private:
    StateStats m_State;
    DrawStats m_Draw;
    ScreenParams m_Screen;
    int m_RenderTextureBytes;
    double m_FrameStartTime;
    bool m_StatsStarted;
};
