#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Tools/Fuzz/FuzzRecord.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>

// Writes the seed corpus of the serialized-file fuzzer into the folder given as the argument:
// one file per format version, byte order and path ID width, each with a few records and
// externals.

namespace
{
FuzzRecord Record(int index)
{
    FuzzRecord record;
    record.name = "record " + std::to_string(index);
    record.value = index * 7;
    record.numbers = {index, index + 1, -index};
    record.words = {"alpha", "beta"};
    record.table = {{1, "one"}, {index, "n"}};
    record.samples.push_back(0.5f * index);
    record.position = Vector3f(1, 2, 3);
    record.blob.assign(static_cast<size_t>(index % 5), 0xAB);
    record.flag = index % 2 == 0;
    return record;
}

SerializedFileWriter SeedFile(uint32_t version, bool bigEndian, bool bigIDs)
{
    SerializedFileWriter writer(version);
    writer.SetBigEndian(bigEndian);
    writer.SetBigIDs(bigIDs);
    for (int index = 1; index <= 3; ++index)
    {
        FuzzRecord record = Record(index);
        SerializedFileWriter::ObjectEntry entry;
        entry.pathID = index * 2;
        entry.classID = 7;
        entry.data = SerializedFileWriter::WriteStoredBytes(record, 0);
        writer.AddEntry(entry);
    }
    FileIdentifier external;
    external.pathName = "sharedassets0.assets";
    external.assetPath = "Assets/shared";
    external.guid = VektuGUID(1, 2, 3, 4);
    writer.AddExternal(external);
    writer.SetUserInformation("seed");
    return writer;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (uint32_t version : {0u, 2u, 5u, 6u, 7u, 8u, 9u})
        for (bool bigEndian : {false, true})
            for (bool bigIDs : {false, true})
            {
                const std::string name = folder + "/v" + std::to_string(version) +
                                         (bigEndian ? "-be" : "-le") + (bigIDs ? "-64" : "-32");
                if (!SeedFile(version, bigEndian, bigIDs).WriteToFile(name))
                    return 1;
            }
    return 0;
}
