/*
 * Decodes a movie's video stream to tightly packed RGBA frames through libavformat, libavcodec and
 * libswscale. Opening from a path or from memory differs only in how the container is reached;
 * both then share one routine that picks the stream, checks its size and rate and starts the
 * decoder. All library objects live in one state object that exists only while a movie is open, so
 * dropping it is the whole cleanup for any failure. Reading a frame pulls from the decoder first
 * and feeds it packets only when it asks for more, then scales and copies the picture out.
 */
#include "Platform/Devices/MovieReader.h"

#include "Platform/Devices/MovieRgbaFrame.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
constexpr int kMemoryBufferSize = 32 * 1024;

// A cursor over the caller's bytes, which are not copied. Position never passes size, so the
// subtraction in ReadMemory cannot wrap.
struct MemorySource
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

// Hands out at most capacity bytes and moves the cursor. With 70000 bytes and a capacity of 32768,
// calls give 32768, 32768 and 4464, then the end-of-file code; libavformat expects that code
// rather than 0.
int ReadMemory(void* opaque, std::uint8_t* buffer, int capacity)
{
    MemorySource& source = *static_cast<MemorySource*>(opaque);
    const std::size_t left = source.size - source.position;
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(capacity));
    std::memcpy(buffer, source.data + source.position, count);
    source.position += count;
    return static_cast<int>(count);
}

// Moves the cursor, or only reports the size for AVSEEK_SIZE. With size 1000 and position 200,
// SEEK_CUR by 50 gives 250 and SEEK_END by -100 gives 900. A target of 1000 is allowed and makes
// the next read report the end; 1001 or a negative target answers -1 and leaves the cursor alone.
std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence)
{
    MemorySource& source = *static_cast<MemorySource*>(opaque);
    if (whence == AVSEEK_SIZE)
        return static_cast<std::int64_t>(source.size);
    std::int64_t base = 0;
    // AVSEEK_FORCE is a hint that may be combined with the origin, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(source.position);
        break;
    case SEEK_END:
        base = static_cast<std::int64_t>(source.size);
        break;
    default:
        return -1;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(source.size))
        return -1;
    source.position = static_cast<std::size_t>(target);
    return target;
}

std::string LibraryError(const char* what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return std::string(what) + ": " + text;
}
} // namespace

// Owns every library object of one open movie. Pointers start null and the free calls accept null,
// so a half-built state can be destroyed at any step.
struct MovieReader::State
{
    MemorySource memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* converted = nullptr;
    int streamIndex = -1;
    double frameRate = 0.0;
    bool inputEnded = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&converted);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // The format context goes before the I/O context it reads through. With custom I/O,
        // closing the input leaves that context to its owner.
        avformat_close_input(&format);
        // The buffer is freed through the context because libavformat may have replaced the one
        // first handed over; avio_context_free does not release it.
        if (io != nullptr)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

void PrepareMovieLibrary()
{
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(kMaxMovieLibraryAllocation);
}

MovieReader::MovieReader()
{
    PrepareMovieLibrary();
}

MovieReader::~MovieReader() = default;

bool MovieReader::Open(const std::string& location, std::string& error)
{
    m_State = std::make_unique<State>();
    const int result = avformat_open_input(&m_State->format, location.c_str(), nullptr, nullptr);
    if (result < 0)
    {
        m_State.reset();
        error = LibraryError("cannot open the movie", result);
        return false;
    }
    return FinishOpening(error);
}

bool MovieReader::OpenMemory(const std::uint8_t* data, std::size_t size, std::string& error)
{
    m_State = std::make_unique<State>();
    m_State->memory = {data, size, 0};
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kMemoryBufferSize));
    // The context keeps the address of the memory source, which stays put because the state is on
    // the heap. The 0 makes it read-only, hence no write callback.
    m_State->io = avio_alloc_context(buffer, kMemoryBufferSize, 0, &m_State->memory, ReadMemory,
                                     nullptr, SeekMemory);
    // Without a context nothing else owns the buffer, so it is released here.
    if (m_State->io == nullptr)
        av_free(buffer);
    m_State->format = avformat_alloc_context();
    if (m_State->io == nullptr || m_State->format == nullptr)
    {
        m_State.reset();
        error = "cannot open the movie: out of memory";
        return false;
    }
    m_State->format->pb = m_State->io;
    m_State->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int result = avformat_open_input(&m_State->format, nullptr, nullptr, nullptr);
    if (result < 0)
    {
        // A failed avformat_open_input has already freed the format context and nulled the
        // pointer, so the destructor does not free it twice.
        m_State.reset();
        error = LibraryError("cannot open the movie", result);
        return false;
    }
    return FinishOpening(error);
}

// Each step runs only while error is empty, so callers must pass it in empty. Any failure drops
// the whole state, which leaves the reader closed.
bool MovieReader::FinishOpening(std::string& error)
{
    State& state = *m_State;
    int result = avformat_find_stream_info(state.format, nullptr);
    if (result < 0)
        error = LibraryError("cannot read the movie's streams", result);
    const AVCodec* decoder = nullptr;
    if (error.empty())
    {
        // The two -1 values leave the choice of stream to the library, which also hands back a
        // matching decoder.
        result = av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (result < 0 || decoder == nullptr)
            error = "the movie has no video stream that can be decoded";
        else
            state.streamIndex = result;
    }
    if (error.empty())
    {
        const AVStream* stream = state.format->streams[state.streamIndex];
        const AVCodecParameters* parameters = stream->codecpar;
        const AVRational rate =
            av_guess_frame_rate(state.format, state.format->streams[state.streamIndex], nullptr);
        // A rate is a fraction, such as 30000/1001 for about 29.97. An unknown one comes out as 0
        // and is refused below.
        state.frameRate = rate.den > 0 ? av_q2d(rate) : 0.0;
        if (parameters->width <= 0 || parameters->height <= 0 ||
            parameters->width > kMaxMovieFrameSide || parameters->height > kMaxMovieFrameSide)
            error = "the movie's frame size " + std::to_string(parameters->width) + "x" +
                    std::to_string(parameters->height) + " is not supported";
        else if (!(state.frameRate > 0.0))
            error = "the movie's frame rate is 0";
        else
        {
            state.codec = avcodec_alloc_context3(decoder);
            if (state.codec == nullptr ||
                avcodec_parameters_to_context(state.codec, parameters) < 0 ||
                (result = avcodec_open2(state.codec, decoder, nullptr)) < 0)
                error = "cannot open the movie's video decoder";
        }
    }
    if (error.empty())
    {
        state.packet = av_packet_alloc();
        state.frame = av_frame_alloc();
        if (state.packet == nullptr || state.frame == nullptr)
            error = "cannot open the movie: out of memory";
    }
    if (!error.empty())
    {
        m_State.reset();
        return false;
    }
    return true;
}

int MovieReader::GetWidth() const
{
    // An open state always has a codec, since a failed opening drops the state; closed readers
    // answer 0.
    return m_State ? m_State->codec->width : 0;
}

int MovieReader::GetHeight() const
{
    return m_State ? m_State->codec->height : 0;
}

double MovieReader::GetFrameRate() const
{
    return m_State ? m_State->frameRate : 0.0;
}

bool MovieReader::ReadFrame(std::vector<std::uint8_t>& rgba, std::string& error)
{
    error.clear();
    if (!m_State)
        return false;
    State& state = *m_State;
    for (;;)
    {
        // Frames are taken before more input is fed: one packet may yield several frames, or none
        // until later packets arrive.
        int result = avcodec_receive_frame(state.codec, state.frame);
        if (result == 0)
            break;
        if (result == AVERROR_EOF)
            return false;
        if (result != AVERROR(EAGAIN))
        {
            error = LibraryError("cannot decode the movie", result);
            return false;
        }
        // The decoder wants input but none is left; stopping here keeps the loop from running
        // forever.
        if (state.inputEnded)
            return false;
        result = av_read_frame(state.format, state.packet);
        if (result < 0)
        {
            // Any read failure counts as the end of input. The null packet puts the decoder into
            // draining, so frames it still holds back come out on the next turns.
            state.inputEnded = true;
            avcodec_send_packet(state.codec, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped. The unref below is due for them
        // too, as each read fills the packet anew.
        if (state.packet->stream_index == state.streamIndex)
            result = avcodec_send_packet(state.codec, state.packet);
        av_packet_unref(state.packet);
        if (result < 0 && result != AVERROR(EAGAIN))
        {
            error = LibraryError("cannot decode the movie", result);
            return false;
        }
    }

    // A stream may change its frame size midway; each frame is scaled to the size opened with.
    const AVFrame& frame = *state.frame;
    const int width = state.codec->width;
    const int height = state.codec->height;
    if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxMovieFrameSide ||
        frame.height > kMaxMovieFrameSide || width <= 0 || height <= 0 ||
        width > kMaxMovieFrameSide || height > kMaxMovieFrameSide)
    {
        av_frame_unref(state.frame);
        error = "the movie's frame size is not supported";
        return false;
    }
    // Reuses the scaler while sizes and pixel format stay the same, otherwise frees it and makes
    // another, so the result must replace the stored pointer.
    state.scaler = sws_getCachedContext(state.scaler, frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), width, height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (state.scaler == nullptr)
    {
        av_frame_unref(state.frame);
        error = "cannot convert the movie's frames";
        return false;
    }
    if (!KeepMovieRgbaFrame(state.converted, width, height))
    {
        av_frame_unref(state.frame);
        error = "cannot convert the movie's frames: out of memory";
        return false;
    }
    sws_scale(state.scaler, frame.data, frame.linesize, 0, frame.height, state.converted->data,
              state.converted->linesize);
    // The pixels now sit in the converted frame, so the decoder's buffers can be given back before
    // the copy.
    av_frame_unref(state.frame);
    // Four bytes a pixel without row padding: 640 by 360 takes 921600 bytes. A vector reused
    // between calls keeps its storage.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    CopyRowsOutOfMovieRgbaFrame(*state.converted, rgba.data());
    return true;
}
} // namespace platform
