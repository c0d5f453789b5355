// The level's navigation bake: the builder gathers the ground and obstacles of the level's box
// colliders and the explicit polygons of its navigation settings, bakes them (NavMeshBake) and
// stores the mesh, checked by the library, as an asset of the level's shared assets file (the
// bundle's for a level bundle) that the level's settings name.
#include "External/Walkmesh/NavMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/NavMeshBake.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Collects navigation words while components are made, then turns them into a baked mesh once the
// level is complete. TakeNavigationWords removes the words from the component's fields and records
// them by collider or link; BakeLevelNavigation joins these records with the polygons and sizes of
// the navigation settings. The bake reads sizes, centers and link ends from the components
// themselves, so it needs their pending fields set first. The records last until BeginGameObjects
// or ForgetNavigationWords clears them.
const char kAreaWord[] = "navigationArea";
const char kObstacleWord[] = "navigationObstacle";
const char kLinkTypeWord[] = "navigationLinkType";
const int kDefaultLinkArea = 2;
const float kTurnTolerance = 1e-4F;

// Accepts a whole decimal word within low and high, both included. "12x" fails because parsing
// stops at the x, and a number too large for long is clamped by strtol and then fails the range.
// The result is untouched on failure.
bool ParseInt(const FieldValue& value, int low, int high, int* result)
{
    if (value.kind != FieldValue::kWord || value.text.empty())
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(value.text.c_str(), &end, 10);
    if (*end != '\0' || parsed < low || parsed > high)
        return false;
    *result = int(parsed);
    return true;
}

// Wants exactly one number. On failure the result keeps its value, so a setting stays at its
// default.
bool ParseFloat(const FieldValue& value, float* result)
{
    std::vector<double> numbers;
    if (!value.CollectNumbers(&numbers) || numbers.size() != 1)
        return false;
    *result = float(numbers[0]);
    return true;
}

// Finds the link's record or adds one with area 2 and link type 0. The reference holds only until
// the next record is added, because the vector may move its elements; callers use it at once.
template <class Link>
Link& NavigationLinkOf(std::vector<Link>& links, Object& component, int line)
{
    for (Link& known : links)
        if (known.link == &component)
            return known;
    links.push_back({&component, kDefaultLinkArea, 0, line});
    return links.back();
}

struct MeshDeleter
{
    void operator()(wmNavMesh* mesh) const { wmFreeNavMesh(mesh); }
};
} // namespace

// Returns the fields that are to be stored in the component, without the navigation words, which
// are no fields of it. A word that is refused is reported and dropped too, so it does not cause a
// second error when the fields are set.
std::vector<FieldAssignment>
DataFolderBuilder::TakeNavigationWords(Object& component, std::vector<FieldAssignment> fields)
{
    std::vector<FieldAssignment> stored;
    for (const FieldAssignment& field : fields)
    {
        const bool area = field.path == kAreaWord, obstacle = field.path == kObstacleWord,
                   linkType = field.path == kLinkTypeWord;
        if (!area && !obstacle && !linkType)
        {
            stored.push_back(field);
            continue;
        }
        const bool isLink = component.GetClassID() == ClassID(OffMeshLink);
        if (component.GetClassID() != ClassID(BoxCollider) && !isLink)
        {
            Error(field.line, "only a box collider or an off-mesh link takes " + field.path);
            continue;
        }
        // An off-mesh link takes an area and a link type, a box collider an area and an obstacle
        // mark.
        if (isLink ? obstacle : linkType)
        {
            Error(field.line, field.path + " is not a word of this component");
            continue;
        }
        int value = 0;
        // The upper limit depends on the word: the last area, 1 for the obstacle mark, or 65535,
        // the largest link type that fits the unsigned short of the bake input.
        const int high = area ? kNavMeshAreaCount - 1 : obstacle ? 1 : 0xFFFF;
        if (!ParseInt(field.value, 0, high, &value))
        {
            Error(field.line, area       ? std::string(kAreaWord).append(" is a layer from 0 to 31")
                              : obstacle ? std::string(kObstacleWord).append(" is 0 or 1")
                                         : std::string(kLinkTypeWord).append(" is 0 to 65535"));
            continue;
        }
        if (isLink)
        {
            NavigationLink& link = NavigationLinkOf(m_LevelNavigationLinks, component, field.line);
            (area ? link.area : link.linkType) = value;
            continue;
        }
        // A collider can come by more than once, first with the prefab's words and then with those
        // of a copy. Reusing its record lets the later word replace the earlier one and keeps the
        // box from being baked twice.
        NavigationBox* box = nullptr;
        for (NavigationBox& known : m_LevelNavigationBoxes)
            if (known.collider == &component)
                box = &known;
        if (box == nullptr)
        {
            // An area of -1 means that the box is no ground. A box with only the obstacle word
            // keeps it.
            m_LevelNavigationBoxes.push_back({&component, -1, false, field.line});
            box = &m_LevelNavigationBoxes.back();
        }
        if (area)
            box->area = value;
        else
            box->obstacle = value == 1;
    }
    return stored;
}

// For words noted while prefabs are made, which belong to no level. The copies note their own.
void DataFolderBuilder::ForgetNavigationWords()
{
    m_LevelNavigationBoxes.clear();
    m_LevelNavigationLinks.clear();
}

// An off-mesh link counts even without words, since the bake includes it with the default area and
// type.
bool DataFolderBuilder::HasLevelNavigation() const
{
    if (!m_LevelNavigationBoxes.empty() || !m_LevelNavigationLinks.empty())
        return true;
    return std::any_of(m_LevelComponents.begin(), m_LevelComponents.end(),
                       [](const auto& entry)
                       { return entry.first->GetClassID() == ClassID(OffMeshLink); });
}

// Returns the level's managers with the bake's own settings taken out of NavMeshSettings, on
// failure as well as on success, so the caller can go on storing them. With null settings, or
// after an error in the polygons, boxes or links, nothing is baked.
std::vector<ManagerDescription>
DataFolderBuilder::BakeLevelNavigation(StoredFile& shared, const std::string& name,
                                       const std::vector<ManagerDescription>& levelManagers,
                                       int line, Object* settings)
{
    NavMeshBakeInput input;
    std::vector<ManagerDescription> managers;
    const FieldAssignment* polygons = nullptr;
    const FieldAssignment* polygonAreas = nullptr;
    int settingsLine = line;
    for (const ManagerDescription& manager : levelManagers)
    {
        if (manager.className != "NavMeshSettings")
        {
            managers.push_back(manager);
            continue;
        }
        settingsLine = manager.line;
        // Carries on the settings that the bake does not use itself; the others are read into the
        // input and go no further.
        ManagerDescription rest{manager.className, {}, manager.line};
        for (const FieldAssignment& field : manager.fields)
        {
            float* number = field.path == "walkableHeight"   ? &input.walkableHeight
                            : field.path == "walkableRadius" ? &input.walkableRadius
                            : field.path == "walkableClimb"  ? &input.walkableClimb
                            : field.path == "tileSize"       ? &input.tileSize
                                                             : nullptr;
            if (number != nullptr)
            {
                if (!ParseFloat(field.value, number))
                    Error(field.line, field.path + " is a number");
            }
            else if (field.path == "polygons")
                polygons = &field;
            else if (field.path == "polygonAreas")
                polygonAreas = &field;
            else
                rest.fields.push_back(field);
        }
        managers.push_back(rest);
    }

    // Compared again just before the bake, so that faults in polygons, boxes and links are
    // reported together instead of one at a time.
    const size_t errorsBefore = m_Errors->size();
    if (polygons != nullptr)
    {
        for (const FieldValue& element : polygons->value.items)
        {
            std::vector<double> numbers;
            NavMeshBakeInput::Face face;
            if (!element.CollectNumbers(&numbers) || numbers.size() % 3 != 0)
                Error(polygons->line, "a navigation polygon is a list of x y z corners");
            // Takes whole corners only. Seven numbers give the corners at 0 and 3, and the last
            // number is left out, so a bad count is never read past its end.
            for (size_t i = 0; i + 2 < numbers.size(); i += 3)
                face.corners.emplace_back(float(numbers[i]), float(numbers[i + 1]),
                                          float(numbers[i + 2]));
            const std::string problem = NavMeshBake::CheckFace(face.corners);
            if (!problem.empty())
                Error(polygons->line, problem);
            // A faulty polygon is added as well, which keeps the indices in step with polygonAreas
            // and avoids a misleading error about counts.
            input.ground.push_back(face);
        }
    }
    if (polygonAreas != nullptr)
    {
        if (polygons == nullptr || polygonAreas->value.items.size() != input.ground.size())
            Error(polygonAreas->line, "polygons and polygonAreas have different counts");
        // Bounded by both lists, because a difference in their counts has been reported but has
        // not ended the function.
        for (size_t i = 0; i < polygonAreas->value.items.size() && i < input.ground.size(); ++i)
            if (!ParseInt(polygonAreas->value.items[i], 0, kNavMeshAreaCount - 1,
                          &input.ground[i].area))
                Error(polygonAreas->line, "a navigation layer is 0 to 31");
    }

    for (const NavigationBox& box : m_LevelNavigationBoxes)
    {
        const BoxCollider& collider = static_cast<const BoxCollider&>(*box.collider);
        Transform& transform = collider.GetGameObject()->GetComponentT<Transform>();
        const Quaternionf rotation = transform.GetRotation();
        // A turn about y alone leaves x and z of the quaternion at 0. The tolerance of 0.0001 on
        // these half-angle sines allows a tilt of about 0.01 degrees for rounding.
        if (std::fabs(rotation.x) > kTurnTolerance || std::fabs(rotation.z) > kTurnTolerance)
        {
            Error(box.line, "a navigation box turns about y only");
            continue;
        }
        const Vector3f c = collider.GetCenter(), h = collider.GetSize() * 0.5F;
        std::vector<Vector3f> top, bottom;
        // The signs go round the rectangle rather than across it, so the corners form an outline.
        // A box of size 4, 1, 2 centered on 0 has the half size 2, 0.5, 1 and the top corners (-2,
        // 0.5, -1), (2, 0.5, -1), (2, 0.5, 1) and (-2, 0.5, 1).
        for (const auto& [sx, sz] :
             {std::pair{-1.0F, -1.0F}, {1.0F, -1.0F}, {1.0F, 1.0F}, {-1.0F, 1.0F}})
        {
            top.push_back(transform.TransformPoint(c + Vector3f(sx * h.x, h.y, sz * h.z)));
            bottom.push_back(transform.TransformPoint(c + Vector3f(sx * h.x, -h.y, sz * h.z)));
        }
        // Ground is the top face alone. The same box may also be an obstacle.
        if (box.area >= 0)
            input.ground.push_back({top, box.area});
        // One corner gives the height of a whole face, as the box is not tilted. Min and max are
        // needed because a negative scale can put the top face below the bottom one.
        if (box.obstacle)
            input.obstacles.push_back(
                {bottom, std::min(bottom[0].y, top[0].y), std::max(bottom[0].y, top[0].y)});
    }
    // Every off-mesh link of the level, with words or without.
    for (const auto& [component, line] : m_LevelComponents)
        if (component->GetClassID() == ClassID(OffMeshLink))
            NavigationLinkOf(m_LevelNavigationLinks, *component, line);
    std::vector<OffMeshLink*> links;
    // links grows in step with the connections of the input, and a link that is refused enters
    // neither. The references the bake returns are matched to links by this index.
    for (const NavigationLink& word : m_LevelNavigationLinks)
    {
        OffMeshLink& link = static_cast<OffMeshLink&>(*word.link);
        const Transform* start = link.GetStart();
        const Transform* end = link.GetEnd();
        if (start == nullptr || end == nullptr)
        {
            Error(word.line, "an off-mesh link needs both m_Start and m_End");
            continue;
        }
        NavMeshOffMeshInput connection;
        const Vector3f from = start->GetPosition(), to = end->GetPosition();
        connection.start = {from.x, from.y, from.z};
        connection.end = {to.x, to.y, to.z};
        // Uses the radius read from the settings above, so the managers have to be gone through
        // before the links.
        connection.radius = input.walkableRadius;
        connection.bidirectional = link.GetBiDirectional();
        connection.area = (unsigned char)word.area;
        // One bit for each area: area 2 gives the flag 4. Areas end at 31, which keeps the shift
        // within 32 bits.
        connection.flags = 1u << word.area;
        connection.linkType = (unsigned short)word.linkType;
        input.offMeshConnections.push_back(connection);
        links.push_back(&link);
    }
    if (m_Errors->size() != errorsBefore || settings == nullptr)
        return managers;

    NavMeshWriterOutput written;
    bool hasGround = false;
    std::string error;
    if (!NavMeshBake::Bake(input, &written, &hasGround, &error))
    {
        Error(settingsLine, "the navigation of level " + name + " cannot be baked: " + error);
        return managers;
    }
    // Without ground there is nothing to store. This is no error, and the settings name no mesh.
    if (!hasGround)
        return managers;
    // A trial load of the baked bytes before any asset is made, so refused data leaves nothing in
    // the shared file. The loaded mesh serves only this test and is freed on return.
    std::unique_ptr<wmNavMesh, MeshDeleter> check(wmAllocNavMesh());
    if (check == nullptr ||
        wmStatusFailed(check->init_tiles(written.set.data(), int(written.set.size()))))
    {
        Error(settingsLine, "the baked navigation of level " + name +
                                " does not load: " + (check ? check->getRefusal() : ""));
        return managers;
    }
    NavMesh* mesh = static_cast<NavMesh*>(MakeNext(shared, ClassID(NavMesh)));
    mesh->SetName((name + " NavMesh").c_str());
    mesh->SetMeshData(written.set.data(), written.set.size());
    static_cast<NavMeshSettings*>(settings)->SetNavMesh(PPtr<NavMesh>(mesh));
    // Tells each link which polygon of the baked mesh stands for it, by the common index.
    for (size_t i = 0; i < links.size() && i < written.offMeshRefs.size(); ++i)
        links[i]->SetPolyRef(written.offMeshRefs[i]);
    return managers;
}
