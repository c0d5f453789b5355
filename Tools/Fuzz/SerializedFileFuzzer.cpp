#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzRecord.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// One input is the bytes of one serialized file. It is opened as the player opens a file held
// in memory blocks (here small ones, so that reads cross block edges), once with and once
// without the engine version check, and every object of a file that opens is read through the
// binary read transfer: shaders and materials in their stored layouts, other classes as a
// record of every kind of field. The reader must refuse what it cannot read without crashing,
// hanging or allocating beyond what the input holds.

namespace
{
const size_t kBlockSize = 256;
const int kMaterialClassID = 21;
const int kShaderClassID = 48;

template <class Record>
void ReadRecord(StreamedBinaryRead<false>& transfer)
{
    Record record;
    transfer.Transfer(record, "Base");
}

void ReadObjects(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        StreamedBinaryRead<false> transfer(kTransferFileForm);
        CachedReader& reader = transfer.GetCachedReader();
        reader.InitRead(source, static_cast<size_t>(entry.second.byteStart),
                        static_cast<size_t>(entry.second.byteSize));
        if (entry.second.classID == kMaterialClassID)
            ReadRecord<FuzzMaterialRecord>(transfer);
        else if (entry.second.classID == kShaderClassID)
            ReadRecord<FuzzShaderRecord>(transfer);
        else
            ReadRecord<FuzzRecord>(transfer);
        reader.End();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader's messages are expected; keep them off the fuzzer's output.
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;

    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    for (int options : {0, static_cast<int>(kTransferBuiltinResources)})
    {
        SerializedFileMetadata metadata;
        if (metadata.ReadHeader(source, 0, options) && metadata.GetEndianess() == 0)
            ReadObjects(source, metadata);
    }
    return 0;
}
