/*
 * Holds movie pixels in a codec library frame, whose rows may be longer than the picture's, and
 * copies tightly packed rows into and out of it.
 */
#include "Platform/Devices/MovieRgbaFrame.h"

extern "C"
{
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstring>

namespace platform
{
bool KeepMovieRgbaFrame(AVFrame*& frame, int width, int height)
{
    // Only the size is compared, not the pixel format, so `frame` must be null or come from an
    // earlier call here.
    if (frame != nullptr && frame->width == width && frame->height == height)
        return true;
    av_frame_free(&frame);
    frame = av_frame_alloc();
    if (frame == nullptr)
        return false;
    frame->format = AV_PIX_FMT_RGBA;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0)
    {
        av_frame_free(&frame);
        return false;
    }
    // The converter reads the padding too: its bytes are set once so that they are never
    // undefined.
    std::memset(frame->buf[0]->data, 0, frame->buf[0]->size);
    return true;
}

void CopyRowsIntoMovieRgbaFrame(const std::uint8_t* rgba, AVFrame& frame)
{
    // Rows are packed on the caller's side but `linesize` apart in the frame: at width 100 a row
    // has 400 bytes, and with a `linesize` of 448 row 2 starts at 896.
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0],
                    rgba + y * rowBytes, rowBytes);
}

void CopyRowsOutOfMovieRgbaFrame(const AVFrame& frame, std::uint8_t* rgba)
{
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(rgba + y * rowBytes,
                    frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0], rowBytes);
}
} // namespace platform
