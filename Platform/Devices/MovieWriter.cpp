/*
 * Encodes RGBA pictures one by one and stores the packets in an AVI file. Open builds the muxer,
 * the encoder and the converter in a State and hands it to the writer only when every step has
 * succeeded. WriteFrame then takes each picture through the padded RGBA frame, the converter and
 * the encoder, and Encode moves whatever packets are ready into the file. Close drains the encoder
 * the same way, writes the trailer and drops the State; without Close the file gets no trailer.
 */
#include "Platform/Devices/MovieWriter.h"

#include "Platform/Devices/MovieReader.h"
#include "Platform/Devices/MovieRgbaFrame.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform
{
// Owns every library object of one movie, so an early return from Open frees whatever was made up
// to then. Members not yet made are null, which the free functions accept.
struct MovieWriter::State
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* source = nullptr;
    AVPacket* packet = nullptr;
    // Presentation time of the next frame, counted in frames because the codec's time base is one
    // frame long.
    std::int64_t nextFrame = 0;
    bool headerWritten = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&source);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // The file handle hangs on the format context, so it is closed before the context is
        // freed.
        if (format != nullptr && format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

MovieWriter::MovieWriter()
{
    PrepareMovieLibrary();
}

// Defined here because State is an incomplete type in the header, and the unique_ptr needs the
// whole type to delete it.
MovieWriter::~MovieWriter() = default;

bool MovieWriter::Open(const std::string& path, int width, int height, int framesPerSecond,
                       std::string& error)
{
    // A movie still open is dropped here without a trailer, and when Open fails the writer stays
    // closed.
    m_State.reset();
    if (width <= 0 || height <= 0 || width > kMaxMovieFrameSide || height > kMaxMovieFrameSide ||
        framesPerSecond <= 0)
    {
        error = "the movie's size or rate is out of range";
        return false;
    }
    auto state = std::make_unique<State>();
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (encoder == nullptr ||
        avformat_alloc_output_context2(&state->format, nullptr, "avi", path.c_str()) < 0)
    {
        error = "cannot make a motion-JPEG movie here";
        return false;
    }
    state->stream = avformat_new_stream(state->format, nullptr);
    state->codec = avcodec_alloc_context3(encoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (state->stream == nullptr || state->codec == nullptr || state->frame == nullptr ||
        state->packet == nullptr)
    {
        error = "cannot make the movie: out of memory";
        return false;
    }
    AVCodecContext& codec = *state->codec;
    codec.width = width;
    codec.height = height;
    // One tick is one frame: at 25 frames per second, pts 50 stands for second 2.
    codec.time_base = AVRational{1, framesPerSecond};
    codec.framerate = AVRational{framesPerSecond, 1};
    codec.pix_fmt = AV_PIX_FMT_YUVJ420P;
    codec.color_range = AVCOL_RANGE_JPEG;
    if (avcodec_open2(state->codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(state->stream->codecpar, state->codec) < 0)
    {
        error = "cannot open the motion-JPEG encoder";
        return false;
    }
    // A wish to the muxer: avformat_write_header may choose another time base, which is why Encode
    // rescales every packet.
    state->stream->time_base = codec.time_base;
    state->frame->format = codec.pix_fmt;
    state->frame->width = width;
    state->frame->height = height;
    if (av_frame_get_buffer(state->frame, 0) < 0 ||
        avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(state->format, nullptr) < 0)
    {
        error = "cannot write the movie \"" + path + "\"";
        return false;
    }
    state->headerWritten = true;
    // Both sides have the same size, so the converter changes the pixel format alone.
    state->scaler =
        sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUVJ420P,
                       SWS_BILINEAR | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (state->scaler == nullptr || !KeepMovieRgbaFrame(state->source, width, height))
    {
        error = "cannot convert the movie's frames";
        return false;
    }
    m_State = std::move(state);
    return true;
}

bool MovieWriter::WriteFrame(const std::uint8_t* rgba, std::string& error)
{
    if (!m_State)
    {
        error = "the movie is not open";
        return false;
    }
    State& state = *m_State;
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before the converter overwrites it.
    if (av_frame_make_writable(state.frame) < 0)
    {
        error = "cannot make the movie: out of memory";
        return false;
    }
    CopyRowsIntoMovieRgbaFrame(rgba, *state.source);
    sws_scale(state.scaler, state.source->data, state.source->linesize, 0, state.codec->height,
              state.frame->data, state.frame->linesize);
    state.frame->pts = state.nextFrame++;
    if (avcodec_send_frame(state.codec, state.frame) < 0)
    {
        error = "cannot encode the movie's frame";
        return false;
    }
    return Encode(false, error);
}

// Takes packets until the encoder has none left. EAGAIN means it wants another frame first, EOF
// that a flush is complete, and both count as success. One frame may thus yield no packet, or
// several. `flush` changes only the wording of a write error.
bool MovieWriter::Encode(bool flush, std::string& error)
{
    State& state = *m_State;
    for (;;)
    {
        const int result = avcodec_receive_packet(state.codec, state.packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
        {
            error = "cannot encode the movie's frame";
            return false;
        }
        av_packet_rescale_ts(state.packet, state.codec->time_base, state.stream->time_base);
        state.packet->stream_index = state.stream->index;
        if (av_interleaved_write_frame(state.format, state.packet) < 0)
        {
            error = flush ? "cannot finish the movie" : "cannot write the movie's frame";
            return false;
        }
    }
}

bool MovieWriter::Close(std::string& error)
{
    if (!m_State)
        return true;
    // A null frame tells the encoder that no more will come, so that Encode can drain what it
    // still holds.
    bool written = avcodec_send_frame(m_State->codec, nullptr) >= 0 && Encode(true, error);
    // The trailer is tried even after a failed flush, and it has to come after the last packet.
    if (av_write_trailer(m_State->format) < 0)
        written = false;
    if (!written && error.empty())
        error = "cannot finish the movie";
    m_State.reset();
    return written;
}
} // namespace platform
