/*
 * Exercises finding shaders by name through a ScriptMapper: names from the old-name table, two
 * shaders of one name, destroyed shaders, the stored record and the shader-language look-up. The
 * fixture holds its own map of instance ID to name. Adding a shader writes that whole map out as
 * bytes and reads it into the mapper, so the tests that list shaders also depend on the read path.
 * The mapper sits in no manager slot unless a test puts it there, and the tear-down empties the
 * slot again for the tests that follow.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace
{
class ScriptMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { mapper = NewObject<ScriptMapper>(); }
    void TearDown() override
    {
        // Shaders are kept by ID because a test may destroy one itself. The ID then leads to no
        // object and is skipped, where a kept pointer would be destroyed twice.
        for (int instanceID : shaderIDs)
            if (Object* shader = Object::IDToPointer(instanceID))
                DestroySingleObject(shader);
        // The slot is emptied before the mapper goes, or it would keep a dangling pointer into the
        // next test.
        if (GetScriptMapperPtr() == mapper)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        DestroySingleObject(mapper);
    }

    // A shader made as the default shader is, listed under the name in the map, which is read
    // again from its stored entries as the main data file gives it.
    Shader* AddShader(const std::string& name)
    {
        Shader* shader = VEKTU_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        // The ID has to be assigned before the next lines, which use it as the key of the entry.
        Object::AllocateAndAssignInstanceID(shader);
        shaderIDs.push_back(shader->GetInstanceID());
        entries[shader->GetInstanceID()] = name;
        ReadObject(*mapper, StoredEntries());
        return shader;
    }

    // The stored map: the entries in instance-ID order, each reference as its ID and 0.
    dynamic_array<unsigned char> StoredEntries() const
    {
        // One entry "Diffuse" under ID -10 gives the count 1, then -10 and 0, the length 7, seven
        // characters and one zero of padding: 24 bytes.
        ByteBuilder bytes;
        bytes.Int32(static_cast<int32_t>(entries.size()));
        for (const std::pair<const int, std::string>& entry : entries)
            AppendString(bytes.Int32(entry.first).Int32(0), entry.second);
        return bytes.Array();
    }

    // Two shaders of one name, in the map's order (ascending instance ID, which for objects made
    // at run time is the reverse of their making).
    std::vector<Shader*> AddTwoShaders(const std::string& name)
    {
        Shader* made[] = {AddShader(name), AddShader(name)};
        // The tests rely on element 0 having the lower ID, so the IDs are compared instead of
        // trusting the order of making.
        if (made[0]->GetInstanceID() > made[1]->GetInstanceID())
            std::swap(made[0], made[1]);
        return {made[0], made[1]};
    }

    ScriptMapper* mapper = nullptr;
    std::vector<int> shaderIDs;
    std::map<int, std::string> entries;
};

TEST_F(ScriptMapperTest, OldNamesFindTheirCurrentShader)
{
    Shader* specular = AddShader("Specular");
    Shader* fast = AddShader("Legacy Shaders/Diffuse Fast");
    Shader* bumped = AddShader("Transparent/Bumped Diffuse");
    struct Case
    {
        const char* name;
        Shader* found;
    };
    // The leading space belongs to the old name: " Glossy" leads to "Specular" but "Glossy" finds
    // nothing. Case counts too, as "alpha/bumped" shows, and one shader may have several old
    // names.
    const Case cases[] = {
        {"Specular", specular},    {" Glossy", specular},  {"Glossy", nullptr},
        {" Diffuse (fast)", fast}, {"Diffuse Fast", fast}, {"Alpha/Bumped", bumped},
        {"alpha/bumped", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper->FindShader(c.name), c.found) << "'" << c.name << "'";
    // The table's length is pinned, so adding or removing a row means changing this number as
    // well.
    EXPECT_EQ(ScriptMapper::kRenamedShaderCount, 36u);
}

// Every old name of the table answers the shader of its current name, and nothing else.
TEST_F(ScriptMapperTest, EveryRowOfTheOldNameTableIsAnswered)
{
    for (size_t i = 0; i < ScriptMapper::kRenamedShaderCount; ++i)
    {
        const ScriptMapper::RenamedShader& row = ScriptMapper::kRenamedShaders[i];
        // Nothing is listed yet, so a shader found two lines later can come only from the row's
        // current name.
        EXPECT_EQ(mapper->FindShader(row.oldName), nullptr) << row.oldName;
        Shader* current = AddShader(row.currentName);
        EXPECT_EQ(mapper->FindShader(row.oldName), current) << row.oldName;
        // Emptying the entries and reading them again gives the next row an empty map. The shader
        // itself lives on until the tear-down, which still has its ID.
        entries.clear();
        ReadObject(*mapper, StoredEntries());
    }
}

TEST_F(ScriptMapperTest, OldNameWithoutItsCurrentShaderFindsNothing)
{
    // Both listed names resemble the ones looked up below without satisfying them, so a similar
    // name must not count as a match.
    AddShader("Diffuse Detail Extra");
    AddShader(" Diffuse");
    EXPECT_EQ(mapper->FindShader(" DiffuseDetail"), nullptr);
    EXPECT_EQ(mapper->FindShader("Bumped Specular"), nullptr);
}

TEST_F(ScriptMapperTest, InternalShadersGiveWayToOrdinaryOnes)
{
    const int internal = Object::kInternalObject;
    struct Case
    {
        const char* what;
        int firstFlags;
        int secondFlags;
        int answer;
    };
    // The answer is an index into the pair in ascending ID order. The last ordinary shader wins,
    // so two ordinary ones answer 1. Without an ordinary one the first internal shader is taken,
    // so two internal ones answer 0.
    const Case cases[] = {{"ordinary, then internal", 0, internal, 0},
                          {"internal, then ordinary", internal, 0, 1},
                          {"two ordinary", 0, 0, 1},
                          {"two internal", internal, internal, 0},
                          {"partly hidden counts as ordinary", 0, Object::kNotSaved, 1}};
    for (const Case& c : cases)
    {
        // Each case has a name of its own, because the pairs of earlier cases are still in the map
        // and would otherwise compete.
        const std::string name = std::string("Shared/") + c.what;
        const std::vector<Shader*> both = AddTwoShaders(name);
        // The flags are set after both shaders are listed, so the look-up has to go by the flags
        // as they are now, not as they were at the read.
        both[0]->SetHideFlags(c.firstFlags);
        both[1]->SetHideFlags(c.secondFlags);
        EXPECT_EQ(mapper->FindShader(name), both[c.answer]) << c.what;
    }
}

TEST_F(ScriptMapperTest, DestroyedShadersLeaveTheMap)
{
    // With the mapper in its slot, destroying a shader is expected to take its entry out of both
    // maps.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    const std::vector<Shader*> both = AddTwoShaders("Diffuse");
    Shader* first = both[0];
    Shader* second = both[1];
    AddShader("VertexLit");
    EXPECT_EQ(mapper->FindShader("Diffuse"), second);
    DestroySingleObject(second);
    // Three shaders were listed and one is destroyed, which leaves two.
    EXPECT_EQ(mapper->GetShaders().GetObjectToName().size(), 2u);
    EXPECT_EQ(mapper->FindShader("Diffuse"), first);
    // The first removal finds the entry and answers true; the second finds it gone and answers
    // false. Only "VertexLit" is left afterwards.
    EXPECT_TRUE(mapper->RemoveShader(*first));
    EXPECT_FALSE(mapper->RemoveShader(*first));
    EXPECT_EQ(mapper->FindShader("Diffuse"), nullptr);
    EXPECT_EQ(mapper->GetShaders().GetNameToObject().size(), 1u);
}

TEST_F(ScriptMapperTest, AShaderThatIsGoneIsSkipped)
{
    // The mapper is in no slot here. The second of two ordinary shaders would normally win, so the
    // first one is the answer only if the look-up passes over a shader that no longer exists.
    const std::vector<Shader*> both = AddTwoShaders("Diffuse");
    DestroySingleObject(both[1]);
    EXPECT_EQ(mapper->FindShader("Diffuse"), both[0]);
}

TEST_F(ScriptMapperTest, StoredMapRoundTripsAndIsRebuiltOnRead)
{
    Shader* diffuse = AddShader("Diffuse");
    Shader* specular = AddShader("Specular");
    const dynamic_array<unsigned char> stored = WriteObject(*mapper);
    EXPECT_EQ(ToVector(stored), ToVector(StoredEntries()));

    ScriptMapper* copy = NewObject<ScriptMapper>();
    // The read answers how far it got, so equality with the size means no byte was left over.
    EXPECT_EQ(ReadObject(*copy, stored), stored.size());
    // The stored bytes hold only IDs and names, so look-ups by name work in the copy only if the
    // read builds the reverse map.
    EXPECT_EQ(copy->FindShader(" Glossy"), specular);
    EXPECT_EQ(copy->FindShader("Diffuse"), diffuse);
    EXPECT_EQ(copy->GetShaders().GetNameToObject().size(), 2u);
    DestroySingleObject(copy);
}

TEST_F(ScriptMapperTest, TypeTreeStoresTheObjectToNameMap)
{
    const TypeTree tree = DescribeObject(*mapper);
    EXPECT_EQ(FieldLines(tree), std::vector<std::string>{"m_Shaders NameToObjectMap"});
    const TypeTree& map = *FindChild(*FindChild(tree, "m_Shaders"), "m_ObjectToName");
    EXPECT_EQ(map.m_TypeName, "map");
    // One entry is described by the second child of the map's first child: the shader reference as
    // key, then the name.
    const TypeTree& pair = Child(Child(map, 0), 1);
    EXPECT_EQ(FieldLines(pair), (std::vector<std::string>{"first PPtr<Shader>", "second string"}));
    EXPECT_EQ(FieldLines(*FindChild(pair, "first")),
              (std::vector<std::string>{"m_FileID SInt32", "m_PathID SInt32"}));
}

TEST_F(ScriptMapperTest, ShaderLanguageLookUpKeepsTheParsersShaderName)
{
    Shader* fallback = AddShader("VertexLit");
    // This global gets a known value so the test can tell that no look-up below changes it.
    g_LastParsedShaderName = "Outer/Shader";
    // Starting from -1 shows that the look-up writes the ID in both outcomes: the shader's own
    // when found, 0 when not.
    int instanceID = -1;
    // The shader has no text of its own: it answers the default runtime shader.
    EXPECT_EQ(mapper->FindShadeFormShader(" VertexLit", &instanceID),
              Shader::GetDefaultShadeFormShader());
    EXPECT_EQ(instanceID, fallback->GetInstanceID());
    EXPECT_EQ(g_LastParsedShaderName, "Outer/Shader");
    EXPECT_EQ(mapper->FindShadeFormShader("Missing", &instanceID), nullptr);
    EXPECT_EQ(instanceID, 0);
    // The ID is optional: a null pointer is accepted and the shader is still found.
    EXPECT_EQ(mapper->FindShadeFormShader("VertexLit", nullptr),
              Shader::GetDefaultShadeFormShader());
    EXPECT_EQ(g_LastParsedShaderName, "Outer/Shader");
    // The name is global to the process, so it is cleared for the tests that run later.
    g_LastParsedShaderName.clear();
}

TEST_F(ScriptMapperTest, KeepsNoShaderAliveAndLivesInSlotFour)
{
    EXPECT_TRUE(mapper->ShouldIgnoreInGarbageDependencyTracking());
    // This holds only while every earlier test leaves the slot empty, which the fixture's
    // tear-down sees to.
    EXPECT_EQ(GetScriptMapperPtr(), nullptr);
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    EXPECT_EQ(&GetScriptMapper(), mapper);
}
} // namespace
