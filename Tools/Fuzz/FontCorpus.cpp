#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

// Writes the seed corpus of the font fuzzer into the folder given as the argument: a grid font
// with per-character advances, a table font with glyphs below and above 256, kerning pairs and
// case conversion, and a dynamic font, each followed by text the fuzzer lays out.

namespace
{
const char kText[] = "Ab\tc d\nWAVE \xC5\x81\xC5\xA1 \xE4\xB8\x80!\n\xFF\xFE tail";

Font::CharacterInfo Glyph(int index, float width)
{
    Font::CharacterInfo info;
    info.index = index;
    info.uv = Rectf(0.0F, 0.0F, 0.0625F, 0.0625F);
    info.vert = Rectf(1.0F, -2.0F, width - 2.0F, -10.0F);
    info.width = width;
    return info;
}

bool WriteSeed(const std::string& folder, const std::string& name, Font& font)
{
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(Font), font);
    const std::string path = folder + "/" + name;
    if (!writer.WriteToFile(path))
        return false;
    std::ofstream(path, std::ios::binary | std::ios::app) << kText;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: FontCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    const std::string folder = argv[1];

    Font* grid = CreateObjectFromCode<Font>();
    grid->SetAsciiStartOffset(32);
    grid->GetPerCharacterKerning() = {{'A', 0.5F}, {'W', 1.5F}, {'\t', 4.0F}};

    Font* table = CreateObjectFromCode<Font>();
    table->SetGrid(false, 16, 16);
    table->SetConvertCase(Font::kConvertUpperCase);
    table->SetFontSize(12);
    table->SetLineSpacing(14.0F);
    for (int c = 32; c < 127; ++c)
        table->GetCharacterInfos().push_back(Glyph(c, 7.0F));
    table->GetCharacterInfos().push_back(Glyph(0x141, 8.0F));
    table->GetCharacterInfos().push_back(Glyph(-1, 3.0F));
    table->GetKerningValues()[Font::KerningKey('A', 'V')] = -1.0F;
    table->GetKerningValues()[Font::KerningKey('W', 'A')] = -1.5F;
    table->GetKerningValues()[Font::KerningKey(0x141, 0x161)] = 0.5F;

    Font* dynamic = CreateObjectFromCode<Font>();
    dynamic->SetGrid(false, 16, 16);
    dynamic->SetConvertCase(Font::kDynamicFont);
    dynamic->SetFontSize(16);

    const bool written = WriteSeed(folder, "grid", *grid) && WriteSeed(folder, "table", *table) &&
                         WriteSeed(folder, "dynamic", *dynamic);
    return written ? 0 : 1;
}
