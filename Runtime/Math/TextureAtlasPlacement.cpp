/*
 * Packs texture rectangles into a power-of-two atlas. PlaceTextures halves oversized sides, orders
 * the textures by area and picks a start size, then tries to place all of them in a new tree. A
 * failed try makes Grow enlarge the atlas or shrink the textures before the next one. All this
 * works on a local Placement that is moved to the caller on success, so a failed call leaves the
 * caller's object untouched.
 */
#include "Runtime/Math/TextureAtlasPlacement.h"

#include "Runtime/Utilities/BitUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace TextureAtlasPlacement
{
namespace
{
const int kMaximumShrinkPasses = 100;

int RoundUpToMultipleOfFour(int v)
{
    // Adding 3 before clearing the low two bits rounds up: 8 stays 8, 9 becomes 12.
    return (v + 3) & ~3;
}

// Halves a side above the maximum, but never below 4.
int HalveToFit(int side, int maxSize)
{
    // Each side is halved on its own, so the aspect ratio can change: 3000 x 500 under a limit of
    // 1024 becomes 750 x 500.
    while (side > maxSize && side > 4)
        side >>= 1;
    return side;
}

// Largest power of two at or below v (v >= 1).
int PowerOfTwoAtOrBelow(int v)
{
    const uint32_t next = NextPowerOfTwo(static_cast<uint32_t>(v));
    return static_cast<int>(next == static_cast<uint32_t>(v) ? next : next >> 1);
}

// Sorts indices rather than sizes, so sizes and pixelRects keep the caller's numbering. The stable
// sort keeps textures of equal area in input order, which makes the layout repeatable.
void SortByDecreasingArea(const std::vector<TextureSize>& sizes, std::vector<int>* order)
{
    order->resize(sizes.size());
    std::iota(order->begin(), order->end(), 0);
    std::stable_sort(order->begin(), order->end(),
                     [&sizes](int a, int b) {
                         return sizes[a].width * sizes[a].height > sizes[b].width * sizes[b].height;
                     });
}

// The first atlas size: a power-of-two square side for the total area, then the height it
// needs, both within the maximum.
void ChooseStartSize(const std::vector<TextureSize>& sizes, int maxSize, int* width, int* height)
{
    uint64_t total = 0;
    for (const TextureSize& s : sizes)
        total += static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
    // For a total area of 20000 the root is 141, giving width 256; 20000 / 256 is 78 rows, giving
    // height 128.
    const uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(total)));
    const uint64_t limit = static_cast<uint64_t>(maxSize);
    *width = static_cast<int>(std::clamp<uint64_t>(
        NextPowerOfTwo(static_cast<uint32_t>(std::min<uint64_t>(side, limit))), 1, limit));
    // The lower clamp of 1 on the width keeps this division valid when there are no textures and
    // the total is 0.
    const uint64_t rows = total / static_cast<uint64_t>(*width);
    *height = static_cast<int>(std::clamp<uint64_t>(
        NextPowerOfTwo(static_cast<uint32_t>(std::min<uint64_t>(rows, limit))), 1, limit));
}

bool TryPlaceAll(Placement* p, float padding, bool fourAligned)
{
    // The tree is rebuilt for each try, because leaves taken at the former atlas size would block
    // space.
    Node root;
    root.rect = Rectf(0, 0, static_cast<float>(p->atlasWidth), static_cast<float>(p->atlasHeight));
    for (int i : p->order)
    {
        const TextureSize& s = p->sizes[i];
        Node* leaf = root.Insert(static_cast<float>(s.width), static_cast<float>(s.height), padding,
                                 fourAligned);
        if (leaf == nullptr)
            return false;
        p->pixelRects[i] = leaf->rect;
    }
    return true;
}

void ShrinkToThreeQuarters(std::vector<TextureSize>* sizes)
{
    for (TextureSize& s : *sizes)
    {
        // A texture with a side of 4 or less keeps its size, so repeated passes can stop gaining
        // room; the pass limit ends that case.
        if (s.width > 4 && s.height > 4)
            s = TextureSize{3 * s.width / 4, 3 * s.height / 4};
    }
}

// One growth step; answers true when the textures were shrunk instead.
bool Grow(Placement* p, int maxSize)
{
    // Both sides and maxSize are powers of two, so doubling lands exactly on the maximum and
    // equality tests are enough. From 256 x 128 the steps are 256 x 256, 256 x 512, 512 x 512.
    int& w = p->atlasWidth;
    int& h = p->atlasHeight;
    if (w == maxSize)
    {
        if (h != w)
        {
            h *= 2;
            return false;
        }
        ShrinkToThreeQuarters(&p->sizes);
        p->reduced = true;
        return true;
    }
    if (h == maxSize || w < h)
        w *= 2;
    else
        h *= 2;
    return false;
}
} // namespace

void Node::Reset()
{
    left.reset();
    right.reset();
    taken = false;
}

Node* Node::Insert(float width, float height, float padding, bool fourAligned)
{
    // Split creates both children together, so testing one of them is enough.
    if (left != nullptr)
    {
        if (Node* placed = left->Insert(width, height, padding, fourAligned))
            return placed;
        return right->Insert(width, height, padding, fourAligned);
    }
    if (taken || width > rect.width - padding || height > rect.height - padding)
        return nullptr;
    const float dw = rect.width - width;
    const float dh = rect.height - height;
    // Leftover strips of up to two paddings are given up instead of being split off.
    const bool snug = dw <= 2 * padding && dh <= 2 * padding;
    if (snug || (fourAligned && dw < 4 && dh < 4))
    {
        taken = true;
        return this;
    }
    return Split(width, height, padding, fourAligned);
}

Node* Node::Split(float width, float height, float padding, bool fourAligned)
{
    left = std::make_unique<Node>();
    right = std::make_unique<Node>();
    // Cuts across the axis with more room left. A 100 x 50 texture with padding 2 in a 256 x 256
    // region leaves 156 and 206, so the first cut is at y = 52; the upper call on the 256 x 52
    // child then cuts at x = 102, and that leaf is snug.
    const bool cutVertically = rect.width - width > rect.height - height;
    int cut = static_cast<int>((cutVertically ? width : height) + padding);
    if (fourAligned)
        cut = RoundUpToMultipleOfFour(cut);
    const float s = static_cast<float>(cut);
    if (cutVertically)
    {
        // The left child keeps the unrounded extent while the right one starts at the rounded cut,
        // so the pixels between them stay unused.
        left->rect = Rectf(rect.x, rect.y, width + padding, rect.height);
        right->rect = Rectf(rect.x + s, rect.y, rect.width - s, rect.height);
    }
    else
    {
        left->rect = Rectf(rect.x, rect.y, rect.width, height + padding);
        right->rect = Rectf(rect.x, rect.y + s, rect.width, rect.height - s);
    }
    return left->Insert(width, height, padding, fourAligned);
}

Rectf Placement::GetNormalizedRect(int i) const
{
    const float w = static_cast<float>(atlasWidth);
    const float h = static_cast<float>(atlasHeight);
    const Rectf& r = pixelRects[i];
    const float x0 = r.x / w;
    const float y0 = r.y / h;
    // The extent comes from the packed size, since the leaf's rectangle also holds padding and
    // slack.
    const float x1 = (r.x + static_cast<float>(sizes[i].width)) / w;
    const float y1 = (r.y + static_cast<float>(sizes[i].height)) / h;
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

int GetUsableMaximumSize(int maxAtlasSize)
{
    // A limit of 1000 becomes 512, and 3 becomes 8.
    return PowerOfTwoAtOrBelow(std::max(maxAtlasSize, 8));
}

bool PlaceTextures(const std::vector<TextureSize>& dataSizes, int maxAtlasSize, int padding,
                   bool blockAligned, Placement* placement)
{
    Placement p;
    const int maxSize = GetUsableMaximumSize(maxAtlasSize);
    for (const TextureSize& data : dataSizes)
    {
        const TextureSize fitted{HalveToFit(data.width, maxSize), HalveToFit(data.height, maxSize)};
        p.reduced |= fitted.width != data.width || fitted.height != data.height;
        p.sizes.push_back(fitted);
    }
    SortByDecreasingArea(p.sizes, &p.order);
    ChooseStartSize(p.sizes, maxSize, &p.atlasWidth, &p.atlasHeight);
    p.pixelRects.resize(p.sizes.size());
    int shrinkPasses = 0;
    // Once any texture is reduced, cuts are no longer aligned to 4.
    while (!TryPlaceAll(&p, static_cast<float>(padding), blockAligned && !p.reduced))
    {
        // Growth steps answer false and are not counted; the hundredth shrink ends the search
        // without another try.
        if (Grow(&p, maxSize) && ++shrinkPasses >= kMaximumShrinkPasses)
            return false;
    }
    *placement = std::move(p);
    return true;
}
} // namespace TextureAtlasPlacement
