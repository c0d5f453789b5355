/*
 * Checks which bytes a TextAsset keeps and how they are stored. SetScript filters text that is not
 * valid UTF-8 unless it is told the data is binary, while SetScriptDontDirty takes any bytes as
 * they are. The round trip compares the written record with one built by hand, then reads it into
 * a second asset.
 */
#include "Runtime/Misc/TextAsset.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

namespace
{
class TextAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartScriptingRuntimeForTests());
        asset = NewObject<TextAsset>();
    }
    void TearDown() override { DestroySingleObject(asset); }

    std::string Script() const
    {
        // Built from pointer and length, so a zero byte inside the script does not cut it short.
        return std::string(asset->GetScript().data(), asset->GetScript().size());
    }

    TextAsset* asset = nullptr;
};

TEST_F(TextAssetTest, TextThatScriptsCannotReadKeepsOnlyItsLowBytes)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool binary;
        std::string stored;
    };
    // One invalid byte puts the whole text through the filter, which keeps bytes below 0x7F. So
    // "\xC3\xA9\x80" loses its valid pair along with the stray 0x80 and ends up empty. The
    // literals are split before "B" because it is a hex digit and would join the escape.
    const Case cases[] = {
        {"UTF-8 text", "h\xC3\xA9llo \xE2\x9C\x93", false, "h\xC3\xA9llo \xE2\x9C\x93"},
        {"invalid byte",
         "A\xFF"
         "B",
         false, "AB"},
        {"invalid byte, binary",
         "A\xFF"
         "B",
         true,
         "A\xFF"
         "B"},
        {"tilde kept, DEL dropped", "\x7E\x7F\xFF", false, "\x7E"},
        {"cut-off sequence", "ok\xE2\x82", false, "ok"},
        {"UTF-8 with invalid byte", "\xC3\xA9\x80", false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(asset->SetScript(c.text, c.binary)) << c.what;
        EXPECT_EQ(Script(), c.stored) << c.what;
    }
    // Without the second argument the text is filtered, as with false.
    EXPECT_TRUE(asset->SetScript("A\xFF"));
    EXPECT_EQ(Script(), "A");
}

TEST_F(TextAssetTest, DontDirtyStoresAnyBytes)
{
    // The length is given because the bytes start with a zero: three escapes and three letters
    // make 6.
    const std::string bytes("\x00\xFF\x7F"
                            "abc",
                            6);
    asset->SetScriptDontDirty(bytes);
    EXPECT_EQ(Script(), bytes);
    EXPECT_EQ(asset->GetScriptClassName(), "");
}

TEST_F(TextAssetTest, StoredRecordRoundTripsEveryByte)
{
    const std::string bytes("line\n\x00\xFE\x01", 8);
    asset->SetName("Credits");
    asset->SetScriptDontDirty(bytes);
    asset->SetPathName("Assets/Text/credits.txt");
    // Each string is padded to 4 bytes: "Credits" (7) gets one zero, the script (8) none and the
    // path (23) one. With the three lengths the record is 52 bytes.
    ByteBuilder expected;
    AppendString(expected, "Credits");
    AppendString(expected, bytes);
    AppendString(expected, "Assets/Text/credits.txt");
    const dynamic_array<unsigned char> stored = WriteObject(*asset);
    EXPECT_EQ(ToVector(stored), expected.Bytes());

    TextAsset* copy = NewObject<TextAsset>();
    EXPECT_EQ(ReadObject(*copy, stored), stored.size());
    EXPECT_STREQ(copy->GetName(), "Credits");
    EXPECT_EQ(std::string(copy->GetScript().data(), copy->GetScript().size()), bytes);
    EXPECT_EQ(std::string(copy->GetPathName().c_str()), "Assets/Text/credits.txt");
    DestroySingleObject(copy);

    const TypeTree tree = DescribeObject(*asset);
    EXPECT_EQ(tree.m_TypeName, "TextAsset");
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"m_Name string", "m_Script string", "m_PathName string"}));
}
} // namespace
