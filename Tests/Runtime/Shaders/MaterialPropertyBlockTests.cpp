/*
 * Checks that a property block keeps its entries in the order added and packs their values into
 * one run of floats. An entry holds a name, a shape and an offset into that run, and the values
 * are found through the block. Clearing drops both, so offsets start again at 0.
 */
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <gtest/gtest.h>

#include <vector>

using ShadeForm::FastPropertyName;

namespace
{
std::vector<float> ValuesOf(const MaterialPropertyBlock& block,
                            const MaterialPropertyBlock::Property& property)
{
    const float* values = block.GetValues(property);
    // The length follows from the shape: a matrix gives 4 * 4 * 1 = 16 floats.
    return std::vector<float>(values, values + property.rows * property.cols * property.arraySize);
}

TEST(MaterialPropertyBlockTest, PropertiesKeepTheirOrderShapeAndValuesBackToBack)
{
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());
    const FastPropertyName color("_Color");
    block.AddPropertyVector(color, ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    block.AddPropertyFloat(FastPropertyName("_Cutoff"), 0.5F);
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = static_cast<float>(i);
    block.AddPropertyMatrix(FastPropertyName("_Projector"), matrix);
    const float pair[2] = {7.0F, 8.0F};
    // Two array elements of one row and one column each, not a vector of two columns.
    block.AddProperty(FastPropertyName("_Pair"), pair, 1, 1, 2);
    // Entries are never merged.
    block.AddPropertyFloat(FastPropertyName("_Cutoff"), 0.75F);

    struct Expected
    {
        const char* name;
        int rows, cols, arraySize, offset;
        std::vector<float> values;
    };
    std::vector<float> matrixValues(matrix.GetPtr(), matrix.GetPtr() + 16);
    // Offsets count floats, not bytes, and grow by the size of the entry before: 0, then 0 + 4 =
    // 4, 4 + 1 = 5, 5 + 16 = 21 and 21 + 2 = 23.
    const Expected expected[] = {
        {"_Color", 1, 4, 1, 0, {0.1F, 0.2F, 0.3F, 0.4F}},
        {"_Cutoff", 1, 1, 1, 4, {0.5F}},
        {"_Projector", 4, 4, 1, 5, matrixValues},
        {"_Pair", 1, 1, 2, 21, {7.0F, 8.0F}},
        {"_Cutoff", 1, 1, 1, 23, {0.75F}},
    };
    // Fatal on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(block.GetProperties().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const MaterialPropertyBlock::Property& property = block.GetProperties()[i];
        EXPECT_EQ(property.name, FastPropertyName(expected[i].name)) << i;
        EXPECT_EQ(property.rows, expected[i].rows) << i;
        EXPECT_EQ(property.cols, expected[i].cols) << i;
        EXPECT_EQ(property.arraySize, static_cast<uint32_t>(expected[i].arraySize)) << i;
        EXPECT_EQ(property.offset, static_cast<uint32_t>(expected[i].offset)) << i;
        EXPECT_EQ(ValuesOf(block, property), expected[i].values) << i;
    }

    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    block.AddPropertyFloat(color, 1.0F);
    EXPECT_EQ(block.GetProperties()[0].offset, 0U) << "values start again from the front";
}
} // namespace
