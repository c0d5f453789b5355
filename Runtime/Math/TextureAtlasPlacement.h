#pragma once

#include "Runtime/Math/Rectf.h"

#include <memory>
#include <vector>

// Where the textures of an atlas go: a guillotine tree over the textures by decreasing area, in
// an atlas that starts at the smallest power-of-two size holding their total area, grows its
// smaller side while one does not fit and, at its maximum both ways, shrinks every texture to
// three quarters. Pure placement; the pixels are copied by the atlas packer beside the textures.
namespace TextureAtlasPlacement
{
// One node of the packing tree: a leaf while it has no children, an interior node with both.
struct Node
{
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    Rectf rect;
    bool taken = false;

    // Frees the children and frees the leaf.
    void Reset();
    // The leaf that now holds a w x h rectangle, or null when none has room. With fourAligned
    // every cut lies on a multiple of 4, so compressed blocks can be copied whole.
    Node* Insert(float width, float height, float padding, bool fourAligned);

private:
    Node* Split(float width, float height, float padding, bool fourAligned);
};

struct TextureSize
{
    int width = 0;
    int height = 0;
};

// The outcome of a placement: the atlas size, each texture's packed size and pixel position, the
// order they were placed in, and whether any texture was made smaller than its data.
struct Placement
{
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<TextureSize> sizes;
    std::vector<Rectf> pixelRects;
    std::vector<int> order;
    bool reduced = false;

    // Texture i's rectangle in normalised atlas coordinates, without the padding.
    Rectf GetNormalizedRect(int i) const;
};

// The atlas edge limit actually used: at least 8, lowered to a power of two so growth by
// doubling meets it.
int GetUsableMaximumSize(int maxAtlasSize);

// Places textures of the given data sizes; blockAligned asks for cuts on multiples of 4 as long
// as no texture is reduced. False after 100 shrink passes without a fit.
bool PlaceTextures(const std::vector<TextureSize>& dataSizes, int maxAtlasSize, int padding,
                   bool blockAligned, Placement* placement);
} // namespace TextureAtlasPlacement
