/*
 * Lays out test data in the byte order that the procedural classes read. Each struct's Transfer
 * passes its members in stored order, and nested structs and vectors are transferred in place, so
 * that order is the format under test. References are written as two plain integers, a file ID and
 * a path ID. Tests fill in the members, optionally bake an image, and join the results with
 * ConcatenateStored when one object's data spans several values.
 */
#pragma once

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The stored forms of the procedural classes written field by field in their stored order, so
// that reading tests start from bytes the classes did not write themselves.

struct StoredTextureParameters
{
    // Bake fills these from a brace list, so the declaration order matters as well as the order in
    // Transfer.
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = kTextureFormatRGBA32;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

struct StoredProceduralTexture
{
    std::string name = "procedural";
    // The two integers together stand for one reference to the material; zero in both means none.
    int materialFileID = 0;
    int materialPathID = 0;
    uint64_t uid = 0;
    int type = 0;
    int alphaSource = 0;
    int format = 0;
    StoredTextureParameters generated;
    TextureSettings settings;
    std::vector<uint8_t> bakedData;
    StoredTextureParameters baked;
    int usageMode = 0;

    static const char* GetTypeString() { return "ProceduralTexture"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Moving a line here changes the bytes, so the order must follow the class being read, not
        // the grouping of the members.
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(materialFileID, "m_FileID");
        transfer.Transfer(materialPathID, "m_PathID");
        transfer.Transfer(uid, "m_SubstanceTextureUID");
        transfer.Transfer(type, "Type");
        transfer.Transfer(alphaSource, "AlphaSource");
        transfer.Transfer(format, "Format");
        transfer.Transfer(generated, "m_TextureParameters");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(bakedData, "m_BakedData");
        transfer.Transfer(baked, "m_BakedParameters");
        transfer.Transfer(usageMode, "m_LightmapFormat");
    }

    // A baked RGBA32 image of `levels` mip levels, each level filled with its own colour.
    void Bake(int width, int height, int levels, const std::vector<ColorRGBA32>& levelColors)
    {
        // Both parameter sets describe the same image after baking. Calling Bake again replaces
        // the earlier image, since the data is cleared below.
        baked = {width, height, levels, kTextureFormatRGBA32};
        generated = baked;
        bakedData.clear();
        for (int level = 0; level < levels; ++level)
        {
            // The size is in bytes and RGBA32 takes 4 per pixel. Each side halves per level but
            // stops at 1: a 4 by 2 image with three levels has 8, 2 and 1 pixels, or 44 bytes in
            // all.
            const size_t pixels =
                CalculateImageSize(std::max(width >> level, 1), std::max(height >> level, 1),
                                   kTextureFormatRGBA32) /
                4;
            // Colours repeat when there are fewer than levels: with two colours, level 2 takes the
            // first again. The list must not be empty, as its size is the divisor.
            const ColorRGBA32 color = levelColors[static_cast<size_t>(level) % levelColors.size()];
            for (size_t i = 0; i < pixels; ++i)
                bakedData.insert(bakedData.end(), {color.r, color.g, color.b, color.a});
        }
    }
};

// An input in its stored order: "enumValues" after "alteredTexturesUID".
struct StoredSubstanceInput
{
    std::string name;
    std::string group;
    int type = 1;
    float scalar[4] = {0, 0, 0, 0};
    int textureFileID = 0;
    int texturePathID = 0;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    // Reading turns on bit 8, so an input left at 0 does not write back the same bytes.
    uint32_t flags = 0;
    std::vector<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(group, "group");
        transfer.Transfer(type, "type");
        // The four scalars and the reference after them make up the nested value of the real
        // input. They go out singly, with no count in front, and all four are written whatever the
        // type.
        for (float& value : scalar)
            transfer.Transfer(value, "scalar");
        transfer.Transfer(textureFileID, "m_FileID");
        transfer.Transfer(texturePathID, "m_PathID");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
    }
};

// The fields a procedural material stores after those of the material.
struct StoredProceduralFields
{
    int packageFileID = 0;
    int packagePathID = 0;
    int width = 9;
    int height = 9;
    std::vector<int> textureInstanceIDs;
    std::vector<StoredSubstanceInput> inputs;
    uint32_t flags = 0;
    int animationUpdateRate = 42;

    static const char* GetTypeString() { return "ProceduralFields"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(packageFileID, "m_FileID");
        transfer.Transfer(packagePathID, "m_PathID");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        // Outside a file a reference is stored as its instance ID and a path ID of 0.
        int count = static_cast<int>(textureInstanceIDs.size());
        // The list is laid out by hand as a count followed by pairs: IDs 5 and 6 give 2, 5, 0, 6,
        // 0. The count is a local that never resizes the vector, so this layout is meant for
        // writing.
        transfer.Transfer(count, "size");
        for (int& instanceID : textureInstanceIDs)
        {
            int pathID = 0;
            transfer.Transfer(instanceID, "m_FileID");
            transfer.Transfer(pathID, "m_PathID");
        }
        // Each input writes itself through its own Transfer, in list order.
        transfer.Transfer(inputs, "m_Inputs");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(animationUpdateRate, "m_AnimationUpdateRate");
    }
};

// The bytes of several stored values one after another.
template <class... T>
dynamic_array<unsigned char> ConcatenateStored(T&... values)
{
    dynamic_array<unsigned char> all;
    // A braced list evaluates its elements from left to right, so the parts are written in
    // argument order. At least one value is needed to deduce the list's type, and arguments must
    // be lvalues because they are taken by non-const reference.
    for (const dynamic_array<unsigned char>& part : {WriteToBytes(values)...})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
