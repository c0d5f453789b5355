#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One input is the bytes of one serialized file, followed by any bytes. Every font of a file that
// opens is read through the font's own read transfer, as from a downloaded bundle, and awoken;
// then the input's last bytes are asked of every lookup as characters, sizes and styles, and laid
// out as UTF-8 text (ill-formed sequences included) with the font, at each anchor and alignment.
// A record the font cannot use must be refused at load: no lookup or layout after it may read
// outside a table or a buffer, divide by zero or hang. The font and text code is built here,
// instrumented; the rest of the engine comes from the player's build as one shared library.

namespace
{
const size_t kBlockSize = 512;
const size_t kQueryBytes = 96;

// Reads the query bytes in turn, wrapping, as numbers of the widths asked for.
class Queries
{
public:
    Queries(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size)
    {
    }

    uint32_t Next(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes && m_Size != 0; ++i)
            value = (value << 8) | m_Data[m_At++ % m_Size];
        return value;
    }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(m_Data), m_Size); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

void AskLookups(Font& font, Queries& queries)
{
    for (int i = 0; i < 16; ++i)
    {
        const unsigned int character = queries.Next(2) | (i == 15 ? 0x10000U : 0U);
        const int size = static_cast<int>(queries.Next(1)) - 128;
        const unsigned int style = queries.Next(1) & 3U;
        Rectf vert;
        Rectf uv;
        bool flipped = false;
        font.GetGlyphNo(character);
        font.GetCharacterRenderInfo(character, size, style, vert, uv, flipped);
        font.GetCharacterWidth(character, size, style);
        font.HasCharacter(character, size, style);
        font.GetKerning(static_cast<uint16_t>(character), static_cast<uint16_t>(queries.Next(2)));
        font.GetLineSpacing(size);
    }
    font.GetTabWidth();
    font.GetPixelScale();
}

void LayOut(Font& font, Queries& queries)
{
    const std::string text = queries.Text();
    for (int16_t anchor = -1; anchor <= 9; ++anchor)
    {
        TextMeshGenerator generator;
        generator.SetFont(&font);
        generator.SetText(text);
        generator.SetAnchor(anchor);
        generator.SetAlignment(static_cast<int16_t>(anchor % 4));
        generator.SetScale(static_cast<float>(queries.Next(1)) / 16.0F);
        generator.SetLineSpacing(static_cast<float>(queries.Next(1)) / 16.0F);
        generator.SetTabSize(static_cast<float>(static_cast<int8_t>(queries.Next(1))) / 4.0F);
        generator.SetPixelCorrect((anchor & 1) != 0);
        generator.SetFontSize(static_cast<int>(queries.Next(1)) - 128);
        generator.SetFontStyle(queries.Next(1) & 3U);
        generator.GenerateCachedFont();
        const size_t length = static_cast<size_t>(generator.GetTextLength());
        std::vector<TextMeshGenerator::Vertex> vertices(4 * length);
        std::vector<uint16_t> indices(6 * length);
        int vertexCount = 0;
        int indexCount = 0;
        AABB bounds;
        generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
        generator.CalculateBoundingBox(bounds);
        if (static_cast<size_t>(vertexCount) > vertices.size() ||
            static_cast<size_t>(indexCount) > indices.size())
            __builtin_trap();
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] >= vertexCount)
                __builtin_trap();
    }
}

void ReadFonts(CacheReaderBase& source, const SerializedFileMetadata& metadata, Queries& queries)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(Font))
            continue;
        Font* font = ReadStoredObject<Font>(source, entry);
        font->AwakeFromLoad(kDidLoadFromDisk);
        AskLookups(*font, queries);
        LayOut(*font, queries);
        DestroySingleObject(font);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();

    const size_t queryBytes = size < kQueryBytes ? size : kQueryBytes;
    Queries queries(data + size - queryBytes, queryBytes);
    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
        ReadFonts(source, metadata, queries);
    return 0;
}
