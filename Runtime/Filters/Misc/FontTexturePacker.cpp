/*
 * Packs glyph rectangles by trying candidate corners kept in a sorted set. Place walks the set
 * once, starting at the saved iterator and wrapping round; the first candidate that TryPosition
 * accepts is used up and replaced by two new corners. The occupied list, the candidate set and the
 * saved iterator change together, on success or in Reset.
 */
#include "Runtime/Filters/Misc/FontTexturePacker.h"

bool FontTexturePacker::IntRect::Intersects(const IntRect& other) const
{
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height && width > 0 && height > 0 && other.width > 0 && other.height > 0;
}

bool FontTexturePacker::TexturePosition::operator<(const TexturePosition& other) const
{
    // Summed in 64 bits so that large coordinates cannot overflow. Corners nearer the upper left
    // come first, ties going to the smaller x: (11, 0) sorts before (0, 13), and (0, 5) before (5,
    // 0).
    const long long sum = static_cast<long long>(x) + y;
    const long long otherSum = static_cast<long long>(other.x) + other.y;
    if (sum != otherSum)
        return sum < otherSum;
    return x < other.x;
}

FontTexturePacker::FontTexturePacker()
{
    Reset();
}

void FontTexturePacker::Reset()
{
    m_Occupied.clear();
    m_Positions.clear();
    m_Positions.insert(TexturePosition{0, 0});
    // Clearing the set invalidated the old iterator, so it has to be set again here.
    m_Saved = m_Positions.begin();
}

bool FontTexturePacker::IsRectFree(const IntRect& rect, int textureWidth, int textureHeight) const
{
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > textureWidth ||
        rect.y + rect.height > textureHeight)
        return false;
    for (const IntRect& occupied : m_Occupied)
        if (rect.Intersects(occupied))
            return false;
    return true;
}

bool FontTexturePacker::Place(int width, int height, int textureWidth, int textureHeight, int& x,
                              int& y)
{
    const PositionIterator start = m_Saved;
    for (PositionIterator position = start; position != m_Positions.end(); ++position)
        if (TryPosition(position, width, height, textureWidth, textureHeight, x, y))
            return true;
    // Wraps round to the candidates before the start; when the saved iterator is the end, this
    // loop covers the whole set.
    for (PositionIterator position = m_Positions.begin(); position != start; ++position)
        if (TryPosition(position, width, height, textureWidth, textureHeight, x, y))
            return true;
    return false;
}

bool FontTexturePacker::TryPosition(PositionIterator position, int width, int height,
                                    int textureWidth, int textureHeight, int& x, int& y)
{
    IntRect rect{position->x, position->y, width + kPadding, height + kPadding};
    if (!IsRectFree(rect, textureWidth, textureHeight))
        return false;
    // The rectangle takes over a moved copy only after that copy proved free, so a failed step
    // leaves the last good place.
    for (IntRect moved = rect; moved.x >= 1; rect = moved)
    {
        moved.x = rect.x - 1;
        if (!IsRectFree(moved, textureWidth, textureHeight))
            break;
    }
    for (IntRect moved = rect; moved.y >= 1; rect = moved)
    {
        moved.y = rect.y - 1;
        if (!IsRectFree(moved, textureWidth, textureHeight))
            break;
    }
    m_Occupied.push_back(rect);
    // Erasing gives the following candidate, possibly the end; the insertions below leave that
    // iterator valid. A first 10 x 12 glyph occupies 11 x 13 and leaves the corners (11, 0) and
    // (0, 13).
    m_Saved = m_Positions.erase(position);
    m_Positions.insert(TexturePosition{rect.x + rect.width, rect.y});
    m_Positions.insert(TexturePosition{rect.x, rect.y + rect.height});
    x = rect.x;
    y = rect.y;
    return true;
}
