#pragma once

#include <set>
#include <vector>

// Places the glyphs of a dynamic font's cache texture: rectangles, each padded by one pixel,
// packed from the upper left into a texture of a given size. A free spot is looked for among the
// corners that earlier glyphs left open, from the one after the last placement, and then slid
// left and up as far as it stays free.
class FontTexturePacker
{
public:
    static constexpr int kPadding = 1;

    struct IntRect
    {
        int x;
        int y;
        int width;
        int height;

        // Overlap with positive area; shared edges do not count.
        bool Intersects(const IntRect& other) const;
    };

    struct TexturePosition
    {
        int x;
        int y;

        bool operator<(const TexturePosition& other) const;
    };

    FontTexturePacker();

    // Nothing placed; the only candidate is the upper left corner.
    void Reset();
    // Reserves a width x height glyph (plus padding) inside a texture of the given size and gives
    // its position; false, with nothing reserved, when it fits nowhere.
    bool Place(int width, int height, int textureWidth, int textureHeight, int& x, int& y);

    const std::vector<IntRect>& GetOccupied() const { return m_Occupied; }
    const std::set<TexturePosition>& GetPositions() const { return m_Positions; }

private:
    typedef std::set<TexturePosition>::iterator PositionIterator;

    bool IsRectFree(const IntRect& rect, int textureWidth, int textureHeight) const;
    bool TryPosition(PositionIterator position, int width, int height, int textureWidth,
                     int textureHeight, int& x, int& y);

    std::vector<IntRect> m_Occupied;
    std::set<TexturePosition> m_Positions;
    PositionIterator m_Saved;
};
