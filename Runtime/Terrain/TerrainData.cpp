#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

IMPLEMENT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SplatDatabase(this)
    , m_TreeDatabase(this)
    , m_DetailDatabase(this, &m_TreeDatabase)
    , m_Heightmap(this)
{
}

// The users hear of the destruction while every member is intact; the members then go in
// reverse order: heightmap, details, trees, splats.
TerrainData::~TerrainData()
{
    UpdateUsers(kDataDestroyed);
    m_Users.clear();
}

void TerrainData::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.GenerateTextureAtlasThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_SplatDatabase.AwakeFromLoad(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    if ((mode & kDidLoadThreaded) != 0)
    {
        m_DetailDatabase.RefreshPrototypes();
        m_TreeDatabase.RefreshPrototypes();
        UpdateUsers(kFlushImmediately);
        m_Heightmap.AwakeFromLoad();
        m_SplatDatabase.UploadBasemap();
        return;
    }
    // The detail prototypes stay dirty until the detail renderer first needs them.
    m_TreeDatabase.RefreshPrototypes();
    UpdateUsers(kFlushImmediately);
    m_Heightmap.AwakeFromLoad();
    m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::AddUser(Vektu::GameObject* user)
{
    m_Users.insert(PPtr<Vektu::GameObject>(user));
}

void TerrainData::RemoveUser(Vektu::GameObject* user)
{
    m_Users.erase(PPtr<Vektu::GameObject>(user));
}

bool TerrainData::HasUser(Vektu::GameObject* user) const
{
    return m_Users.count(PPtr<Vektu::GameObject>(user)) != 0;
}

void TerrainData::UpdateUsers(ChangedFlags flags)
{
    // A receiver that enables or disables a terrain changes the set: walk a copy. Users are
    // looked up without loading, so a user that is gone is skipped.
    const std::vector<PPtr<Vektu::GameObject>> users(m_Users.begin(), m_Users.end());
    for (const PPtr<Vektu::GameObject>& user : users)
    {
        Vektu::GameObject* gameObject =
            dynamic_cast<Vektu::GameObject*>(Object::IDToPointer(user.GetInstanceID()));
        if (gameObject != nullptr)
            gameObject->SendMessage(kTerrainChanged, static_cast<int>(flags), ClassID(int));
    }
}

void TerrainData::CheckStoredForm()
{
    m_SplatDatabase.ClampResolutions();
    m_TreeDatabase.ValidateTrees();
    std::string problem = m_Heightmap.Validate();
    if (problem.empty())
        problem = m_DetailDatabase.Validate();
    if (problem.empty())
        problem = m_SplatDatabase.Validate();
    if (problem.empty())
        return;
    ErrorStringObjectID(Format("Terrain data '%s' is refused: %s", GetName(), problem.c_str()),
                        GetInstanceID());
    m_SplatDatabase.ClearStoredForm();
    m_TreeDatabase = TreeDatabase(this);
    m_DetailDatabase = DetailDatabase(this, &m_TreeDatabase);
    m_Heightmap.Clear();
}
