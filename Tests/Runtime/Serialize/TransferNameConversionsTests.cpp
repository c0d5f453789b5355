/*
 * Checks the two global rename tables: field renames, looked up by class name and new field name
 * and giving the old names, and type renames, looked up by old type name and giving the new ones.
 * Both tables outlive a single test, so the tests take their size or contents first, register, and
 * then compare with what that start predicts.
 */
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> NewTypeNames(const char* oldTypeName)
{
    std::vector<std::string> names;
    // Entries of equal key come out in the order they were inserted, so the result can be compared
    // as an ordered list.
    const auto range = gAllowTypeNameConversions.equal_range(oldTypeName);
    for (auto i = range.first; i != range.second; ++i)
        names.emplace_back(i->second);
    return names;
}

TEST(TransferNameConversions, FieldRenamesAreKeptPerClassAndNewName)
{
    // Classes of no other test or engine class, so that what the program registered before does
    // not count.
    const size_t before = gAllowNameConversion.size();
    RegisterAllowNameConversion("RenamedFieldsProbe", "is ortho graphic", "orthographic");
    RegisterAllowNameConversion("OtherRenamedFieldsProbe", "m_IsOrthoGraphic", "m_Orthographic");
    EXPECT_EQ(gAllowNameConversion.size(), before + 2);
    // The same rename again, from another copy of the strings, changes nothing.
    const std::string className = "RenamedFieldsProbe";
    const std::string oldName = "is ortho graphic";
    const std::string newName = "orthographic";
    RegisterAllowNameConversion(className.c_str(), oldName.c_str(), newName.c_str());
    // Still two: a key compared by address instead of by text would have made a third entry.
    EXPECT_EQ(gAllowNameConversion.size(), before + 2);
    const auto found =
        gAllowNameConversion.find(std::make_pair("RenamedFieldsProbe", "orthographic"));
    ASSERT_NE(found, gAllowNameConversion.end());
    ASSERT_EQ(found->second.size(), 1u);
    EXPECT_STREQ(*found->second.begin(), "is ortho graphic");
    // m_Orthographic is registered, but for the other class, and a lookup needs both halves of the
    // key.
    EXPECT_EQ(gAllowNameConversion.count(std::make_pair("RenamedFieldsProbe", "m_Orthographic")),
              0u);
}

TEST(TransferNameConversions, TypeRenamesKeepEveryNewNameInRegistrationOrder)
{
    // Other tests of this program construct persistent managers, which register these too.
    std::vector<std::string> textures = NewTypeNames("PPtr<FileTexture>");
    std::vector<std::string> vectors = NewTypeNames("Vector3f");
    RegisterAllowTypeNameConversion("PPtr<FileTexture>", "PPtr<Texture2D>");
    RegisterAllowTypeNameConversion("Vector3f", "Vector2f");
    RegisterAllowTypeNameConversion("PPtr<FileTexture>", "PPtr<Texture>");
    RegisterAllowTypeNameConversion("Vector3f", "Vector4f");
    textures.insert(textures.end(), {"PPtr<Texture2D>", "PPtr<Texture>"});
    vectors.insert(vectors.end(), {"Vector2f", "Vector4f"});
    EXPECT_EQ(NewTypeNames("PPtr<FileTexture>"), textures);
    EXPECT_EQ(NewTypeNames("Vector3f"), vectors);
    // A rename runs one way: Vector2f is a new name above and gains no entry as an old one.
    EXPECT_TRUE(NewTypeNames("Vector2f").empty());
}
} // namespace
