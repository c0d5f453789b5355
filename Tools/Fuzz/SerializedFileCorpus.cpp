#include "Runtime/File/File.h"
#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Tools/Fuzz/FuzzRecord.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Writes the seed corpus of the serialized-file fuzzer into the folder given as the argument:
// one file per format version, byte order and path ID width, each with a few records and
// externals, and the shapes of damaged files that once got through: time values that would hang
// the fixed-step loop, audio settings the audio kit refuses, a data offset inside the header,
// and an object stored shorter than its fields that crosses a block edge with another object
// behind it; and a file of shader and material records as bundles bring them, one material
// repeating a property name and one whose texture slot count runs past its data; and the audio
// filters, reverb zone, sources and listener at extreme values.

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

// A main data file's time manager (file ID 8, class 5) storing a fixed step of 0, the default
// maximum step and a time scale of 1e30.
SerializedFileWriter StoredTimeValuesFile()
{
    SerializedFileWriter writer;
    const float values[] = {0.0F, 1.0F / 3.0F, 1e30F};
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 8;
    entry.classID = 5;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    entry.data.assign(bytes, bytes + sizeof(values));
    writer.AddEntry(entry);
    return writer;
}

// A main data file's audio manager (file ID 4, class 11) storing a NaN volume, an infinite
// roll-off scale, a speaker mode of 99 and a negative DSP buffer.
SerializedFileWriter StoredAudioSettingsFile()
{
    SerializedFileWriter writer;
    struct StoredAudioSettings
    {
        float volume;
        float rolloffScale;
        float speedOfSound;
        float dopplerFactor;
        int32_t speakerMode;
        int32_t dspBufferSize;
    };
    const StoredAudioSettings settings = {std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::infinity(),
                                          347.0F,
                                          1.0F,
                                          99,
                                          -512};
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 4;
    entry.classID = 11;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&settings);
    entry.data.assign(bytes, bytes + sizeof(settings));
    writer.AddEntry(entry);
    return writer;
}

// The seed file whose header says its data begins at offset 0, inside the header.
std::vector<uint8_t> DataOffsetInsideTheHeader()
{
    std::vector<uint8_t> bytes = SeedFile(9, false, false).Write();
    const size_t kDataOffsetField = 12;
    std::fill(bytes.begin() + kDataOffsetField, bytes.begin() + kDataOffsetField + 4, 0);
    return bytes;
}

// A record long enough to cross the first 7168-byte block, stored 12 bytes short, with the next
// record right behind it.
SerializedFileWriter ShortObjectAcrossABlockEdge()
{
    SerializedFileWriter writer;
    FuzzRecord record = Record(1);
    record.blob.assign(7300, 0xAB);
    SerializedFileWriter::ObjectEntry cut;
    cut.pathID = 1;
    cut.classID = 7;
    cut.data = SerializedFileWriter::WriteStoredBytes(record, 0);
    cut.data.resize(cut.data.size() - 12);
    writer.AddEntry(cut);
    FuzzRecord next = Record(2);
    SerializedFileWriter::ObjectEntry behind;
    behind.pathID = 2;
    behind.classID = 7;
    behind.data = SerializedFileWriter::WriteStoredBytes(next, 0);
    writer.AddEntry(behind);
    return writer;
}
template <class Record>
SerializedFileWriter::ObjectEntry RecordEntry(int64_t pathID, int classID, Record& record)
{
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = pathID;
    entry.classID = classID;
    entry.data = SerializedFileWriter::WriteStoredBytes(record, 0);
    return entry;
}

SerializedFileWriter ShadersAndMaterials()
{
    const int kMaterial = 21;
    const int kShader = 48;
    SerializedFileWriter writer;
    FuzzShaderRecord shader;
    shader.name = "Tinted";
    shader.script = "Shader \"Seed/Tinted\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) "
                    "_MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { SetTexture "
                    "[_MainTex] { constantColor [_Color] combine texture * constant } } } "
                    "Fallback \"Diffuse\" }";
    writer.AddEntry(RecordEntry(1, kShader, shader));

    FuzzMaterialRecord material;
    material.name = "Tinted";
    material.shader = {0, 1};
    FuzzTextureSlot slot;
    slot.texture = {1, 10300};
    slot.scale = Vector2f(2.0F, 2.0F);
    material.texEnvs[{"_MainTex"}] = slot;
    material.floats[{"_Cutoff"}] = 0.5F;
    material.colors[{"_Color"}] = ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F);
    writer.AddEntry(RecordEntry(2, kMaterial, material));

    // The texture slot count says 1000 slots; the record ends after the first.
    SerializedFileWriter::ObjectEntry pastTheData = RecordEntry(3, kMaterial, material);
    const size_t slotCountAt = 12 + 8; // after the name "Tinted" and the shader reference
    pastTheData.data[slotCountAt] = 0xE8;
    pastTheData.data[slotCountAt + 1] = 0x03;
    writer.AddEntry(pastTheData);

    // Two floats of one name: "_CutofX" is written, then renamed in the bytes.
    material.floats[{"_CutofX"}] = 0.9F;
    SerializedFileWriter::ObjectEntry repeated = RecordEntry(4, kMaterial, material);
    const std::string renamed = "_CutofX";
    const auto name =
        std::search(repeated.data.begin(), repeated.data.end(), renamed.begin(), renamed.end());
    if (name != repeated.data.end())
        name[6] = 'f';
    writer.AddEntry(repeated);

    FileIdentifier resources;
    resources.pathName = "library/vektu default resources";
    writer.AddExternal(resources);
    return writer;
}
} // namespace

// Stored bytes spelled out field by field, little-endian.
class RecordBytes
{
public:
    template <class T>
    RecordBytes& Add(T value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    // A behaviour's fields: its game object reference in file form and its enabled switch.
    RecordBytes& Behaviour()
    {
        return Add<int32_t>(0).Add<int32_t>(1).Add<uint8_t>(1).Add<uint8_t>(0).Add<uint16_t>(0);
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

SerializedFileWriter::ObjectEntry BytesEntry(int64_t pathID, int classID, const RecordBytes& bytes)
{
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = pathID;
    entry.classID = classID;
    entry.data = bytes.Get();
    return entry;
}

// One record of each audio filter and of the reverb zone, as bundles bring them, at extreme
// values: NaN, infinities, huge and negative numbers, presets outside the table and a level curve
// whose keys are not numbers.
SerializedFileWriter AudioFiltersAtExtremes()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    SerializedFileWriter writer;
    RecordBytes reverb;
    reverb.Behaviour();
    for (float value : {nan, infinity, -infinity, 1e30F, -1e30F, 0.0F, -1.0F, 1e9F, nan, -5.0F,
                        1e5F, -1e5F, 0.0F, infinity, nan})
        reverb.Add(value);
    reverb.Add(lowest);
    writer.AddEntry(BytesEntry(2, 164, reverb));
    writer.AddEntry(BytesEntry(3, 165, RecordBytes().Behaviour().Add(nan).Add(-infinity)));
    RecordBytes chorus;
    chorus.Behaviour();
    for (float value : {1e30F, -1e30F, nan, infinity, 0.0F, -1.0F, 1e9F, nan})
        chorus.Add(value);
    writer.AddEntry(BytesEntry(4, 166, chorus));
    RecordBytes zone;
    zone.Behaviour().Add(-5.0F).Add(-10.0F).Add<int32_t>(1000000).Add(lowest).Add(highest);
    zone.Add(nan).Add(infinity).Add(highest).Add(-1.0F).Add(lowest).Add(1e9F).Add(nan);
    zone.Add(-infinity).Add(1e9F).Add(-1.0F).Add(0.0F).Add(highest);
    writer.AddEntry(BytesEntry(5, 167, zone));
    writer.AddEntry(BytesEntry(6, 168,
                               RecordBytes()
                                   .Behaviour()
                                   .Add<uint32_t>(0xFFFFFFFFu)
                                   .Add(nan)
                                   .Add(infinity)
                                   .Add(-infinity)));
    RecordBytes lowPass;
    lowPass.Behaviour().Add(nan).Add(1e9F).Add<int32_t>(2);
    for (float value : {nan, infinity, -infinity, 0.0F, -1.0F, nan, 1e30F, infinity})
        lowPass.Add(value);
    lowPass.Add<int32_t>(99).Add<int32_t>(-5);
    writer.AddEntry(BytesEntry(7, 169, lowPass));
    writer.AddEntry(BytesEntry(8, 170, RecordBytes().Behaviour().Add(nan)));
    return writer;
}

// A source record at extreme values beside a listener: NaN, infinite and negative settings, a
// priority and roll-off mode out of range, a clip reference naming the listener and curves
// without keys, with a NaN key and with out-of-order keys.
SerializedFileWriter AudioSourcesAtExtremes()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    SerializedFileWriter writer;
    RecordBytes source;
    source.Behaviour().Add<int32_t>(0).Add<int32_t>(3).Add<uint8_t>(1).Add<uint8_t>(0);
    source.Add<uint16_t>(0).Add(nan).Add(1e9F).Add<uint8_t>(1).Add<uint8_t>(1).Add<uint16_t>(0);
    source.Add(std::numeric_limits<int32_t>::min()).Add(infinity).Add(-5.0F).Add(nan);
    source.Add(-infinity).Add<int32_t>(99).Add<uint8_t>(1).Add<uint8_t>(0).Add<uint16_t>(0);
    source.Add<int32_t>(0).Add<int32_t>(2).Add<int32_t>(0);
    source.Add<int32_t>(1).Add(nan).Add(1.5F).Add(infinity).Add(-infinity);
    source.Add<int32_t>(99).Add<int32_t>(-5);
    source.Add<int32_t>(2).Add(1.0F).Add(1e30F).Add(0.0F).Add(0.0F);
    source.Add(0.0F).Add(-1e30F).Add(nan).Add(0.0F).Add<int32_t>(2).Add<int32_t>(2);
    writer.AddEntry(BytesEntry(2, 82, source));
    writer.AddEntry(BytesEntry(3, 81, RecordBytes().Behaviour()));
    return writer;
}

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
    const std::vector<uint8_t> offsetInHeader = DataOffsetInsideTheHeader();
    const bool damaged =
        StoredTimeValuesFile().WriteToFile(folder + "/time-values") &&
        StoredAudioSettingsFile().WriteToFile(folder + "/audio-settings") &&
        WriteBytesToFile(offsetInHeader.data(), offsetInHeader.size(), folder + "/data-offset-0") &&
        ShortObjectAcrossABlockEdge().WriteToFile(folder + "/short-object") &&
        ShadersAndMaterials().WriteToFile(folder + "/shaders-and-materials") &&
        AudioFiltersAtExtremes().WriteToFile(folder + "/audio-filters") &&
        AudioSourcesAtExtremes().WriteToFile(folder + "/audio-sources");
    return damaged ? 0 : 1;
}
