/*
 * Produces an asset bundle by polling two inner objects it holds references on: m_CacheLoad, which
 * reads the disk cache, and m_Download, which fetches the URL. The constructor starts one of them
 * and each IsDone call may replace it by the other: a cache miss starts a download, a finished
 * caching download starts a cache load, and a failed cache write starts a download without
 * caching. Nothing advances unless IsDone is called, so BlockUntilDone loops on it. Fail ends the
 * sequence with an error text; otherwise GetAssetBundle takes the bundle from the inner object
 * that is left.
 */
#include "Runtime/Export/WWWCached.h"

#include "PlatformDependent/CommonWebPlugin/AsyncCachedVektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const double kBlockingWaitStep = 0.05;
const char kDataOnlyThroughBundle[] =
    "WWWCached data can only be accessed using the assetBundle property!";

// Looks the bundle up anew on each call and may give null, so callers must check before they
// dereference it.
AssetBundle* BundleOf(const AsyncCachedVektuWebStream& load)
{
    return dynamic_pptr_cast<AssetBundle>(PPtr<Object>(load.GetBundle()));
}
} // namespace

WWWCached::WWWCached(const char* url, int version)
    : WWW(false, 0)
    , m_Url(url != nullptr ? url : "")
{
    // Has to precede both starts, which read GetCacheVersion; the base class was given 0.
    SetCacheVersion(version);
    if (GetCachingManager().GetEnabled())
        StartCacheLoad();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseDownload();
}

void WWWCached::StartDownload(bool cached)
{
    ReleaseDownload();
    printf_console("starting www download: %s\n", m_Url.c_str());
    m_Download =
        WWW::Create(m_Url.c_str(), nullptr, 0, WWWHeaders(), true, cached, GetCacheVersion());
    // Create returns a download without a reference, so this one must be taken before anything
    // else can release it.
    m_Download->Retain();
    m_Download->SetThreadPriority(GetThreadPriority());
}

void WWWCached::StartCacheLoad()
{
    // No Retain here, unlike in StartDownload: the returned load is treated as already owned, and
    // ReleaseCacheLoad gives it up.
    m_CacheLoad = GetCachingManager().LoadCached(m_Url, GetCacheVersion());
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

void WWWCached::Fail(const std::string& error)
{
    m_Error = error;
    // Set nowhere else, so the flag marks failure; a successful end is worked out again at every
    // IsDone call.
    m_Done = true;
}

// --- the state machine -------------------------------------------------------------------------

bool WWWCached::IsDone()
{
    if (m_Done)
        return true;
    if (m_Download != nullptr)
        return IsDownloadDone();
    if (m_CacheLoad != nullptr)
        return IsCacheLoadDone();
    return false;
}

bool WWWCached::IsDownloadDone()
{
    if (!m_Download->IsDone())
        return false;
    const char* error = m_Download->GetError();
    if (!m_Download->IsCached())
    {
        if (error == nullptr)
            return true;
        // Fail copies the text, so it must run before the release of the download that the pointer
        // came from. The false below only delays the answer: the next IsDone sees m_Done.
        Fail(error);
        ReleaseDownload();
        return false;
    }
    if (error == nullptr)
    {
        // Keeps the progress at 1 from here on, and makes a miss of the coming cache load download
        // without caching, so the two states cannot alternate forever.
        m_LoadingFromCache = true;
        printf_console("loading from cache: %s\n", m_Url.c_str());
        StartCacheLoad();
        ReleaseDownload();
        return false;
    }
    // The stream's own error: the cache could not be written. The bundle comes from memory.
    VektuWebStream* stream = m_Download->GetVektuWebStream();
    if (stream != nullptr && stream->HasError())
    {
        StartDownload(false);
        return false;
    }
    Fail(error);
    ReleaseDownload();
    return false;
}

bool WWWCached::IsCacheLoadDone()
{
    if (!m_CacheLoad->IsDone())
        return false;
    if (m_CacheLoad->DidSucceed())
    {
        AssetBundle* bundle = BundleOf(*m_CacheLoad);
        // A bundle that no longer resolves still counts as done; GetAssetBundle then returns null.
        // On success the load is kept, because the bundle is fetched through it.
        return bundle == nullptr || CheckCompatibility(*bundle);
    }
    if (m_CacheLoad->HasHardError())
        Fail(m_CacheLoad->GetError());
    else
        StartDownload(m_LoadingFromCache ? false : GetCachingManager().GetIsReady());
    ReleaseCacheLoad();
    return false;
}

bool WWWCached::CheckCompatibility(AssetBundle& bundle)
{
    if (!TestScriptCompatibility(bundle.m_ScriptCompatibility))
        Fail("The asset bundle '" + m_Url +
             "' couldn't be loaded because it references scripts that are not compatible with "
             "the currently loaded ones. Rebuild the AssetBundle to fix this error.");
    else if (!TestRuntimeClassCompatibility(bundle.m_ClassCompatibility))
        Fail("The asset bundle '" + m_Url +
             "' couldn't be loaded because it contains run-time classes of incompatible version. "
             "Rebuild the AssetBundle to fix this error.");
    else
        return true;
    // Left loaded, its files would block every later load of the same bundle.
    UnloadAssetBundle(bundle, true);
    return false;
}

// --- progress and errors -----------------------------------------------------------------------

float WWWCached::GetProgress()
{
    if (m_LoadingFromCache || (m_CacheLoad != nullptr && m_CacheLoad->DidSucceed()))
        return 1.0F;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0F;
}

double WWWCached::GetETA()
{
    if (m_LoadingFromCache || (m_CacheLoad != nullptr && m_CacheLoad->DidSucceed()))
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorString(Format("You are trying to load data from a www stream which had the "
                           "following error when downloading.\n%s",
                           error));
        return false;
    }
    return m_Download != nullptr ? m_Download->HasDownloadedOrMayBlock() : true;
}

const unsigned char* WWWCached::GetData()
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

const unsigned char* WWWCached::GetPartialData()
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

int WWWCached::GetSize()
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

int WWWCached::GetPartialSize()
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

// --- blocking ----------------------------------------------------------------------------------

void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        if (m_CacheLoad != nullptr)
            GetPreloadManager().UpdatePreloading();
        Thread::Sleep(kBlockingWaitStep);
    }
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr && !m_Download->IsCached())
        return ExtractAssetBundle(*m_Download);
    if (m_CacheLoad != nullptr)
    {
        // From now on the caller has the bundle, so Cancel must not unload it.
        m_BundleTaken = true;
        return BundleOf(*m_CacheLoad);
    }
    return nullptr;
}

void WWWCached::WaitForCacheLoad()
{
    // Polls the load itself, not IsDone, which could start a new download in the middle of a
    // cancel. Needs a non-null m_CacheLoad.
    while (!m_CacheLoad->IsDone())
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(kBlockingWaitStep);
    }
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        // An unfinished load could still produce a bundle after the cancel, with nobody left to
        // unload it.
        WaitForCacheLoad();
        if (m_CacheLoad->DidSucceed())
            if (AssetBundle* bundle = BundleOf(*m_CacheLoad))
                UnloadAssetBundle(*bundle, true);
    }
    // An earlier failure keeps its own message.
    if (!m_Done)
        Fail(kCancelledError);
}
