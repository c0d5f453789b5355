/*
 * Checks how JSON bytes from outside become a property list, which inputs are refused and what the
 * caller's output holds afterwards. Good input mostly goes through Read, which fails the test on a
 * refusal and hands back the list for lookups by key. The refusal test calls ReadPushPayload
 * directly, because it needs the false result, the error text and the untouched output together.
 */
#include "Platform/Social/PushPayload.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using social::PropertyList;
using social::ReadPushPayload;

PropertyList Read(const std::string& json)
{
    PropertyList payload;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; the test goes on with whatever the list holds.
    EXPECT_TRUE(ReadPushPayload(json, &payload, &error)) << json << ": " << error;
    return payload;
}

TEST(PushPayloadTest, JsonKindsBecomePropertyListKinds)
{
    const PropertyList payload =
        Read(R"({"s":"t\u00e9\ud83d\ude00\n","t":true,"f":false,"i":-2147483648,)"
             R"("q":4294967296,"d":1.5,"e":1e3,"big":123456789012345678901234,"n":null,)"
             R"("a":[1,null,"x"],"o":{"k":{}}})");
    EXPECT_EQ(payload.Find("s")->GetString(), "t\xC3\xA9\xF0\x9F\x98\x80\n");
    // The kind follows the size and spelling of the number: -2147483648 still fits 32 bits and
    // gives "i", 4294967296 is 2^32 and needs "q", and 1e3 is "d" although its value is whole.
    const struct
    {
        const char* key;
        const char* kind;
        int64_t integer;
        double real;
    } numbers[] = {
        {"t", "c", 1, 1.0},
        {"f", "c", 0, 0.0},
        {"i", "i", INT32_MIN, INT32_MIN},
        {"q", "q", 4294967296LL, 4294967296.0},
        {"d", "d", 1, 1.5},
        {"e", "d", 1000, 1000.0},
    };
    for (const auto& number : numbers)
    {
        const PropertyList* value = payload.Find(number.key);
        ASSERT_NE(value, nullptr) << number.key;
        EXPECT_EQ(value->GetNumberKind(), number.kind) << number.key;
        EXPECT_EQ(value->GetReal(), number.real) << number.key;
        if (value->IsIntegerNumber() || value->GetNumberKind() == "c")
        {
            EXPECT_EQ(value->GetInteger(), number.integer) << number.key;
        }
    }
    EXPECT_EQ(payload.Find("big")->GetNumberKind(), "d");
    // A null is dropped, not stored: this key is missing, and the array [1,null,"x"] shrinks to
    // two elements, so "x" moves to index 1.
    EXPECT_EQ(payload.Find("n"), nullptr);
    const std::vector<PropertyList>& array = payload.Find("a")->GetElements();
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[1].GetString(), "x");
    EXPECT_TRUE(payload.Find("o")->Find("k")->IsDictionary());
    // Keys keep the file's order, which is the order the record reads them in.
    ASSERT_EQ(payload.GetEntries().size(), 10u);
    EXPECT_EQ(payload.GetEntries()[0].first, "s");
    EXPECT_EQ(payload.GetEntries()[9].first, "o");
}

TEST(PushPayloadTest, RefusesOutsideBytesThatAreNotAPayload)
{
    // 32 arrays inside the object make 33 levels, one more than the nesting test below accepts.
    const std::string deep = std::string(32, '[') + std::string(32, ']');
    // The UTF-8 cases are a lead byte without its continuation, an encoded surrogate and an
    // overlong slash. The spaces one byte over the limit must fail for their size, not their
    // syntax.
    const struct
    {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {std::string(social::kMaxPushPayloadBytes + 1, ' '), "larger than 1 MiB"},
        {"{\"a\":\"\xC3\x28\"}", "not UTF-8"},
        {"{\"a\":\"\xED\xA0\x80\"}", "not UTF-8"},
        {"{\"a\":\"\xC0\xAF\"}", "not UTF-8"},
        {"{\"a\":1,}", "invalid JSON"},
        {"{\"a\":1", "invalid JSON"},
        {"{\"a\":01}", "invalid JSON"},
        {"{\"a\":\"\\ud800\"}", "invalid JSON"},
        {"{\"a\":\"tab\there\"}", "invalid JSON"},
        {"{\"a\":1e999}", "invalid JSON"},
        {"{} {}", "invalid JSON"},
        {"", "invalid JSON"},
        {"{\"a\":" + deep + "}", "invalid JSON"},
        {"[]", "the top level is not an object"},
        {"null", "the top level is not an object"},
        {"\"text\"", "the top level is not an object"},
        {R"({"aps":"alert"})", "\"aps\" is not an object"},
        {R"({"aps":{"alert":3}})", "\"alert\" is neither a string nor an object"},
        {R"({"aps":{"badge":"3"}})", "\"badge\" is not an integer"},
        {R"({"aps":{"badge":2.5}})", "\"badge\" is not an integer"},
    };
    for (const auto& testCase : cases)
    {
        PropertyList payload;
        payload.Set("kept", PropertyList::MakeInt32(1));
        std::string error;
        EXPECT_FALSE(ReadPushPayload(testCase.bytes, &payload, &error)) << testCase.bytes;
        // rfind from position 0 matches only at the start, so a message may go on with details
        // after the reason.
        EXPECT_EQ(error.rfind(testCase.reason, 0), 0u) << testCase.bytes << ": " << error;
        EXPECT_NE(payload.Find("kept"), nullptr) << "a refused payload leaves the output alone";
    }
}

TEST(PushPayloadTest, AcceptsNestingUpToTheLimitAndWrongKindsInsideAps)
{
    const std::string nested = std::string(31, '[') + std::string(31, ']');
    Read("{\"a\":" + nested + "}");
    // Wrong kinds deeper in, such as a number for "body" or an array for "sound", do not refuse
    // the payload.
    const PropertyList payload =
        Read(R"({"aps":{"alert":{"body":7,"show-view":"no"},"sound":[1],"badge":4}})");
    EXPECT_EQ(payload.Find("aps")->Find("badge")->GetInteger(), 4);
}
} // namespace

namespace
{
TEST(PushPayloadTest, HugeRealsKeepAnIntegerPartInRange)
{
    PropertyList payload;
    std::string error;
    ASSERT_TRUE(social::ReadPushPayload(R"({"big":2e66,"small":-2e66})", &payload, &error));
    // Converting a double outside the int64 range is undefined in C++, so 2e66 and -2e66 must be
    // clamped to the nearer limit; NaN has none and gives 0.
    EXPECT_EQ(payload.Find("big")->GetInteger(), INT64_MAX);
    EXPECT_EQ(payload.Find("small")->GetInteger(), INT64_MIN);
    EXPECT_EQ(PropertyList::MakeFloat(NAN).GetInteger(), 0);
}
} // namespace
