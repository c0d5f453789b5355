/*
 * Checks the text form of the user defaults in both directions. Dictionaries are encoded and
 * decoded again, then compared by type and content, floats by their bits. One test pins the exact
 * text, so a change of format shows there even while encoder and decoder still agree with each
 * other. The damage tests decode every cut of a whole file and a table of broken texts, and expect
 * a named problem together with the records read before it.
 */
#include "Platform/System/UserDefaultsFormat.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using namespace platform;

SystemString Text(const std::string& utf8)
{
    SystemString text;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in void
    // functions.
    EXPECT_TRUE(SystemString::FromUTF8(utf8, &text)) << utf8;
    return text;
}

// Keys and strings that a line-based or blank-separated reader would trip over.
UserDefaultsDictionary AwkwardValues()
{
    UserDefaultsDictionary values;
    values[Text("VektuGraphicsQuality")] = UserDefaultsValue::Integer(2);
    values[Text("min")] = UserDefaultsValue::Integer(std::numeric_limits<int32_t>::min());
    values[Text("max")] = UserDefaultsValue::Integer(std::numeric_limits<int32_t>::max());
    // 0.1 has no exact float, so getting the same bits back needs enough digits in the text.
    values[Text("volume")] = UserDefaultsValue::Float(0.1f);
    values[Text("tiny")] = UserDefaultsValue::Float(std::numeric_limits<float>::denorm_min());
    values[Text("negative zero")] = UserDefaultsValue::Float(-0.0f);
    values[Text("infinite")] = UserDefaultsValue::Float(-std::numeric_limits<float>::infinity());
    values[Text("")] = UserDefaultsValue::String(Text(""));
    // The key contains what looks like a last line and the string what looks like a record, so a
    // reader has to go by the stated lengths and not by line breaks.
    values[Text("key with\nnewline and end 3\n")] = UserDefaultsValue::String(Text("i 1 x 2\n"));
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, the c
    // of "cial" would join \xA9. The value is given its length, 4 + 1 + 4 = 9, since a plain C
    // string would end at the zero byte.
    values[Text("Sp\xC3\xA9"
                "cial \xF0\x9F\x98\x80")] =
        UserDefaultsValue::String(Text(std::string("zero\0byte", 9)));
    values[Text("Screenmanager Resolution Width")] = UserDefaultsValue::Integer(1024);
    return values;
}

bool SameBits(float a, float b)
{
    // With == the floats -0.0f and 0.0f would count as equal although their sign bits differ.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

void ExpectSameValues(const UserDefaultsDictionary& actual, const UserDefaultsDictionary& expected)
{
    // A failing ASSERT leaves only this helper, not the calling test. Once the sizes agree,
    // finding each expected key also rules out extra ones.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [key, value] : expected)
    {
        const auto found = actual.find(key);
        ASSERT_NE(found, actual.end()) << key.UTF8();
        EXPECT_EQ(found->second.type, value.type) << key.UTF8();
        if (value.type == UserDefaultsValue::kInteger)
            EXPECT_EQ(found->second.integer, value.integer) << key.UTF8();
        else if (value.type == UserDefaultsValue::kFloat)
            EXPECT_TRUE(SameBits(found->second.real, value.real)) << key.UTF8();
        else
            EXPECT_EQ(found->second.text, value.text) << key.UTF8();
    }
}

TEST(UserDefaultsFormat, ReadsBackWhatItWrote)
{
    const UserDefaultsDictionary values = AwkwardValues();
    UserDefaultsDictionary read;
    UserDefaultsDamage damage;
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults(values), &read, &damage)) << damage.problem;
    ExpectSameValues(read, values);
}

TEST(UserDefaultsFormat, NotANumberSurvives)
{
    UserDefaultsDictionary values;
    values[Text("nan")] = UserDefaultsValue::Float(std::numeric_limits<float>::quiet_NaN());
    UserDefaultsDictionary read;
    UserDefaultsDamage damage;
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults(values), &read, &damage)) << damage.problem;
    // A NaN is unequal even to itself, hence isnan; its payload bits are not compared.
    EXPECT_TRUE(std::isnan(read.begin()->second.real));
}

TEST(UserDefaultsFormat, IsTheDocumentedText)
{
    UserDefaultsDictionary values;
    values[Text("VektuGraphicsQuality")] = UserDefaultsValue::Integer(2);
    values[Text("volume")] = UserDefaultsValue::Float(0.75f);
    values[Text("name")] = UserDefaultsValue::String(Text("Player One"));
    // Records stand in key order, not in the order of insertion: V sorts before n, and n before v.
    // A string carries a length of its own, 10 for "Player One", after the key and its length. The
    // last line counts the records.
    EXPECT_EQ(EncodeUserDefaults(values), "VektuUserDefaults 1\n"
                                          "i 20 VektuGraphicsQuality 2\n"
                                          "s 4 name 10 Player One\n"
                                          "f 6 volume 0.75\n"
                                          "end 3\n");
    // An empty dictionary still has a header and a last line, which tells it from an empty file, a
    // damaged one in the table below.
    EXPECT_EQ(EncodeUserDefaults(UserDefaultsDictionary()), "VektuUserDefaults 1\nend 0\n");
}

// Every cut of a whole file is told from the whole file, and what is kept is whole.
TEST(UserDefaultsFormat, EveryTruncationIsDetected)
{
    const UserDefaultsDictionary values = AwkwardValues();
    const std::string file = EncodeUserDefaults(values);
    // The longest cut lacks just the final line break, and even that has to be refused.
    for (size_t length = 0; length < file.size(); ++length)
    {
        UserDefaultsDictionary read;
        UserDefaultsDamage damage;
        ASSERT_FALSE(DecodeUserDefaults(file.substr(0, length), &read, &damage)) << length;
        EXPECT_FALSE(damage.problem.empty());
        EXPECT_LE(damage.offset, length);
        // A cut inside the last line comes after every record, so all of them may have been kept.
        EXPECT_LT(read.size(), values.size() + 1);
        for (const auto& [key, value] : read)
        {
            ASSERT_NE(values.find(key), values.end()) << "cut at " << length;
            EXPECT_EQ(values.at(key).type, value.type) << "cut at " << length;
        }
    }
}

struct DamagedCase
{
    const char* name;
    // A std::string and not a C string, so that the case with zero bytes can hold them.
    std::string text;
    size_t keptValues;
    const char* problem;
};

// Each text breaks one rule. 2147483648 is one above the largest int32_t, and 18446744073709551615
// is 2^64 - 1, which would wrap if added to a 64-bit position. A wrong count is noticed only at
// the last line, so both records before it are kept. For the zero bytes the key is reported
// although the type letter is wrong too: the key is judged first.
const DamagedCase kDamagedCases[] = {
    {"empty file", "", 0, "the header is missing"},
    {"another format", "<?xml version=\"1.0\"?>\n", 0, "the header is missing"},
    {"future version", "VektuUserDefaults 2\nend 0\n", 0, "the header is missing"},
    {"unknown type", "VektuUserDefaults 1\ni 1 a 1\nd 1 b 1.5\nend 2\n", 1,
     "a record's type or value is damaged"},
    {"key longer than the file", "VektuUserDefaults 1\ni 99999 a 1\nend 1\n", 0,
     "a record's key is damaged"},
    {"huge length", "VektuUserDefaults 1\ns 1 a 18446744073709551615 x\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"negative length", "VektuUserDefaults 1\ni -1 a 1\nend 1\n", 0, "a record's key is damaged"},
    {"integer out of range", "VektuUserDefaults 1\ni 1 a 2147483648\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"float out of range", "VektuUserDefaults 1\nf 1 a 1e999\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"trailing junk after a number", "VektuUserDefaults 1\ni 1 a 12x\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"key that is not UTF-8", "VektuUserDefaults 1\ni 1 \xFF 1\nend 1\n", 0,
     "a record's key is damaged"},
    {"string that is not UTF-8", "VektuUserDefaults 1\ns 1 a 2 \xC3(\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"string shorter than its length", "VektuUserDefaults 1\ns 1 a 5 abc\nend 1\n", 0,
     "a record's type or value is damaged"},
    {"key twice", "VektuUserDefaults 1\ni 1 a 1\ni 1 a 2\nend 2\n", 1, "a key stands twice"},
    {"count too small", "VektuUserDefaults 1\ni 1 a 1\ni 1 b 2\nend 1\n", 2,
     "the record count does not match"},
    {"count damaged", "VektuUserDefaults 1\ni 1 a 1\nend one\n", 1, "the last line is damaged"},
    {"text after the end", "VektuUserDefaults 1\ni 1 a 1\nend 1\ni 1 b 2\n", 1,
     "text follows the last line"},
    {"no last line", "VektuUserDefaults 1\ni 1 a 1\ni 1 b 2\n", 2,
     "the file ends before its last line"},
    {"zero bytes", std::string("VektuUserDefaults 1\n\0\0\0\0", 24), 0,
     "a record's key is damaged"},
};

TEST(UserDefaultsFormat, DamageIsNamedAndTheRecordsBeforeItAreKept)
{
    for (const DamagedCase& c : kDamagedCases)
    {
        UserDefaultsDictionary read;
        UserDefaultsDamage damage;
        EXPECT_FALSE(DecodeUserDefaults(c.text, &read, &damage)) << c.name;
        EXPECT_EQ(damage.problem, c.problem) << c.name;
        EXPECT_EQ(read.size(), c.keptValues) << c.name;
    }
}
} // namespace
