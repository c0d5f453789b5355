/*
 * Gives the audio kit its data from a running download, from a queue of movie audio or from bytes
 * already in memory. InitStream links the clip and the WWW and loads the sound; the open, read,
 * seek and close callbacks then share one DownloadFile record, passed along as user data. They
 * read the download's partial data only while it is locked. Queued audio goes from QueueAudioData
 * to pcmread under m_AudioQueueMutex. The two factory functions return a clip's script object, or
 * null after destroying a clip that failed to load.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Clips fed by downloads and movies: the kit reads a download through four file callbacks that
// never wait for data, and movie audio through a read callback over the clip's queue.

namespace
{
// A starting capacity in bytes, not a limit: QueueAudioData can grow the queue past it.
const size_t kAudioQueueReserve = 65536;

// One file of the kit open on a download.
struct DownloadFile
{
    // A bare pointer, so the download must outlive the open file; the reference is the one
    // InitStream takes.
    WWW* www;
    uint32_t position;
    // The estimate made at open time, not updated afterwards; WWWSeek uses it as its upper bound.
    uint32_t size;
};

// The extension of the URL's last path component, without its query or fragment, lower-cased.
std::string URLExtension(const std::string& url)
{
    // The cut comes first so that a slash or dot in the query is not taken for part of the path:
    // "song.OGG?v=1.2" is reduced to "song.OGG". Without either mark, find_first_of gives npos and
    // the whole URL is kept.
    const std::string withoutQuery = url.substr(0, url.find_first_of("?#"));
    return ToLower(GetPathNameExtension(GetLastPathNameComponent(withoutQuery)));
}

// The download's whole size as far as it is known now: the received bytes over the progress, or
// the received bytes once a download without an announced length is done; 0 while unknown.
uint32_t ExpectedDownloadSize(WWW& www, int received)
{
    // With 300 bytes received at progress 0.25 the estimate is 1 / 0.25 * 300 = 1200. The max
    // keeps the result from falling below what has already arrived.
    const float progress = www.GetProgress();
    double size = static_cast<double>(received);
    if (progress > 0.0F && std::isfinite(progress))
        size = std::max(size, 1.0 / static_cast<double>(progress) * size);
    else if (!www.IsDone() || www.GetError() != nullptr)
        return 0;
    // Capped at the largest uint32_t, because converting a larger double is undefined.
    return static_cast<uint32_t>(std::min(size, 4294967295.0));
}

AudioClip* NewClip()
{
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(ClassID(AudioClip), 0, kMemBaseObject, kCreateOnMainThread));
    if (clip != nullptr)
        clip->Reset();
    return clip;
}
} // namespace

// Loads the sound once for each source given. It returns false only when no audio type is found
// for the download; with both pointers null it loads nothing and still returns true.
bool AudioClip::InitStream(WWW* www, MoviePlayback* movie, bool streamWhileDownloading, int type)
{
    m_WWW = www;
    if (www != nullptr)
    {
        if (type != 0)
            m_Type = type;
        else
            m_Type = GetFormatFromExtension(URLExtension(www->GetUrl()));
        if (m_Type == 0)
        {
            ErrorStringObjectID(
                Format("Unable to determine the audio type from the URL (%s) . Please specify "
                       "the type.",
                       www->GetUrl()),
                GetInstanceID());
            // The download has not been retained at this point, so clearing the pointer is enough
            // and there is no reference to give back.
            m_WWW = nullptr;
            return false;
        }
        // The back link and the streaming flag are set before LoadSound, because WWWSeek reads
        // both to decide whether the kit may seek.
        www->SetAudioClip(this);
        www->Retain();
        m_ExternalStream = true;
        m_StreamWhileDownloading = streamWhileDownloading;
        {
            Mutex::AutoLock lock(m_AudioQueueMutex);
            m_AudioQueue.reserve(kAudioQueueReserve);
        }
        LoadSound();
    }
    m_MoviePlayback = movie;
    if (movie != nullptr)
    {
        m_ExternalStream = true;
        LoadSound();
    }
    return true;
}

// The name is not a path but the address of the WWW itself. The answer is not ready until a byte
// has arrived and a size can be worked out.
audiokit::Result AudioClip::WWWOpen(const char* name, int, unsigned int* fileSize, void** handle,
                                    void** userData)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr || userData == nullptr)
        return audiokit::kResultInvalidParameter;
    WWW& www = *reinterpret_cast<WWW*>(const_cast<char*>(name));
    www.LockPartialData();
    const int received = www.GetPartialSize();
    const uint32_t size = received > 0 ? ExpectedDownloadSize(www, received) : 0;
    if (size == 0)
    {
        www.UnlockPartialData();
        return audiokit::kResultNotReady;
    }
    DownloadFile* file = VEKTU_NEW(DownloadFile, kMemAudio){&www, 0, size};
    *fileSize = size;
    *handle = &www;
    *userData = file;
    www.UnlockPartialData();
    return audiokit::kResultOK;
}

// Copies what has arrived from the file's position on. With position 1000, 1500 bytes arrived and
// 4096 asked for, it copies 500, moves the position to 1500 and returns end of file because the
// read came up short.
audiokit::Result AudioClip::WWWRead(void* handle, void* buffer, unsigned int size,
                                    unsigned int* bytesRead, void* userData)
{
    if (handle == nullptr || userData == nullptr || bytesRead == nullptr ||
        (buffer == nullptr && size != 0))
        return audiokit::kResultInvalidParameter;
    DownloadFile& file = *static_cast<DownloadFile*>(userData);
    *bytesRead = 0;
    file.www->LockPartialData();
    const int arrived = std::max(file.www->GetPartialSize(), 0);
    // A seek can put the position ahead of the data. Without this test the unsigned subtraction
    // below would wrap to a huge count.
    if (static_cast<uint32_t>(arrived) < file.position)
    {
        file.www->UnlockPartialData();
        return audiokit::kResultNotReady;
    }
    const uint32_t copied = std::min(static_cast<uint32_t>(arrived) - file.position, size);
    if (copied != 0)
        std::memcpy(buffer, file.www->GetPartialData() + file.position, copied);
    file.position += copied;
    *bytesRead = copied;
    file.www->UnlockPartialData();
    return copied < size ? audiokit::kResultEndOfFile : audiokit::kResultOK;
}

// Moves the position without checking that its bytes have arrived; WWWRead answers not ready in
// that case. A position equal to the size is accepted, and a clip that plays while downloading
// refuses every seek.
audiokit::Result AudioClip::WWWSeek(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return audiokit::kResultInvalidParameter;
    DownloadFile& file = *static_cast<DownloadFile*>(userData);
    const AudioClip* clip = file.www->GetAudioClip();
    if ((clip != nullptr && clip->IsStreamingWhileDownloading()) || position > file.size)
        return audiokit::kResultCannotSeek;
    file.position = position;
    return audiokit::kResultOK;
}

// Frees the record that WWWOpen allocated; the reference on the download is left alone.
audiokit::Result AudioClip::WWWClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return audiokit::kResultInvalidParameter;
    if (userData != nullptr)
        VEKTU_DELETE(static_cast<DownloadFile*>(userData), kMemAudio);
    return audiokit::kResultOK;
}

audiokit::Result AudioClip::pcmread(audiokit::Sound sound, void* data, unsigned int length)
{
    void* userData = nullptr;
    sound.getUserData(&userData);
    AudioClip* clip = static_cast<AudioClip*>(userData);
    if (clip == nullptr || !clip->GetQueuedAudioData(data, length))
        return audiokit::kResultNotReady;
    return audiokit::kResultOK;
}

// All or nothing: with 4000 bytes queued, a request for 4096 returns false and keeps the 4000 for
// a later call. Copy and erase happen under one lock, so no other thread can change the queue
// between them.
bool AudioClip::GetQueuedAudioData(void* buffer, unsigned int size)
{
    Mutex::AutoLock lock(m_AudioQueueMutex);
    if (buffer == nullptr || m_AudioQueue.size() < size)
        return false;
    std::memcpy(buffer, m_AudioQueue.data(), size);
    m_AudioQueue.erase(m_AudioQueue.begin(), m_AudioQueue.begin() + size);
    return true;
}

void AudioClip::QueueAudioData(const void* data, unsigned int size)
{
    Mutex::AutoLock lock(m_AudioQueueMutex);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_AudioQueue.insert(m_AudioQueue.end(), bytes, bytes + size);
}

MonoObject* CreateAudioClipFromDownload(WWW& download, bool threeD, bool stream, int audioType,
                                        bool readAllowed)
{
    AudioClip* clip = NewClip();
    if (clip == nullptr)
        return nullptr;
    // These are set before InitStream because InitStream itself loads the sound.
    clip->SetReadAllowed(readAllowed);
    clip->Set3D(threeD);
    if (!clip->InitStream(&download, nullptr, stream, audioType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return ObjectToScriptingObjectImpl(clip);
}

MonoObject* CreateAudioClipFromData(const std::string& name, const unsigned char* data, int size,
                                    int soundType)
{
    if (data == nullptr || size <= 0)
        return nullptr;
    AudioClip* clip = NewClip();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name.c_str());
    PreventCleanupInPlaymodeWorkaround(clip);
    if (!clip->SetAudioData(data, static_cast<unsigned int>(size), false, false,
                            AudioClip::kCompressedInMemory, false, soundType,
                            audiokit::kFormatPCM16))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return ObjectToScriptingObjectImpl(clip);
}
