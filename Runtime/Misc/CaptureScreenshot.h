#pragma once

#include <cstdint>
#include <string>

class ImageReference;
struct Matrix4x4f;

// Screenshots requested by scripts: a request is only queued; the app shell's present step
// captures the frame it has just rendered (reading the framebuffer bound for it) and a writer
// thread stores it as a 24-bit RGB PNG file in the persistent data folder, so that the frame never
// waits for compression and disk. With a super size S above 1 the scene is rendered S x S times,
// each time shifted by a fraction of a pixel, into one image S times larger each way. Files are
// written one after another in request order. Main thread, except the writer.

// The largest image a capture may need; a super size that would need more is refused.
constexpr uint64_t kMaxScreenshotImageBytes = uint64_t(256) << 20;
constexpr int kMaxScreenshotSuperSize = 16;

// Queues fileName (relative to the persistent data folder) with the super size clamped to
// 0..16, replacing any earlier request. A name that would leave the folder (absolute, or with a
// ".." component) or an empty one is refused with an error.
void QueueScreenshot(const std::string& fileName, int superSize);
bool IsScreenshotQueued();
// Captures the queued request from the bound framebuffer now, if there is one.
void UpdateCaptureScreenshot();
// Waits until the writer has finished.
void FinishAllCaptureScreenshot();

// Sample (x, y) of S x S moves the picture by (x / S - 0.5, y / S - 0.5) of a pixel of a viewport
// of the given size: an orthographic projection through its translation, a perspective one
// through its third column.
void OffsetProjectionForSuperSize(Matrix4x4f& projection, bool orthographic, int x, int y,
                                  int superSize, float viewportWidth, float viewportHeight);
// Puts every pixel (k, j) of the sample frame at (x + S k, y + S j) of the result (RGBA32 both).
void InterleaveSuperSizeSample(const ImageReference& frame, int x, int y, int superSize,
                               const ImageReference& result);
