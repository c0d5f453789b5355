#pragma once

#include <algorithm>
#include <cstddef>

// Float rectangle by its minimum corner and size; the same bytes as the script Rect. The
// maximum edges are x + width and y + height. Default construction gives all zeros.
struct Rectf
{
    float x;
    float y;
    float width;
    float height;

    constexpr Rectf()
        : x(0.0F)
        , y(0.0F)
        , width(0.0F)
        , height(0.0F)
    {
    }
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX)
        , y(inY)
        , width(inWidth)
        , height(inHeight)
    {
    }

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }

    // Intersects this rectangle with r; a disjoint pair leaves a zero width or height.
    void Clamp(const Rectf& r)
    {
        const float xMax = std::min(GetXMax(), r.GetXMax());
        const float yMax = std::min(GetYMax(), r.GetYMax());
        x = std::max(x, r.x);
        y = std::max(y, r.y);
        width = std::max(xMax - x, 0.0F);
        height = std::max(yMax - y, 0.0F);
    }

    // The minimum edges are inside, the maximum edges outside.
    bool Contains(float px, float py) const
    {
        return px >= x && px < GetXMax() && py >= y && py < GetYMax();
    }

    bool operator==(const Rectf& r) const
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator!=(const Rectf& r) const { return !(*this == r); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
    static const char* GetTypeString() { return "Rectf"; }
};

static_assert(sizeof(Rectf) == 16, "Rectf is shared with the script Rect");
static_assert(offsetof(Rectf, width) == 8 && offsetof(Rectf, height) == 12);
