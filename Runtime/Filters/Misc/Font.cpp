/*
 * Answers where a character's glyph lies, how wide it is and how pairs kern, and fills the texture
 * of a dynamic font on demand. Glyph entries live in m_CharacterRects; CacheRects copies them into
 * a directly indexed table for plain requests and a sorted table for the rest, and the glyph
 * lookups of fonts without a grid read those copies. For a dynamic font, CacheFontForText gets
 * missing bitmaps from the rasteriser, packs and uploads them and records their entries. When the
 * texture is full it is emptied, refilled and enlarged as needed, and then the text meshes are
 * rebuilt.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Filters/Misc/FontRasterizer.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)

int Font::s_FrameCount = 0;

namespace
{
// Both sides of a dynamic font's texture start here; CacheFontForText doubles them one at a time
// up to kMaxCacheTextureSize.
const int kInitialCacheTextureSize = 256;

// Equality is derived from the sort order, so index, size and style decide and the rectangles and
// advance are ignored.
bool SameCharacter(const Font::CharacterInfo& a, const Font::CharacterInfo& b)
{
    return !(a < b) && !(b < a);
}

// The search key of a sorted-table lookup.
Font::CharacterInfo Key(unsigned int glyph, int size, unsigned int style)
{
    Font::CharacterInfo key;
    key.index = static_cast<int>(glyph);
    key.size = size;
    key.style = style;
    return key;
}

bool InKerningOrder(const Font::KerningValues::value_type& a,
                    const Font::KerningValues::value_type& b)
{
    return Font::KerningCompare()(a.first, b.first);
}

// The offsets are not compared: two entries for one pair count as duplicates even when their
// values differ.
bool SameKerningKey(const Font::KerningValues::value_type& a,
                    const Font::KerningValues::value_type& b)
{
    return a.first == b.first;
}

// A bitmap wider than tall turned a quarter turn, so that the generator's swapped corners draw
// it upright: stored column sx, row sy holds the glyph's column w-1-sy, row h-1-sx.
void TurnQuarter(const uint8_t* source, unsigned int width, unsigned int height, unsigned int pitch,
                 std::vector<uint8_t>& turned)
{
    turned.resize(static_cast<size_t>(width) * height);
    // For a bitmap 3 wide and 2 tall the result has 3 rows of 2, and its first byte is the
    // source's last pixel, row 1, column 2. The source is stepped by pitch, the result has no
    // padding.
    for (unsigned int sy = 0; sy < width; ++sy)
        for (unsigned int sx = 0; sx < height; ++sx)
            turned[static_cast<size_t>(sy) * height + sx] =
                source[static_cast<size_t>(height - 1 - sx) * pitch + (width - 1 - sy)];
}

void CopyTight(const uint8_t* source, unsigned int width, unsigned int height, unsigned int pitch,
               std::vector<uint8_t>& tight)
{
    tight.resize(static_cast<size_t>(width) * height);
    for (unsigned int row = 0; row < height; ++row)
        std::memcpy(tight.data() + static_cast<size_t>(row) * width,
                    source + static_cast<size_t>(row) * pitch, width);
}

// ASCII letters only, as the font's case conversion changes nothing else.
unsigned int ConvertCase(unsigned int character, int convertCase)
{
    // A dynamic font's conversion value matches neither case, so its characters pass through
    // unchanged.
    if (convertCase == Font::kConvertUpperCase && character >= 'a' && character <= 'z')
        return character - ('a' - 'A');
    if (convertCase == Font::kConvertLowerCase && character >= 'A' && character <= 'Z')
        return character + ('a' - 'A');
    return character;
}
} // namespace

int StoredFontSize(float size)
{
    // The test is negated so that a NaN, which fails every ordered comparison, also ends up as 0.
    // Converting a NaN or a value beyond int's range would be undefined.
    if (!(std::fabs(size) <= 1e9F))
        return 0;
    return static_cast<int>(size);
}

bool Font::CharacterInfo::operator<(const CharacterInfo& other) const
{
    // Compared unsigned, so a glyph number that wrapped below zero sorts after the ordinary ones:
    // -1 counts as 4294967295.
    if (index != other.index)
        return static_cast<unsigned int>(index) < static_cast<unsigned int>(other.index);
    if (size != other.size)
        return size < other.size;
    return style < other.style;
}

// The rasteriser is told of every font, dynamic or not, once the members are initialised; the
// destructor makes the matching call.
Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_AsciiStartOffset(0)
    , m_FontCountX(16)
    , m_FontCountY(16)
    , m_Kerning(1.0F)
    , m_LineSpacing(0.1F)
    , m_ConvertCase(kConvertNone)
    , m_GridFont(true)
    , m_FontSize(0)
    , m_Ascent(0.0F)
    , m_DefaultStyle(0)
    , m_TexWidth(kInitialCacheTextureSize)
    , m_TexHeight(kInitialCacheTextureSize)
{
    GetFontRasterizer().InitDynamicFont(*this);
}

Font::~Font()
{
    GetFontRasterizer().DestroyDynamicFont(*this);
}

void Font::Reset()
{
    Super::Reset();
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_Kerning = 1.0F;
    m_LineSpacing = 0.1F;
    m_PerCharacterKerning.clear();
    m_ConvertCase = kConvertNone;
    m_DefaultMaterial = PPtr<Vektu::Material>();
    m_CharacterRects.clear();
    m_Texture = PPtr<Texture>();
    m_KerningValues.clear();
    m_GridFont = true;
    m_FontData.clear();
    m_FontSize = 0;
    m_Ascent = 0.0F;
    m_DefaultStyle = 0;
    m_FontNames.clear();
    // The lookup tables hold copies, so they must be rebuilt after the entries are cleared or they
    // would still answer with the old glyphs.
    CacheRects();
}

// The fields are checked before anything is derived from them. A dynamic font then gets at least
// one name before the rasteriser sets it up, and starts with an emptied cache. Text meshes are
// rebuilt here only when the mode lacks the loaded-from-disk bit.
void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    CheckLoadedFields();
    RebuildAdvanceMap();
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringObjectID("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        GetFontRasterizer().SetupDynamicFont(*this);
        ResetCachedTexture();
    }
    if ((mode & kDidLoadFromDisk) == 0)
        ApplyToMeshes();
}

// A grid without cells would divide by zero, and lookups search the kerning pairs by halving,
// so a file is not trusted with either.
void Font::CheckLoadedFields()
{
    if (m_GridFont && (m_FontCountX <= 0 || m_FontCountY <= 0))
    {
        ErrorStringObjectID("Font grid needs at least one column and one row; the grid is read "
                            "as one cell.",
                            GetInstanceID());
        m_FontCountX = std::max(m_FontCountX, 1);
        m_FontCountY = std::max(m_FontCountY, 1);
    }
    // Works on the map's underlying vector, because the order read from a file is not established
    // by the map's own insertion. The common case, sorted and without duplicates, returns with
    // nothing moved.
    auto& pairs = m_KerningValues.get_vector();
    if (std::is_sorted(pairs.begin(), pairs.end(), InKerningOrder) &&
        std::adjacent_find(pairs.begin(), pairs.end(), SameKerningKey) == pairs.end())
        return;
    // The stable sort keeps equal pairs in stored order, so the first one survives: (B,A)=1,
    // (A,V)=2, (A,V)=3 becomes (A,V)=2, (B,A)=1.
    std::stable_sort(pairs.begin(), pairs.end(), InKerningOrder);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), SameKerningKey), pairs.end());
}

// Counts below 1 are raised to 1 because lookups divide by both.
void Font::SetGrid(bool gridFont, int countX, int countY)
{
    m_GridFont = gridFont;
    m_FontCountX = std::max(countX, 1);
    m_FontCountY = std::max(countY, 1);
}

// Keys are glyph numbers, not characters, to match what GetCharacterWidth searches for: with start
// offset 32, the factor for character 65 is filed under 33. The offset in force at this call is
// baked into the keys.
void Font::RebuildAdvanceMap()
{
    m_AdvanceFactors.clear();
    for (const std::pair<int, float>& factor : m_PerCharacterKerning)
    {
        const unsigned int glyph =
            static_cast<unsigned int>(factor.first) - static_cast<unsigned int>(m_AsciiStartOffset);
        // The first factor stored for a character wins.
        if (m_AdvanceFactors.find(glyph) == m_AdvanceFactors.end())
            m_AdvanceFactors[glyph] = factor.second;
    }
}

// Splits the entries between the two tables. Must run after m_CharacterRects is changed as a
// whole; single additions go through AddToTables instead.
void Font::CacheRects()
{
    std::fill(std::begin(m_DirectTable), std::end(m_DirectTable), CharacterInfo());
    m_SortedTable.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An index of -1 means the entry's position in the list is its glyph number. The number is
        // written back into the stored entry as well.
        if (info.index == -1)
            info.index = static_cast<int>(i);
        // A later duplicate overwrites its direct slot, whereas in the sorted table the stable
        // sort and unique keep the first.
        if (IsDirectRequest(static_cast<unsigned int>(info.index), info.size, info.style))
            m_DirectTable[info.index] = info;
        else
            m_SortedTable.push_back(info);
    }
    std::stable_sort(m_SortedTable.begin(), m_SortedTable.end());
    m_SortedTable.erase(std::unique(m_SortedTable.begin(), m_SortedTable.end(), SameCharacter),
                        m_SortedTable.end());
}

void Font::AddToTables(const CharacterInfo& info)
{
    if (IsDirectRequest(static_cast<unsigned int>(info.index), info.size, info.style))
    {
        m_DirectTable[info.index] = info;
        return;
    }
    // Inserting at the lower bound keeps the table sorted for binary search. An entry with the
    // same index, size and style is left as it is.
    std::vector<CharacterInfo>::iterator position =
        std::lower_bound(m_SortedTable.begin(), m_SortedTable.end(), info);
    if (position == m_SortedTable.end() || info < *position)
        m_SortedTable.insert(position, info);
}

// --- lookups ---------------------------------------------------------------------------------

unsigned int Font::GetGlyphNo(unsigned int character) const
{
    // The subtraction is unsigned: character 10 with start offset 32 gives 4294967274, which is
    // far outside a normal grid or the direct table instead of a negative index.
    return ConvertCase(character, m_ConvertCase) - static_cast<unsigned int>(m_AsciiStartOffset);
}

void Font::NormalizeRequest(int& size, unsigned int& style) const
{
    // The font's own size is stored as 0, so on a font of size 16 a request for 16 and one for 0
    // find the same entry.
    if (size == m_FontSize)
        size = 0;
    if (IsDynamic() || (size == 0 && style == 0))
        return;
    ErrorStringObjectID("Font size and style overrides are only supported for dynamic fonts.",
                        GetInstanceID());
    size = 0;
    style = 0;
}

// A plain request for a glyph below 256 returns its direct slot even when that is empty, which
// reads as zero rectangles and advance 0; null comes only from the sorted table. The pointer
// refers into the tables and must not be kept across a change to them.
const Font::CharacterInfo* Font::FindCharacterInfo(unsigned int character, int size,
                                                   unsigned int style) const
{
    NormalizeRequest(size, style);
    const unsigned int glyph = GetGlyphNo(character);
    if (IsDirectRequest(glyph, size, style))
        return &m_DirectTable[glyph];
    const CharacterInfo key = Key(glyph, size, style);
    std::vector<CharacterInfo>::const_iterator found =
        std::lower_bound(m_SortedTable.begin(), m_SortedTable.end(), key);
    if (found == m_SortedTable.end() || key < *found)
        return nullptr;
    return &*found;
}

// Unlike FindCharacterInfo, this treats a direct slot with advance 0 as absent, and it expects a
// size already normalised.
Font::CharacterInfo* Font::FindEntry(unsigned int glyph, int size, unsigned int style)
{
    if (IsDirectRequest(glyph, size, style))
        return m_DirectTable[glyph].width != 0.0F ? &m_DirectTable[glyph] : nullptr;
    const CharacterInfo key = Key(glyph, size, style);
    std::vector<CharacterInfo>::iterator found =
        std::lower_bound(m_SortedTable.begin(), m_SortedTable.end(), key);
    if (found == m_SortedTable.end() || key < *found)
        return nullptr;
    return &*found;
}

void Font::GetCharacterRenderInfo(unsigned int character, int size, unsigned int style, Rectf& vert,
                                  Rectf& uv, bool& flipped) const
{
    flipped = false;
    if (m_GridFont)
    {
        // Rows count from the top of the texture while v grows upward. In a 16 by 16 grid with
        // offset 0, glyph 65 is column 1, row 4: x is 0.0625, the top edge 0.75 and y 0.6875.
        const unsigned int glyph = GetGlyphNo(character);
        const unsigned int columns = static_cast<unsigned int>(m_FontCountX);
        const int16_t column = static_cast<int16_t>(glyph % columns);
        const int16_t row = static_cast<int16_t>(glyph / columns);
        const float cellWidth = 1.0F / static_cast<float>(m_FontCountX);
        const float cellHeight = 1.0F / static_cast<float>(m_FontCountY);
        vert = Rectf(0.0F, 0.0F, 1.0F, -1.0F);
        uv.x = column * cellWidth;
        const float top = 1.0F - row * cellHeight;
        uv.y = top - cellHeight;
        uv.height = top - uv.y;
        // Written as right edge minus left edge, so that the width rounds the way the height does.
        uv.width = (cellWidth + uv.x) - uv.x;
        return;
    }
    const CharacterInfo* info = FindCharacterInfo(character, size, style);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetCharacterWidth(unsigned int character, int size, unsigned int style) const
{
    if (m_GridFont)
    {
        // A grid font has no stored advances: each cell is m_Kerning wide, multiplied by the
        // character's own factor if it has one.
        vector_map<unsigned int, float>::const_iterator factor =
            m_AdvanceFactors.find(GetGlyphNo(character));
        return factor == m_AdvanceFactors.end() ? m_Kerning : factor->second * m_Kerning;
    }
    const CharacterInfo* info = FindCharacterInfo(character, size, style);
    return info == nullptr ? 0.0F : info->width * m_Kerning;
}

float Font::GetTabWidth() const
{
    // A grid font can give the tab a factor of its own; other fonts use the advance of a space.
    return GetCharacterWidth(m_GridFont ? '\t' : ' ');
}

float Font::GetLineSpacing(int size) const
{
    if (size == 0 || m_FontSize == 0)
        return m_LineSpacing;
    // The stored spacing belongs to m_FontSize and scales linearly: spacing 18 at size 16 gives 36
    // at size 32. A size of 0 on either side means no scaling, which also avoids dividing by zero.
    return static_cast<float>(size) * m_LineSpacing / static_cast<float>(m_FontSize);
}

// For a grid font this is one over the cell's width in pixels: a texture 256 wide with 16 columns
// has cells of 16 and gives 0.0625. The font's own texture is preferred over the material's main
// texture. Failures are reported and give 1.
float Font::GetPixelScale() const
{
    if (!m_GridFont)
        return 1.0F;
    Texture* texture = m_Texture;
    if (texture == nullptr)
    {
        Vektu::Material* material = m_DefaultMaterial;
        if (material != nullptr)
            texture = material->GetTexture(ShadeForm::FastPropertyName("_MainTex"));
    }
    if (texture == nullptr)
    {
        ErrorStringObjectID("Unable to find texture for font", GetInstanceID());
        return 1.0F;
    }
    // Integer division gives 0 when there are more columns than pixels, so the result is checked
    // before it is used as a divisor.
    const int cellPixels = texture->GetDataWidth() / m_FontCountX;
    if (cellPixels <= 0)
    {
        ErrorStringObjectID("Font texture is narrower than its grid", GetInstanceID());
        return 1.0F;
    }
    return 1.0F / static_cast<float>(cellPixels);
}

bool Font::HasCharacter(unsigned int character, int size, unsigned int style)
{
    // A dynamic font has a character if the rasteriser can draw it, whether or not it is in the
    // texture yet.
    if (IsDynamic())
        return GetFontRasterizer().HasCharacterDynamic(*this, character);
    return HasCharacterInTexture(character, size, style);
}

bool Font::HasCharacterInTexture(unsigned int character, int size, unsigned int style)
{
    const unsigned int glyph = GetGlyphNo(character);
    // The product is formed in 64 bits because two large int counts could overflow.
    if (m_GridFont)
        return glyph < static_cast<unsigned long long>(m_FontCountX) *
                           static_cast<unsigned long long>(m_FontCountY);
    NormalizeRequest(size, style);
    CharacterInfo* entry = FindEntry(glyph, size, style);
    if (entry == nullptr)
        return false;
    entry->lastUsedInFrame = s_FrameCount;
    return true;
}

float Font::GetKerning(uint16_t left, uint16_t right) const
{
    // The order of the pair matters: left then right is a different key from right then left.
    KerningValues::const_iterator found = m_KerningValues.find(KerningKey(left, right));
    return found == m_KerningValues.end() ? 0.0F : found->second;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorStringObjectID("Font.names can only be set for dynamic fonts.", GetInstanceID());
        return;
    }
    m_FontNames = names;
    // The old rasteriser state is released before the new names are set up, and the cache is
    // emptied because its glyphs were drawn under the old names.
    GetFontRasterizer().DestroyDynamicFont(*this);
    GetFontRasterizer().SetupDynamicFont(*this);
    ResetCachedTexture();
}

// --- dynamic cache ---------------------------------------------------------------------------

Texture2D* Font::GetCacheTexture() const
{
    Texture* texture = m_Texture;
    return texture != nullptr ? dynamic_pptr_cast<Texture2D>(texture) : nullptr;
}

// Empties the cache and brings the texture to m_TexWidth by m_TexHeight, which the caller may have
// enlarged beforehand. The entries are dropped first, so on a false return the font has no cached
// glyphs either.
bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    CacheRects();
    if (m_TexWidth > kMaxCacheTextureSize || m_TexHeight > kMaxCacheTextureSize)
    {
        ErrorStringObjectID(
            "Failed to generate dynamic font texture, because all the needed characters do not "
            "fit onto a single texture. Try using less text or a smaller font size.",
            GetInstanceID());
        // The size is brought back to the limit so that a later call with less text can try again.
        m_TexWidth = kMaxCacheTextureSize;
        m_TexHeight = kMaxCacheTextureSize;
        return false;
    }
    Texture2D* texture = GetCacheTexture();
    if (texture == nullptr)
        return false;
    texture->SetIsUnreloadable(true);
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight ||
        texture->GetTextureFormat() != kTextureFormatAlpha8)
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTextureFormatAlpha8))
            return false;
        if (GetGfxDevicePtr() != nullptr)
            texture->UpdateImageData();
    }
    // Old pixels are overwritten even when the texture kept its size, and the packer is reset
    // along with them so that the whole area is free again.
    const std::vector<uint8_t> zeros(static_cast<size_t>(m_TexWidth) * m_TexHeight, 0);
    UploadGlyph(zeros.data(), 0, 0, m_TexWidth, m_TexHeight);
    m_Packer.Reset();
    TextMeshGenerator2::Flush();
    return true;
}

// Into the texture's own pixels, so that a read-back or re-upload shows them, and to the device.
bool Font::UploadGlyph(const uint8_t* pixels, int x, int y, int width, int height)
{
    Texture2D* texture = GetCacheTexture();
    if (texture == nullptr || texture->GetRawImageData() == nullptr)
        return false;
    uint8_t* image = texture->GetRawImageData();
    // One byte per pixel, with source rows exactly width bytes apart. The rectangle must lie
    // inside the texture, as nothing is clipped: x 3, y 2 in a texture 256 wide starts at byte
    // 515.
    for (int row = 0; row < height; ++row)
        std::memcpy(image + static_cast<size_t>(y + row) * m_TexWidth + x,
                    pixels + static_cast<size_t>(row) * width, static_cast<size_t>(width));
    if (GfxDevice* device = GetGfxDevicePtr())
        device->UploadTextureSubData2D(texture->GetUnscaledTextureID(), pixels, width * height, 0,
                                       x, y, width, height, kTextureFormatAlpha8,
                                       texture->GetStoredColorSpace());
    return true;
}

// Gets the bitmap, brings it into upright, unpadded form, finds it a place, uploads it and records
// the entry. False means only that the packer found no room, in which case no entry is made.
bool Font::AddCharacterToTexture(unsigned int character, int size, unsigned int style)
{
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int pitch = 0;
    Rectf vert;
    float advance = 0.0F;
    // The default style is added for drawing only. The entry below keeps the style as requested,
    // since that is what lookups search for.
    const uint8_t* bitmap = GetFontRasterizer().GetCharacterBitmap(
        *this, width, height, pitch, vert, advance, character, size, style | m_DefaultStyle);
    if (bitmap == nullptr)
        width = height = 0, advance = 0.0F;
    else if (width > kMaxCacheTextureSize || height > kMaxCacheTextureSize || pitch < width)
    {
        ErrorStringObjectID("A glyph bitmap larger than a font texture or with rows shorter than "
                            "its width is left out.",
                            GetInstanceID());
        // The glyph takes no room in the texture but keeps the advance the rasteriser gave.
        bitmap = nullptr;
        width = height = 0;
    }
    std::vector<uint8_t> copy;
    // Wide glyphs are stored standing: 30 by 10 becomes 10 by 30, and the flag tells the reader of
    // the entry to turn it back.
    const bool flipped = width > height;
    if (bitmap != nullptr && flipped)
    {
        TurnQuarter(bitmap, width, height, pitch, copy);
        std::swap(width, height);
        bitmap = copy.data();
    }
    else if (bitmap != nullptr && pitch > width)
    {
        // UploadGlyph expects rows without padding; a turned bitmap already has none.
        CopyTight(bitmap, width, height, pitch, copy);
        bitmap = copy.data();
    }
    int x = 0;
    int y = 0;
    if (!m_Packer.Place(static_cast<int>(width), static_cast<int>(height), m_TexWidth, m_TexHeight,
                        x, y))
        return false;
    if (bitmap != nullptr && width > 0 && height > 0)
        UploadGlyph(bitmap, x, y, static_cast<int>(width), static_cast<int>(height));
    const float w = static_cast<float>(m_TexWidth);
    const float h = static_cast<float>(m_TexHeight);
    // The rectangle starts at the glyph's far y edge and has a negative height. A 10 by 30 glyph
    // at (20, 40) in a 256 by 256 texture gives x 0.078125, y 0.2734375, width 0.0390625, height
    // -0.1171875. These fractions hold for the present texture size only.
    const Rectf uv(x / w, (y + static_cast<float>(height)) / h, static_cast<float>(width) / w,
                   -static_cast<float>(height) / h);
    AddCharacterInfoEntry(uv, vert, advance, flipped, character, size, style);
    return true;
}

void Font::AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, bool flipped,
                                 unsigned int character, int size, unsigned int style)
{
    CharacterInfo info;
    info.index = static_cast<int>(character - static_cast<unsigned int>(m_AsciiStartOffset));
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    // Uses the same normal form as NormalizeRequest, otherwise a lookup at the font's own size
    // would miss the entry.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = s_FrameCount;
    info.flipped = flipped;
    // The entry goes into the list and the tables both, so that a later CacheRects finds it again.
    m_CharacterRects.push_back(info);
    AddToTables(info);
}

// Adds each character the rasteriser has and the cache lacks; false at the first that fits
// nowhere. Entries give the character (glyph number plus start offset), size and style.
bool Font::CacheCharacters(const std::vector<CharacterInfo>& characters)
{
    FontRasterizer& rasterizer = GetFontRasterizer();
    for (const CharacterInfo& wanted : characters)
    {
        const unsigned int character =
            static_cast<unsigned int>(wanted.index) + static_cast<unsigned int>(m_AsciiStartOffset);
        // A character the rasteriser lacks is skipped and does not make the call fail.
        if (!rasterizer.HasCharacterDynamic(*this, character) ||
            HasCharacterInTexture(character, wanted.size, wanted.style))
            continue;
        if (!AddCharacterToTexture(character, wanted.size, wanted.style))
            return false;
    }
    return true;
}

// Makes the text's glyphs available before it is laid out. Fonts that are not dynamic have nothing
// to prepare and succeed at once.
bool Font::CacheFontForText(const UTF16* characters, int count, int size, unsigned int style)
{
    if (!IsDynamic())
        return true;
    if (GetCacheTexture() == nullptr && !ResetCachedTexture())
        return false;
    std::vector<CharacterInfo> wanted;
    // A negative count is taken as 0; converted directly to size_t it would ask for an enormous
    // reservation.
    wanted.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        wanted.push_back(
            Key(characters[i] - static_cast<unsigned int>(m_AsciiStartOffset), size, style));
    // When everything fits, the glyphs already cached keep their places and no text mesh needs
    // rebuilding.
    if (CacheCharacters(wanted))
        return true;

    // Collected before the loop, because ResetCachedTexture empties this list. Their indices are
    // already glyph numbers, so no offset is subtracted.
    for (const CharacterInfo& cached : m_CharacterRects)
        if (cached.lastUsedInFrame == s_FrameCount)
            wanted.push_back(cached);
    // The first round repacks at the present size, which may be enough once other glyphs are gone.
    // After that the shorter side doubles: 256 by 256, 256 by 512, 512 by 512. The loop ends at
    // the latest when a side passes 4096 and ResetCachedTexture refuses.
    for (;;)
    {
        if (!ResetCachedTexture())
            return false;
        if (CacheCharacters(wanted))
            break;
        if (m_TexWidth >= m_TexHeight)
            m_TexHeight *= 2;
        else
            m_TexWidth *= 2;
    }
    // Repacking moved the glyphs and may have resized the texture, so the coordinates in existing
    // text meshes no longer match.
    ApplyToMeshes();
    return true;
}

// --- text meshes and the built-in font -------------------------------------------------------

void ApplyToMeshes()
{
    std::vector<Object*> textMeshes;
    Object::FindObjectsOfType(ClassID(TextMesh), &textMeshes, false);
    // The cast needs no check because the search was for this class.
    for (Object* textMesh : textMeshes)
        static_cast<TextMesh*>(textMesh)->ApplyToMesh();
}

Font* GetBuiltinFont()
{
    static PPtr<Font> builtin;
    Font* font = builtin;
    if (font == nullptr)
    {
        // A lookup that yields null is not remembered as a failure; the next call tries again.
        font = GetBuiltinResource<Font>("Arial.ttf");
        builtin = font;
    }
    return font;
}
