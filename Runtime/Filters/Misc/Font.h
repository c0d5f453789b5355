#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/FontTexturePacker.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/UTF8.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Texture;
class Texture2D;
namespace Vektu
{
class Material;
}

// The stored font size as the font keeps it: truncated toward zero; a size of no number or
// beyond a billion, which no font has, reads as 0.
int StoredFontSize(float size);

// The font asset (class 128): a glyph texture with a table of where each glyph lies in it and
// where its quad lies beside the pen, advances, kerning pairs, line spacing and a default
// material. A grid font addresses equal cells of its texture by glyph number; a table font lists
// its glyphs in m_CharacterRects; a dynamic font (case conversion -2) fills its texture at run
// time from the font rasteriser. A missing glyph has zero rectangles and advance 0. Main thread
// only.
class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kConvertNone = 0,
        kConvertUpperCase = 1,
        kConvertLowerCase = 2,
        kDynamicFont = -2,
    };
    static constexpr int kDirectGlyphCount = 256;
    static constexpr int kMaxCacheTextureSize = 4096;

    // One glyph of a table or dynamic font. Entries order by index (unsigned), size, style.
    struct CharacterInfo
    {
        int index = -1;
        Rectf uv;
        Rectf vert;
        float width = 0.0F;
        int size = 0;
        unsigned int style = 0;
        int lastUsedInFrame = 0;
        bool flipped = false;

        bool operator<(const CharacterInfo& other) const;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "CharacterInfo"; }
    };
    typedef std::vector<CharacterInfo> CharacterInfos;

    // Kerning keys order by the whole left code unit, then the whole right one, so that pairs
    // of characters beyond Latin-1 never stand in for each other.
    typedef std::pair<uint16_t, uint16_t> KerningKey;
    struct KerningCompare
    {
        bool operator()(const KerningKey& a, const KerningKey& b) const { return a < b; }
    };
    typedef vector_map<KerningKey, float, KerningCompare> KerningValues;

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- lookups ------------------------------------------------------------------------------
    unsigned int GetGlyphNo(unsigned int character) const;
    // The stored entry of a table or dynamic font's character, null when it has none; a size or
    // style on a font that is not dynamic is reported and taken as 0. Not for grid fonts.
    const CharacterInfo* FindCharacterInfo(unsigned int character, int size,
                                           unsigned int style) const;
    void GetCharacterRenderInfo(unsigned int character, int size, unsigned int style, Rectf& vert,
                                Rectf& uv, bool& flipped) const;
    float GetCharacterWidth(unsigned int character, int size = 0, unsigned int style = 0) const;
    float GetTabWidth() const;
    float GetLineSpacing(int size = 0) const;
    float GetPixelScale() const;
    bool HasCharacter(unsigned int character, int size = 0, unsigned int style = 0);
    bool HasCharacterInTexture(unsigned int character, int size, unsigned int style);
    // The kerning offset of the pair, 0 without one.
    float GetKerning(uint16_t left, uint16_t right) const;

    // --- dynamic cache ------------------------------------------------------------------------
    bool CacheFontForText(const UTF16* characters, int count, int size = 0, unsigned int style = 0);
    bool ResetCachedTexture();
    void SetFontNames(const std::vector<std::string>& names);

    // --- stored fields ------------------------------------------------------------------------
    bool IsGridFont() const { return m_GridFont; }
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    int GetFontCountX() const { return m_FontCountX; }
    int GetFontCountY() const { return m_FontCountY; }
    void SetGrid(bool gridFont, int countX, int countY);
    float GetKerningFactor() const { return m_Kerning; }
    void SetKerningFactor(float kerning) { m_Kerning = kerning; }
    float GetStoredLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    unsigned int GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned int style) { m_DefaultStyle = style; }
    PPtr<Vektu::Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Vektu::Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    CharacterInfos& GetCharacterInfos() { return m_CharacterRects; }
    const CharacterInfos& GetCharacterInfos() const { return m_CharacterRects; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    std::vector<std::pair<int, float>>& GetPerCharacterKerning() { return m_PerCharacterKerning; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    std::vector<char>& GetFontData() { return m_FontData; }
    int GetCacheTextureWidth() const { return m_TexWidth; }
    int GetCacheTextureHeight() const { return m_TexHeight; }

    // Rebuilds the advance map and the glyph tables from the stored fields.
    void CacheRects();

    // The frame stamp of the dynamic cache, shared by every font.
    static int s_FrameCount;

private:
    // A request with the overrides a font that is not dynamic ignores (reported) taken out.
    void NormalizeRequest(int& size, unsigned int& style) const;
    bool IsDirectRequest(unsigned int glyph, int size, unsigned int style) const
    {
        return glyph < kDirectGlyphCount && size == 0 && style == 0;
    }
    CharacterInfo* FindEntry(unsigned int glyph, int size, unsigned int style);
    void AddToTables(const CharacterInfo& info);
    void RebuildAdvanceMap();
    void CheckLoadedFields();
    bool AddCharacterToTexture(unsigned int character, int size, unsigned int style);
    void AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, bool flipped,
                               unsigned int character, int size, unsigned int style);
    bool UploadGlyph(const uint8_t* pixels, int x, int y, int width, int height);
    bool CacheCharacters(const std::vector<CharacterInfo>& characters);
    Texture2D* GetCacheTexture() const;

    int m_AsciiStartOffset;
    int m_FontCountX;
    int m_FontCountY;
    float m_Kerning;
    float m_LineSpacing;
    std::vector<std::pair<int, float>> m_PerCharacterKerning;
    int m_ConvertCase;
    PPtr<Vektu::Material> m_DefaultMaterial;
    CharacterInfos m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    bool m_GridFont;
    std::vector<char> m_FontData;
    int m_FontSize;
    float m_Ascent;
    unsigned int m_DefaultStyle;
    std::vector<std::string> m_FontNames;

    vector_map<unsigned int, float> m_AdvanceFactors;
    CharacterInfo m_DirectTable[kDirectGlyphCount];
    std::vector<CharacterInfo> m_SortedTable;
    FontTexturePacker m_Packer;
    int m_TexWidth;
    int m_TexHeight;
};

// Rebuilds the mesh of every loaded text mesh, as after a font changed.
void ApplyToMeshes();

// The built-in "Arial.ttf", looked up once and remembered while it lives; null without built-in
// resources.
Font* GetBuiltinFont();

template <class TransferFunction>
void Font::CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning", 0x40000);
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (m_ConvertCase == kDynamicFont)
    {
        // A dynamic font stores no glyphs: they are made at run time.
        CharacterInfos unused;
        transfer.Transfer(unused, "m_CharacterRects", kMetaHidden);
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects", kMetaHidden);
    transfer.Transfer(m_Texture, "m_Texture", kMetaHidden);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaHidden);
    transfer.Transfer(m_GridFont, "m_GridFont", kMetaHidden);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", kMetaHidden);
    transfer.Align();
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaHidden);
    m_FontSize = StoredFontSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaHidden);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaHidden);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaHidden);
}
