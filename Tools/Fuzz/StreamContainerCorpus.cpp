/*
 * Builds containers with StreamContainerWriter and saves 40 seed files: for each of the raw and
 * web kinds, three versions of the small container, a large one and 16 damaged ones. A damaged
 * seed starts from a fresh Small writer, since damage stays set in the writer it was given to.
 * That writer is first run undamaged, so that the damage can be worked out from real offsets and
 * sizes, then written to its file. The first failed write ends the run with 1.
 */
#include "Tools/StreamContainerWriter/SampleContent.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <cstdio>
#include <functional>
#include <string>

// Writes the seed corpus of the stream container fuzzer into the folder given as the argument:
// sound "VektuWeb" and "VektuRaw" containers of versions 1 to 3, a few large ones that cross the
// feeding steps and memory blocks, and hostile ones with lying fields, a broken LZMA stream, a
// directory out of order, overlapping or outside the payload, texts of other lengths, and cuts.

namespace
{
// Three files in two levels: 100 and 300 bytes in the first, 50 in the second.
StreamContainerWriter Small(bool compressed, uint32_t version = 3)
{
    StreamContainerWriter writer(compressed, version);
    writer.AddFile("CustomAssetBundle-1", SampleContent(100, 1));
    writer.AddFile("CAB-2", SampleContent(300, 2));
    writer.EndLevel();
    writer.AddFile("BuildPlayer-3", SampleContent(50, 3));
    writer.EndLevel();
    return writer;
}

// The raw files add up to 270000 bytes, past the ends of the fuzzer's first two 131072-byte
// buffers. The compressed ones add up to 810000, still under its limit of 8388608 decoded bytes.
StreamContainerWriter Large(bool compressed)
{
    StreamContainerWriter writer(compressed);
    writer.SetCompressionLevel(0);
    const size_t scale = compressed ? 3 : 1;
    writer.AddFile("first", SampleContent(150000 * scale, 4));
    writer.EndLevel();
    writer.AddFile("second", SampleContent(120000 * scale, 5));
    writer.EndLevel();
    return writer;
}

// Takes the writer to change and the container it gave while still sound.
typedef std::function<void(StreamContainerWriter&, const StreamContainerWriter::Container&)> Damage;

// The name ends the file name, as in raw-cut, so two entries with one name would overwrite each
// other.
const std::pair<const char*, Damage> kDamages[] = {
    {"reversed", [](auto& w, auto&) { w.GetDamage().reverseDirectory = true; }},
    {"overlapping",
     [](auto& w, auto& c) {
         // Puts the second file eight bytes into the first, which is 100 bytes long.
         w.GetDamage().storedOffsets = {std::nullopt, c.fileOffsets[0] + 8};
     }},
    {"outside", [](auto& w, auto&) { w.GetDamage().storedSizes = {0x7FFFFFF0}; }},
    {"short", [](auto& w, auto& c)
     { w.GetDamage().completeSize = static_cast<uint32_t>(c.bytes.size() - 9); }},
    {"long", [](auto& w, auto& c)
     { w.GetDamage().completeSize = static_cast<uint32_t>(c.bytes.size() + 9); }},
    {"header", [](auto& w, auto&) { w.GetDamage().headerSize = 12; }},
    {"levels", [](auto& w, auto&) { w.GetDamage().levelsBeforeLoadable = 3; }},
    {"claimed",
     [](auto& w, auto&)
     {
         w.GetDamage().decodedSize = 0x7FFFFFFF;
         w.GetDamage().dictionarySize = 0xFFFFFFFF;
     }},
    {"properties", [](auto& w, auto&) { w.GetDamage().lzmaProperties = 0xE1; }},
    {"broken", [](auto& w, auto&) { w.GetDamage().breakCodedData = true; }},
    {"cut", [](auto& w, auto& c) { w.GetDamage().truncateAt = c.bytes.size() - 40; }},
    {"cutheader", [](auto& w, auto& c) { w.GetDamage().truncateAt = c.headerSize + 12; }},
    {"extra", [](auto& w, auto&) { w.SetExtraHeaderBytes(0x100); }},
    {"shorttexts", [](auto& w, auto&) { w.SetTexts("1", "2"); }},
    {"longtexts", [](auto& w, auto&) { w.SetTexts("1.0.0.0.0", "3.5.2f2-long"); }},
    {"nolevels",
     [](auto& w, auto&) { w.GetDamage().levels = std::vector<StreamContainerWriter::Level>(); }},
};

bool Write(const std::string& path, const StreamContainerWriter& writer)
{
    return writer.WriteToFile(path);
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
    for (bool compressed : {false, true})
    {
        const std::string kind = compressed ? "/web" : "/raw";
        for (uint32_t version : {1u, 2u, 3u})
            if (!Write(folder + kind + "-v" + std::to_string(version), Small(compressed, version)))
                return 1;
        if (!Write(folder + kind + "-large", Large(compressed)))
            return 1;
        for (const auto& [name, damage] : kDamages)
        {
            StreamContainerWriter writer = Small(compressed);
            // Write() runs before the damage is set, so the container passed along is the sound
            // one; "cut", for example, takes 40 from its full size.
            damage(writer, writer.Write());
            if (!Write(folder + kind + "-" + name, writer))
                return 1;
        }
    }
    return 0;
}
