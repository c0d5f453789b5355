/*
 * Loads a companion file whole into aligned memory, or merely notes its path when the image is
 * streamed.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Reads the file from its start; whatever could not be read is zeroed.
bool ReadWholeFile(const std::string& path, unsigned char* data, size_t size)
{
    File file;
    if (!file.Open(path, File::kReadPermission, File::kSilentReturnOnOpenFail))
        return false;
    const size_t count = size == 0 ? 0 : file.Read(0, data, size);
    file.Close();
    if (count < size)
        memset(data + count, 0, size - count);
    return count == size;
}
} // namespace

ResourceImage::ResourceImage(const std::string& path, bool streamed)
    : m_Data(nullptr)
    , m_Size(0)
{
    if (streamed)
    {
        m_StreamingPath = path;
        return;
    }
    const size_t length = GetFileLength(path);
    if (length != 0)
        m_Data = static_cast<unsigned char*>(VEKTU_MALLOC_ALIGNED(kMemResource, length, 16));
    m_Size = m_Data != nullptr ? length : 0;
    // Failed allocation, a file that does not open and a short read share this report. The size
    // test comes first, so nothing is read without memory. An empty file that opens passes, with 0
    // of 0 bytes read.
    if (m_Size != length || !ReadWholeFile(path, m_Data, m_Size))
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    VEKTU_FREE(kMemResource, m_Data);
}
