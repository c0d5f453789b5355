/*
 * Tests string helpers that join, split and compare paths with forward slashes. They work on the
 * text alone, so no file has to exist and parts such as ".." are kept, not resolved. Most tests
 * run a table of inputs with the expected results side by side, many of them for empty strings and
 * for separators at the ends.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, AppendPathName)
{
    // Joining leaves one separator between the parts, whether both, one or neither brought it. An
    // empty part adds none, so "" and "b" do not turn into the absolute path "/b".
    const TwoArgumentCase cases[] = {
        {"a/", "/b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
        {"a", "b", "a/b"},   {"", "b", "b"},     {"a", "", "a"},
        {"", "", ""},        {"/", "/", "/"},    {"a/b", "../c", "a/b/../c"},
    };
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, AppendPathNameExtension)
{
    // An empty extension adds no dot.
    EXPECT_EQ(AppendPathNameExtension("level0", ""), "level0");
    EXPECT_EQ(AppendPathNameExtension("file", "resS"), "file.resS");
}

struct OneArgumentCase
{
    const char* path;
    const char* extension;
    const char* withoutExtension;
    const char* lastComponent;
    const char* withoutLastComponent;
};

TEST(PathNameUtility, SplitsPaths)
{
    // A dot counts as the start of an extension only after the last slash, so "folder.d/file" has
    // none, and "a/b.tar.gz" loses just "gz". In "a/.." the last dot has nothing after it: the
    // extension is empty, yet deleting it still removes that dot. A path ending in a slash has an
    // empty last component.
    const OneArgumentCase cases[] = {
        {"Data/sharedassets0.assets", "assets", "Data/sharedassets0", "sharedassets0.assets",
         "Data"},
        {"folder.d/file", "", "folder.d/file", "file", "folder.d"},
        {"a/b.tar.gz", "gz", "a/b.tar", "b.tar.gz", "a"},
        {"noslash.txt", "txt", "noslash", "noslash.txt", ""},
        {"dir/", "", "dir/", "", "dir"},
        {"../up", "", "../up", "up", ".."},
        {"a/..", "", "a/.", "..", "a"},
        {"", "", "", "", ""},
    };
    for (const OneArgumentCase& c : cases)
    {
        EXPECT_EQ(GetPathNameExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(DeletePathNameExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetLastPathNameComponent(c.path), c.lastComponent) << c.path;
        EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.withoutLastComponent) << c.path;
    }
}

struct StartsWithCase
{
    const char* path;
    const char* prefix;
    bool expected;
};

TEST(PathNameUtility, StartsWithPath)
{
    // Case is ignored, and the prefix has to end where a component ends: "Library/Caches" begins
    // with the letters of "Library/Cache" but does not lie under it.
    const StartsWithCase cases[] = {
        {"Library/Cache/file", "library/cache", true},
        {"Library/Cache", "LIBRARY/CACHE", true},
        {"Library/Caches/file", "Library/Cache", false},
        {"anything", "", true},
        {"a", "ab", false},
        {"", "", true},
    };
    for (const StartsWithCase& c : cases)
        EXPECT_EQ(StartsWithPath(c.path, c.prefix), c.expected) << c.path << " / " << c.prefix;
}

TEST(PathNameUtility, FindSeparatedPathComponents)
{
    const std::string text = "//a/bc///d/";
    // Runs of separators, and those at either end, produce no empty components.
    EXPECT_EQ(FindSeparatedPathComponents(text.data(), text.size(), '/'),
              (std::vector<std::string>{"a", "bc", "d"}));
    EXPECT_TRUE(FindSeparatedPathComponents("", 0, '/').empty());
    EXPECT_EQ(FindSeparatedPathComponents("x:y", 3, ':'), (std::vector<std::string>{"x", "y"}));
}

TEST(PathNameUtility, ConvertSeparators)
{
    std::string path = "C:\\Data\\level0";
    ConvertSeparatorsToVektu(path);
    EXPECT_EQ(path, "C:/Data/level0");
    // The platform form uses forward slashes here too, so the second conversion changes nothing.
    ConvertSeparatorsToPlatform(path);
    EXPECT_EQ(path, "C:/Data/level0");
}
} // namespace
