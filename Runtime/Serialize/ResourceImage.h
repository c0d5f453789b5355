#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One companion file of a serialized file, holding large arrays that the reader hands out by
// address. A loaded image owns the whole file's bytes (16-byte aligned); a streamed one keeps
// only its path, for data that is streamed from the file later.
class ResourceImage
{
public:
    // Loads the whole file unless streamed. A short read is reported and the partly filled
    // bytes are kept; a missing file leaves no bytes.
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // Null when nothing is loaded.
    unsigned char* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetStreamingPath() const { return m_StreamingPath; }

private:
    unsigned char* m_Data;
    size_t m_Size;
    std::string m_StreamingPath;
};

// The companion files of a serialized file, in the order of their extensions "resG", "res" and
// "resS"; the last is the streamed image. Not owned; a missing one is null.
enum ActiveResourceImage
{
    kResourceImageInactive = -1,
    kGPUResourceImage = 0,
    kDefaultResourceImage = 1,
    kStreamingResourceImage = 2,
    kResourceImageCount = 3,
};

struct ResourceImageGroup
{
    ResourceImage* resourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};
};

// Where streamed data lies.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path;
};
