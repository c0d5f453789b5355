/*
 * Turns container bytes into an asset bundle in stages: the constructor checks the header and
 * feeds the stream, Perform waits for the decompression, and IntegrateMainThread extracts the
 * bundle and records its instance ID. The stages share m_Stream. It stays null when the header is
 * refused; such a request is not queued, so Perform and IntegrateMainThread use it without a test,
 * while GetProgress must test it.
 */
#include "Runtime/Misc/AssetBundleCreateRequest.h"

#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStreamHeader.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Utilities/LogAssert.h"

AssetBundleCreateRequest::AssetBundleCreateRequest(const void* data, int size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    VektuWebStreamHeader header;
    // Null data or a size of 0 or less counts as incomplete and is not parsed.
    const int result = bytes != nullptr && size > 0 ? ParseStreamHeader(header, bytes, bytes + size)
                                                    : static_cast<int>(kStreamHeaderIncomplete);
    if (result != kStreamHeaderParsed)
    {
        ErrorString(result == kStreamHeaderIncomplete ? "Asset bundle is incomplete"
                                                      : "Error parsing asset bundle");
        Complete(1.0f);
        return;
    }
    m_Stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
    m_Stream->SetDecompressionThreadPriority(GetPreloadManager().GetThreadPriority());
    m_Stream->Retain();
    m_Stream->FeedDownloadData(bytes, size, true);
    // Queued last, because the loading thread may call Perform at once and needs m_Stream ready.
    GetPreloadManager().AddToQueue(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Stream != nullptr)
        m_Stream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_Stream == nullptr)
        return 1.0f;
    m_Stream->UpdateProgress();
    m_Progress = m_Stream->GetProgressUntilLoadable();
    return m_Progress;
}

void AssetBundleCreateRequest::Perform()
{
    m_Stream->WaitForThreadDecompression();
}

void AssetBundleCreateRequest::IntegrateMainThread()
{
    AssetBundle* bundle = ExtractAssetBundle(m_Stream, "<unknown>");
    m_AssetBundleID = bundle != nullptr ? bundle->GetInstanceID() : 0;
    Complete(1.0f);
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    // Looked up by ID on each call, so a bundle destroyed since then gives null, not a stale
    // pointer.
    return dynamic_pptr_cast<AssetBundle>(Object::IDToPointer(m_AssetBundleID));
}
