#pragma once

#include "Runtime/Misc/PreloadManager.h"

#include <string>
#include <vector>

class AssetBundle;

// The load of a bundle from the current disk cache, an operation of the loading queue. On the
// loading thread it reads the bundle folder's info file, marks the bundle as used and opens each
// listed file as a cached file of the persistent manager under its own name; the bundle object
// is the asset bundle at local ID 1 of the first file, or a new one for a bundle of levels, and
// it records the version and the file names. The main-thread step integrates what was read and
// gives out the bundle's instance ID. A load that fails keeps an error text (not logged) and
// leaves none of its files open; a file of the same name open already (from another bundle) is
// a hard error, which a new download cannot mend.
class AsyncCachedVektuWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedVektuWebStream(const std::string& url, int version);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

    // Done, with a bundle.
    bool DidSucceed() { return IsDone() && m_Bundle != 0; }
    // The bundle's instance ID once integrated, else 0.
    int GetBundle() const { return m_Bundle; }
    const std::string& GetError() const { return m_Error; }
    bool HasHardError() const { return m_HardError; }
    const std::string& GetURL() const { return m_URL; }
    int GetVersion() const { return m_Version; }

private:
    ~AsyncCachedVektuWebStream() override = default;
    template <class T>
    friend void delete_internal(T* object, MemLabelId label);

    void LoadCachedVektuWebStream();
    // Every name opened from the folder, or none: what opened before a failure is closed again.
    bool LoadCachedFiles(const std::string& folder, const std::vector<std::string>& names);
    // A failed load closes what it opened: a later attempt would take these files, still open,
    // for another bundle's.
    void UnloadCachedFiles(const std::vector<std::string>& names);
    // The stored bundle object of the first file, or a new one.
    AssetBundle* TakeOrCreateBundle(const std::string& firstFile);

    int m_Bundle = 0;
    AssetBundle* m_BundleObject = nullptr;
    // The bundle object was made here rather than read from a file.
    bool m_CreatedBundle = false;
    std::string m_URL;
    std::string m_Error;
    int m_Version;
    bool m_HardError = false;
};
