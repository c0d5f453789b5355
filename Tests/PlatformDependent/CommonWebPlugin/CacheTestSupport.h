#pragma once

#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class Cache;

// Every test has a Library folder of its own (XDG_DATA_HOME in a temporary folder), so no test
// touches the user's cache; the caching managers are released after each test.
class CacheFolderTest : public ::testing::Test
{
protected:
    void TearDown() override;

    // The cache root, and a folder below it.
    std::string Root() const { return m_Data.Path() + "/vektu/VektuCache"; }
    std::string InRoot(const std::string& relative) const { return Root() + "/" + relative; }
    // A bundle folder in the cache folder with the files (each holding its own name) and an info
    // file listing them with the time. Answers the folder.
    std::string WriteBundleFolder(const std::string& cacheName, const std::string& bundleName,
                                  const std::vector<std::string>& files, time_t lastUsed);
    // The folder of the URL's bundle in "Shared".
    std::string SharedBundleFolder(const std::string& url, int version) const;

    TemporaryFolder m_Data;
    ScopedEnvironment m_DataHome{"XDG_DATA_HOME", m_Data.Path()};
};

// Polls until the index thread has walked the folder.
void WaitUntilReady(const Cache& cache);
// The whole text of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);
// Seconds since 1970, now.
time_t Now();
