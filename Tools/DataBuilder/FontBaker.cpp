/*
 * Renders characters of a font file with FreeType into one alpha texture and fills a Font with the
 * matching quads, advances, metrics and kerning. ParseRanges turns a text of character codes into
 * ranges, which Bake takes along with the file and size. Bake renders all glyphs first, then packs
 * them, and only then writes pixels and entries, since both need the positions that packing
 * assigns. Font and texture are not touched before the last check has passed, so a failed Bake
 * leaves them as they were.
 */
#include "Tools/DataBuilder/FontBaker.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{
// An empty pixel to the right of and above each glyph, so that sampling at its border does not
// pick up a neighbour.
const int kPadding = 1;
const int kMaxTextureSize = 4096;
// Kerning keys hold 16-bit codes, so a larger character would be cut short there.
const unsigned int kMaxCharacter = 0xFFFF;

// One rendered glyph: its bitmap rows top down, its quad and advance in pixels.
struct BakedGlyph
{
    unsigned int character;
    // The glyph's number within the face, not the character code; FreeType asks for it when
    // kerning is looked up.
    unsigned int index;
    int width;
    int height;
    // Distance from the pen to the bitmap's left side; top is the distance from the baseline up to
    // its first row.
    int left;
    int top;
    float advance;
    std::vector<uint8_t> pixels;
    // Place in the texture, in pixels from the bottom left, set by Pack.
    int x = 0;
    int y = 0;
};

struct LibraryCloser
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
typedef std::unique_ptr<FT_LibraryRec_, LibraryCloser> LibraryHandle;
typedef std::unique_ptr<FT_FaceRec_, FaceCloser> FaceHandle;

// FreeType gives these lengths in 64ths of a pixel: 736 is 11.5 pixels.
float FromFixed26_6(FT_Pos value)
{
    return static_cast<float>(value) / 64.0F;
}

enum GlyphResult
{
    kGlyphRendered,
    kGlyphMissing,
    // The face maps the character but its outline cannot be read: a damaged file.
    kGlyphDamaged,
};

GlyphResult RenderGlyph(FT_Face face, unsigned int character, BakedGlyph* glyph)
{
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Index 0 is FreeType's answer for a character the face does not map; Bake leaves such a
    // character out instead of failing.
    if (index == 0)
        return kGlyphMissing;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
        return kGlyphDamaged;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank such as the space has no rows and passes whatever its pixel mode; it still needs an
    // entry for its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0)
        return kGlyphDamaged;
    glyph->character = character;
    glyph->index = index;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->height = static_cast<int>(bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    // The advance is rounded to whole pixels, 11.5 to 12, so that the pen stays on the pixel grid.
    glyph->advance = std::floor(FromFixed26_6(slot->advance.x) + 0.5F);
    glyph->pixels.resize(static_cast<size_t>(glyph->width) * glyph->height);
    // Rows are copied one at a time because the pitch, the step between FreeType's rows, may be
    // larger than the width; the copy is packed tight.
    for (int row = 0; row < glyph->height; ++row)
        std::memcpy(glyph->pixels.data() + static_cast<size_t>(row) * glyph->width,
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<size_t>(glyph->width));
    return kGlyphRendered;
}

// Shelves of glyphs, tallest first, in a width x height texture; false when they do not fit.
bool Pack(std::vector<BakedGlyph*>& byHeight, int width, int height)
{
    int x = 0;
    int y = 0;
    int shelfHeight = 0;
    for (BakedGlyph* glyph : byHeight)
    {
        const int w = glyph->width + kPadding;
        const int h = glyph->height + kPadding;
        if (w > width)
            return false;
        // The shelf is full, so the next one starts above it. In a width of 16, glyphs 7 wide take
        // 8 with padding: two fit and the third opens a new shelf at x = 0.
        if (x + w > width)
        {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        if (y + h > height)
            return false;
        // Each attempt overwrites the places of the one before, so after success they belong to
        // the size that fitted.
        glyph->x = x;
        glyph->y = y;
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    return true;
}

// The smallest power-of-two texture, square or twice as wide as high, that holds them all.
bool PackSmallest(std::vector<BakedGlyph>& glyphs, int* width, int* height)
{
    std::vector<BakedGlyph*> byHeight;
    for (BakedGlyph& glyph : glyphs)
        byHeight.push_back(&glyph);
    // Pointers are sorted rather than glyphs, so the font's entries keep the order of the ranges.
    // With the tallest first, a shelf's first glyph sets its height and little room is lost above
    // the others.
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const BakedGlyph* a, const BakedGlyph* b)
                     { return a->height > b->height; });
    // Tries 16 x 8, 16 x 16, 32 x 16, 32 x 32 and so on up to 4096 x 4096. Each step doubles the
    // area, so the first fit is the smallest.
    for (int size = 16; size <= kMaxTextureSize; size *= 2)
        for (int h : {size / 2, size})
            if (h > 0 && Pack(byHeight, size, h))
            {
                *width = size;
                *height = h;
                return true;
            }
    return false;
}

void FillTexture(const std::vector<BakedGlyph>& glyphs, int width, int height, Texture2D& texture)
{
    texture.InitTexture(width, height, kTextureFormatAlpha8, kTextureInitNoMipMap);
    uint8_t* image = texture.GetRawImageData();
    // Glyphs cover only part of the texture; padding and unused shelf space must be transparent.
    std::memset(image, 0, static_cast<size_t>(width) * height);
    // The device's row 0 is the bottom of a texture: a glyph's top row goes highest.
    for (const BakedGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(image + static_cast<size_t>(glyph.y + glyph.height - 1 - row) * width +
                            glyph.x,
                        glyph.pixels.data() + static_cast<size_t>(row) * glyph.width,
                        static_cast<size_t>(glyph.width));
}

// Quads hang below the pen at the top of the line, as a grid font's cells do, so that the lines
// a text mesh lays out hold their glyphs: y is measured upward from the ascent.
Font::CharacterInfo EntryOf(const BakedGlyph& glyph, int width, int height, int ascent)
{
    Font::CharacterInfo info;
    info.index = static_cast<int>(glyph.character);
    // Position and size as fractions of the texture: a glyph 8 wide at x = 16 in a width of 64
    // gives 0.25 and 0.125.
    info.uv =
        Rectf(static_cast<float>(glyph.x) / width, static_cast<float>(glyph.y) / height,
              static_cast<float>(glyph.width) / width, static_cast<float>(glyph.height) / height);
    // The rectangle starts at the glyph's top and its height is negative. With an ascent of 12, a
    // glyph with top 9 and height 9 runs from -3 down to -12.
    info.vert = Rectf(static_cast<float>(glyph.left), static_cast<float>(glyph.top - ascent),
                      static_cast<float>(glyph.width), -static_cast<float>(glyph.height));
    info.width = glyph.advance;
    return info;
}

void AddKerning(FT_Face face, const std::vector<BakedGlyph>& glyphs, Font& font)
{
    Font::KerningValues& kerning = font.GetKerningValues();
    kerning.clear();
    if (!FT_HAS_KERNING(face))
        return;
    // Asks for every ordered pair, so the work grows with the square of the number of glyphs. The
    // lookup goes by glyph index, but the key is made of character codes. Pairs without kerning
    // are not stored.
    for (const BakedGlyph& left : glyphs)
        for (const BakedGlyph& right : glyphs)
        {
            FT_Vector delta;
            if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta) == 0 &&
                delta.x != 0)
                kerning[Font::KerningKey(static_cast<uint16_t>(left.character),
                                         static_cast<uint16_t>(right.character))] =
                    FromFixed26_6(delta.x);
        }
}

// Takes digits only, at most six, so the conversion cannot overflow. A code such as 70000 still
// passes here and is refused by the caller's limit.
bool ParseCode(const std::string& text, unsigned int* code)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6)
        return false;
    *code = static_cast<unsigned int>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

bool FontBaker::ParseRanges(const std::string& text, std::vector<CharacterRange>* ranges,
                            std::string* error)
{
    ranges->clear();
    size_t start = 0;
    // The <= lets an empty last item be seen: in "65," the second round starts at the text's end,
    // finds nothing to parse and fails. An empty text fails the same way.
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = Trimmed(text.substr(start, end - start));
        const size_t dash = item.find('-');
        unsigned int first = 0;
        unsigned int last = 0;
        // A single code is read into both ends: "32-126, 160" gives (32, 126) and (160, 160). A
        // missing end, as in "32-", leaves an empty text that ParseCode refuses.
        const bool parsed = dash == std::string::npos
                                ? ParseCode(item, &first) && ParseCode(item, &last)
                                : ParseCode(Trimmed(item.substr(0, dash)), &first) &&
                                      ParseCode(Trimmed(item.substr(dash + 1)), &last);
        if (!parsed)
        {
            *error = "\"" + item + "\" is no character range (a code or first-last, in decimal)";
            return false;
        }
        if (first > last)
        {
            *error = "the character range " + item + " is reversed";
            return false;
        }
        if (last > kMaxCharacter)
        {
            *error = "the character range " + item + " reaches beyond 65535";
            return false;
        }
        ranges->emplace_back(first, last);
        start = end + 1;
    }
    if (ranges->empty())
    {
        *error = "no characters";
        return false;
    }
    return true;
}

bool FontBaker::Bake(const std::string& path, int pixelSize,
                     const std::vector<CharacterRange>& ranges, Font& font, Texture2D& texture,
                     std::string* error)
{
    if (pixelSize <= 0 || pixelSize > 1024)
    {
        *error = "the font size is a number of pixels from 1 to 1024";
        return false;
    }
    if (ranges.empty())
    {
        *error = "no characters";
        return false;
    }
    // Ranges need not come from ParseRanges, so they are checked again. The upper limit also
    // ensures that the character loop below ends without wrapping round.
    for (const CharacterRange& range : ranges)
        if (range.first > range.second || range.second > kMaxCharacter)
        {
            *error = "the character range " + std::to_string(range.first) + "-" +
                     std::to_string(range.second) + " is empty or reversed";
            return false;
        }
    struct stat status;
    // Checked apart from FreeType so that a missing file or a folder gets its own message rather
    // than "not a font file".
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        *error = path + ": no such font file";
        return false;
    }
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
    {
        *error = "FreeType cannot start";
        return false;
    }
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0)
    {
        *error = path + ": not a font file FreeType reads";
        return false;
    }
    // Declared after the library so that it is released first: FreeType frees a library's
    // remaining faces with it, and closing the face afterwards would free it twice.
    FaceHandle face(rawFace);
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        *error = path + ": the face has no size of " + std::to_string(pixelSize) + " pixels";
        return false;
    }

    std::vector<BakedGlyph> glyphs;
    for (const CharacterRange& range : ranges)
        for (unsigned int character = range.first; character <= range.second; ++character)
        {
            BakedGlyph glyph;
            const GlyphResult result = RenderGlyph(face.get(), character, &glyph);
            if (result == kGlyphDamaged)
            {
                *error = path + ": the glyph of character " + std::to_string(character) +
                         " cannot be read; the file is damaged";
                return false;
            }
            if (result == kGlyphRendered)
                glyphs.push_back(std::move(glyph));
        }
    // Single missing characters are tolerated; only a face that has none of them is an error.
    if (glyphs.empty())
    {
        *error = path + ": the face has none of the characters";
        return false;
    }
    int width = 0;
    int height = 0;
    if (!PackSmallest(glyphs, &width, &height))
    {
        *error = path + ": the characters do not fit a texture of 4096 x 4096 pixels";
        return false;
    }

    FillTexture(glyphs, width, height, texture);
    Font::CharacterInfos& entries = font.GetCharacterInfos();
    entries.clear();
    // Rounded to whole pixels like the advances, so that the quads' tops, measured from it, are
    // whole numbers too.
    const int ascent =
        static_cast<int>(std::floor(FromFixed26_6(face->size->metrics.ascender) + 0.5F));
    for (const BakedGlyph& glyph : glyphs)
        entries.push_back(EntryOf(glyph, width, height, ascent));
    font.SetGrid(false, 16, 16);
    font.SetConvertCase(Font::kConvertNone);
    font.SetAsciiStartOffset(0);
    font.SetKerningFactor(1.0F);
    font.SetFontSize(pixelSize);
    font.SetLineSpacing(FromFixed26_6(face->size->metrics.height));
    font.SetAscent(static_cast<float>(ascent));
    AddKerning(face.get(), glyphs, font);
    font.SetTexture(&texture);
    // Comes after the entries and the metrics have been set, so that it works on the new values.
    font.CacheRects();
    return true;
}
