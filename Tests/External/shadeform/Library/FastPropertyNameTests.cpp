/*
 * Checks the interning of property names into integers and the way back. Ordinary names get
 * consecutive integers in the order they are first seen, while a built-in name gets a mask for its
 * kind combined with its index in that kind's table. The name table is shared by the whole
 * process, so the tests compare ordinary integers with one another instead of expecting fixed
 * values. Cleaning up empties the table but does not restart the numbering.
 */
#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using ShadeForm::FastPropertyName;

namespace
{
class FastPropertyNameTest : public ShadeFormTest
{
};

TEST_F(FastPropertyNameTest, OrdinaryNamesAreNumberedInOrderOfFirstInterning)
{
    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName color("_Color");
    const FastPropertyName lowerColor("_color");
    EXPECT_FALSE(mainTex.IsBuiltin());
    EXPECT_EQ(color.index, mainTex.index + 1);
    EXPECT_EQ(lowerColor.index, color.index + 1) << "names are case-sensitive";
    EXPECT_EQ(FastPropertyName("_MainTex"), mainTex);
    EXPECT_EQ(FastPropertyName("_Shininess").index, lowerColor.index + 1)
        << "interning a known name again takes no index";
    EXPECT_STREQ(color.GetName(), "_Color");
    EXPECT_STREQ(lowerColor.GetName(), "_color");
}

TEST_F(FastPropertyNameTest, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case
    {
        const char* name;
        int index;
        const char* spelling;
    };
    const int vector = FastPropertyName::kBuiltinVectorMask;
    const int matrix = FastPropertyName::kBuiltinMatrixMask;
    const int texEnv = FastPropertyName::kBuiltinTexEnvMask;
    // Some names are aliases, and an alias reads back as the table's own spelling:
    // "glstate_light2_attenuation" returns "vektu_LightAtten2". GetName therefore need not return
    // the text that was interned.
    const Case cases[] = {
        {"vektu_LightPosition0", vector | kShaderVecVektuLightPosition0, "vektu_LightPosition0"},
        {"_Time", vector | kShaderVecTime, "_Time"},
        {"vektu_RandomRotation16_TexelSize", vector | kShaderVecVektuRandomRotation16TexelSize,
         "vektu_RandomRotation16_TexelSize"},
        {"glstate_light2_attenuation", vector | kShaderVecVektuLightAtten2, "vektu_LightAtten2"},
        {"glstate_light0_diffuse", vector | kShaderVecVektuLightColor0, "vektu_LightColor0"},
        {"_WorldToCamera", matrix | kShaderMatWorldToCamera, "_WorldToCamera"},
        {"vektu_World2Shadow0", matrix | kShaderMatWorld2Shadow, "_World2Shadow"},
        {"white", texEnv | kShaderTexEnvWhite, "white"},
        {"vektu_RandomRotation16", texEnv | kShaderTexEnvVektuRandomRotation16,
         "vektu_RandomRotation16"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FastPropertyName name(c.name);
        EXPECT_EQ(name.index, c.index);
        EXPECT_TRUE(name.IsBuiltin());
        EXPECT_STREQ(name.GetName(), c.spelling);
    }
    // Internal matrices are not property names, and a near miss of a built-in name is ordinary.
    for (const char* ordinary : {"glstate_matrix_mvp", "_time", "White", "_Time "})
        EXPECT_FALSE(FastPropertyName(ordinary).IsBuiltin()) << ordinary;
}

TEST_F(FastPropertyNameTest, IntegersNoNameHasReadAsNonInit)
{
    const FastPropertyName known("_Known");
    struct Case
    {
        const char* name;
        int index;
    };
    // GetName has to check the range for each kind before it looks in a table, as an index of 500
    // under the vector mask is past the end.
    const Case cases[] = {
        {"not set", -1},
        {"an ordinary integer never handed out", known.index + 1000},
        {"a vector index past the table", FastPropertyName::kBuiltinVectorMask | 500},
        {"a texture environment index past the table", FastPropertyName::kBuiltinTexEnvMask | 14},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name;
        // Written straight into the field, because interning a name would not yield these
        // integers.
        name.index = c.index;
        EXPECT_STREQ(name.GetName(), "<noninit>") << c.name;
    }
    FastPropertyName fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_FALSE(fresh.IsBuiltin());
    // A null name leaves the object unset at -1.
    fresh.Init(nullptr);
    EXPECT_EQ(fresh.index, -1);
}

TEST_F(FastPropertyNameTest, CleanupForgetsTheNamesAndNeverReusesTheirIntegers)
{
    const FastPropertyName before("_BeforeCleanup");
    ShadeForm::CleanupFastPropertyNames();
    EXPECT_STREQ(before.GetName(), "<noninit>");
    const FastPropertyName again("_BeforeCleanup");
    // A FastPropertyName kept across the cleanup holds a stale integer. Because integers are not
    // reused, it reads as "<noninit>" and not as some other name.
    EXPECT_GT(again.index, before.index);
    EXPECT_STREQ(again.GetName(), "_BeforeCleanup");
    EXPECT_EQ(FastPropertyName("_Time").index,
              FastPropertyName::kBuiltinVectorMask | kShaderVecTime)
        << "the built-in look-ups are built again";
}

// Materials read on the loading thread intern their names while the main thread interns too.
// Each round starts from a cleaned-up table, so both threads also race to build the table and the
// built-in look-ups; they must agree on every integer and never hand one out twice.
TEST_F(FastPropertyNameTest, TwoThreadsInterningOverlappingNamesAgreeOnEveryInteger)
{
    const int kRounds = 20;
    const int kNamesPerThread = 600;
    const int kShared = 300;
    std::vector<std::string> names;
    // Makes 2 x 600 - 300 = 900 names. One thread interns 0 to 599 and the other 300 to 899, so
    // 300 to 599 are interned by both.
    for (int i = 0; i < 2 * kNamesPerThread - kShared; ++i)
        names.push_back("_Prop" + std::to_string(i));
    const char* const builtins[] = {"_Time", "white", "_WorldToCamera", "glstate_light1_position"};

    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        ShadeForm::CleanupFastPropertyNames();
        std::atomic<int> ready(0);
        // Each thread writes to its own vectors, so the results need no lock. A -1 left behind
        // marks a name that thread did not intern.
        std::vector<int> first(names.size(), -1);
        std::vector<int> second(names.size(), -1);
        std::vector<int> builtinFirst;
        std::vector<int> builtinSecond;
        auto intern =
            [&](int begin, bool backwards, std::vector<int>& out, std::vector<int>& builtinOut)
        {
            // Each thread reports in and spins until the other has too, so that both begin on the
            // empty table at nearly the same moment.
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            // Built-in names come first, while their look-ups are still unbuilt after the cleanup,
            // so both threads may try to build them.
            for (const char* builtin : builtins)
                builtinOut.push_back(FastPropertyName(builtin).index);
            for (int k = 0; k < kNamesPerThread; ++k)
            {
                // The first thread climbs from 0 and the second descends from 899. After 300 names
                // each they enter the shared range from opposite ends, at 300 and 599, and cross
                // within it.
                const int i = begin + (backwards ? kNamesPerThread - 1 - k : k);
                out[i] = FastPropertyName(names[i].c_str()).index;
            }
        };
        std::thread loading(intern, 0, false, std::ref(first), std::ref(builtinFirst));
        std::thread main(intern, kNamesPerThread - kShared, true, std::ref(second),
                         std::ref(builtinSecond));
        // The vectors are read only after both joins, when nothing writes to them.
        loading.join();
        main.join();

        EXPECT_EQ(builtinFirst, builtinSecond);
        EXPECT_EQ(builtinFirst[0], FastPropertyName::kBuiltinVectorMask | kShaderVecTime);
        std::set<int> integers;
        for (size_t i = 0; i < names.size(); ++i)
        {
            const int index = first[i] != -1 ? first[i] : second[i];
            if (first[i] != -1 && second[i] != -1)
            {
                EXPECT_EQ(first[i], second[i]) << names[i];
            }
            // The insertion fails if the integer was already given to another name.
            EXPECT_TRUE(integers.insert(index).second) << names[i] << " shares " << index;
            FastPropertyName name;
            name.index = index;
            EXPECT_EQ(name.GetName(), names[i]);
        }
        // Highest minus lowest plus one equals 900 only without gaps. A thread that loses the race
        // for a name must not use up an integer.
        EXPECT_EQ(*integers.rbegin() - *integers.begin() + 1, static_cast<int>(names.size()))
            << "ordinary integers are handed out one after another";
    }
}
} // namespace
