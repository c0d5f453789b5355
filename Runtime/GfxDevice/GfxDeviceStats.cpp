/*
 * Adds up the figures of the current frame as draws, batches and uploads report them. Batches are
 * counted apart from plain draw calls.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"

#include <algorithm>

GfxDeviceStats::GfxDeviceStats()
    : m_State()
    , m_Draw()
    , m_Screen()
    , m_RenderTextureBytes(0)
    , m_FrameStartTime(0.0)
    , m_StatsStarted(false)
{
    // With zero samples counted as one, this gives 64 * 64 * (4 + (4 + 4) * 1) = 49152 bytes.
    SetScreenParams(64, 64, 4, 4, 4, 0);
}

void GfxDeviceStats::BeginFrameStats()
{
    m_StatsStarted = true;
    m_FrameStartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::ResetFrame()
{
    // Only these two groups are per frame; the screen figures, render texture bytes and start time
    // carry over.
    m_State = StateStats();
    m_Draw = DrawStats();
}

void GfxDeviceStats::AddDrawCall(int triangles, int vertices, uint64_t ticks, int indexTriangles)
{
    ++m_Draw.calls;
    m_Draw.triangles += triangles;
    m_Draw.indexTriangles += indexTriangles > 0 ? indexTriangles : triangles;
    m_Draw.vertices += vertices;
    m_Draw.drawTicks += ticks;
}

void GfxDeviceStats::AddBatch(int triangles, int vertices, int meshes, uint64_t ticks)
{
    ++m_Draw.batches;
    m_Draw.batchedCalls += meshes;
    m_Draw.batchTicks += ticks;
    m_Draw.batchedTriangles += triangles;
    m_Draw.batchedVertices += vertices;
}

void GfxDeviceStats::AddUploadVBO(int bytes)
{
    ++m_State.vboUploads;
    m_State.vboUploadBytes += bytes;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int colorBytes, int depthBytes,
                                     int resolveBytes, int samples)
{
    m_Screen.width = width;
    m_Screen.height = height;
    m_Screen.antiAliasing = samples;
    // The sample count multiplies colour and resolve bytes but not depth.
    m_Screen.screenBytes =
        width * height * (depthBytes + (colorBytes + resolveBytes) * std::max(samples, 1));
}
