/*
 * Pins how ShaderErrors stores, orders and drops what a shader parse reports. Messages go in with
 * a line and two flags, warning and programError, and are read back through GetErrors as a sorted
 * collection without duplicates. The flags drive the other two behaviours: HasErrors looks past
 * warnings, and ClearNonProgramErrors keeps just the entries marked as program errors.
 */
#include "External/shadeform/Library/shadererrors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct Entry
{
    int line;
    std::string message;
};

// Copies line and message in iteration order, so a test sees the collection's own sorting. Both
// flags are left out and need a separate look.
std::vector<Entry> Entries(const ShaderErrors& errors)
{
    std::vector<Entry> entries;
    for (const ShaderErrors::ShaderError& error : errors.GetErrors())
        entries.push_back({error.line, error.message});
    return entries;
}

TEST(ShaderErrorsTest, EntriesAreOrderedByLineThenMessageAndNeverRepeated)
{
    ShaderErrors errors;
    errors.AddShaderError("b: second on 12", 12, false, false);
    errors.AddShaderError("a: first on 12", 12, false, false);
    errors.AddShaderError("on 3", 3, true, false);
    errors.AddShaderError("no line", -1, false, true);
    errors.AddShaderError("a: first on 12", 12, true, true);
    errors.AddShaderError("B: upper case sorts first", 12, false, false);

    const std::vector<Entry> entries = Entries(errors);
    const std::vector<Entry> expected = {{-1, "no line"},
                                         {3, "on 3"},
                                         {12, "B: upper case sorts first"},
                                         {12, "a: first on 12"},
                                         {12, "b: second on 12"}};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(entries[i].line, expected[i].line) << i;
        EXPECT_EQ(entries[i].message, expected[i].message) << i;
    }
    // Index 3 is "a: first on 12", after the entries for -1, 3 and the upper case B. Its first add
    // had both flags false and the repeat had both true, so false here shows which add was kept.
    const ShaderErrors::ShaderError& repeated = *std::next(errors.GetErrors().begin(), 3);
    EXPECT_FALSE(repeated.warning) << "the second add of a line and message is ignored";
    EXPECT_FALSE(repeated.programError);
}

TEST(ShaderErrorsTest, WarningsAloneNeverFailAShader)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("deprecated", 4, true, false);
    errors.AddShaderError("also deprecated", 5, true, true);
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("syntax error", 6, false, false);
    EXPECT_TRUE(errors.HasErrors());
}

TEST(ShaderErrorsTest, ANewParseKeepsOnlyTheProgramErrors)
{
    ShaderErrors errors;
    errors.AddShaderError("parse error", 2, false, false);
    errors.AddShaderError("parse warning", 3, true, false);
    errors.AddShaderError("program error", 4, false, true);
    errors.AddShaderError("program warning", 5, true, true);
    // Filters on the second flag alone: the program warning stays with the program error, while
    // the parse error goes.
    errors.ClearNonProgramErrors();
    const std::vector<Entry> entries = Entries(errors);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "program error");
    EXPECT_EQ(entries[1].message, "program warning");
    EXPECT_TRUE(errors.HasErrors());
}
} // namespace
