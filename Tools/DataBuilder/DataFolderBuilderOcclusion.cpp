// The level's occlusion bake: the builder gathers the level's occlusion areas, portals and marked
// mesh renderers in world space, bakes them (OcclusionBake) and stores the data, checked by the
// kit's own loader, in the level's scene with its renderer and portal lists.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/OcclusionBake.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Gathers marks while components are made and bakes them once the level's objects stand.
// TakeOcclusionMark lists the marked renderers, and BakeLevelOcclusion adds the occlusion areas
// and portals from the level's component list, brings everything into world space and writes the
// result to the scene through SetSceneField. The order in which renderers and portals are gathered
// becomes their index in the baked data, so the lists stored in the scene have to keep it. The
// bake needs the component fields set, as it reads centers, sizes and meshes.
const char kOcclusionMarkField[] = "occlusionObject";

// Multiplies the local matrices from the root down, parent on the left. With a parent at x 10
// scaled by 2, a child at local x 3 lands at 10 + 2 * 3 = 16.
Matrix4x4f LocalToWorld(const Transform& transform)
{
    Matrix4x4f local;
    local.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(),
                 transform.GetLocalScale());
    const Transform* parent = transform.GetParent();
    if (parent == nullptr)
        return local;
    Matrix4x4f world = LocalToWorld(*parent);
    world *= local;
    return world;
}

// The component must already be linked to a game object that has a Transform.
Matrix4x4f LocalToWorld(const Vektu::Component& component)
{
    return LocalToWorld(component.GetGameObject()->GetComponentT<Transform>());
}

// False for a box with a corner that is not finite.
bool WorldBox(const AABB& local, const Matrix4x4f& matrix, OcclusionKit::Box* box)
{
    AABB world;
    TransformAABB(local, matrix, world);
    const Vector3f min = world.GetMin();
    const Vector3f max = world.GetMax();
    *box = OcclusionBox(min.x, min.y, min.z, max.x, max.y, max.z);
    // The box is filled in either way, so a caller can report the error and go on; its error count
    // then prevents the bake.
    return IsFinite(min) && IsFinite(max);
}

// A list that names the objects 0 to count - 1 by index, for SetSceneField.
FieldValue ReferencesByIndex(size_t count)
{
    std::vector<FieldValue> references;
    for (size_t i = 0; i < count; ++i)
        references.push_back(FieldValue::Reference(std::to_string(i)));
    return FieldValue::List(std::move(references));
}

// For error messages: the name of the game object, in quotes, since components are known to the
// reader by their owner.
std::string NameOf(const Object& component)
{
    return std::string("\"") +
           static_cast<const Vektu::Component&>(component).GetGameObject()->GetName() + "\"";
}

// The mesh's triangles in world space, three corners each.
std::vector<Vector3f> WorldTriangles(const Mesh& mesh, const Matrix4x4f& matrix)
{
    std::vector<Vector3f> vertices(mesh.GetVertexCount());
    // An empty vector may have no storage to hand over.
    if (!vertices.empty())
        mesh.ExtractVertexArray(vertices.data());
    dynamic_array<uint32_t> indices;
    mesh.GetTriangles(indices);
    std::vector<Vector3f> triangles;
    triangles.reserve(indices.size());
    for (uint32_t index : indices)
        if (index < vertices.size())
            triangles.push_back(matrix.MultiplyPoint3(vertices[index]));
    // Rounds down to whole triangles: 7 corners give 7 / 3 * 3 = 6.
    triangles.resize(triangles.size() / 3 * 3);
    return triangles;
}
} // namespace

// Returns the fields without the mark, which is a word for the builder and no field of the
// renderer. A mark of "0" is valid and lists nothing, but on another kind of component it is an
// error just like "1".
std::vector<FieldAssignment>
DataFolderBuilder::TakeOcclusionMark(Object& component, const ComponentDescription& description)
{
    std::vector<FieldAssignment> stored;
    for (const FieldAssignment& field : description.fields)
    {
        if (field.path != kOcclusionMarkField)
        {
            stored.push_back(field);
            continue;
        }
        if (field.value.kind != FieldValue::kWord ||
            (field.value.text != "0" && field.value.text != "1"))
            // Appended, not added (+): see GetPPtrTypeString.
            Error(field.line, std::string(kOcclusionMarkField).append(" is 0 or 1"));
        else if (component.GetClassID() != ClassID(MeshRenderer))
            Error(field.line, "only a mesh renderer can be an occlusion object");
        else if (field.value.text == "1")
            m_LevelOcclusionObjects.emplace_back(&component, field.line);
    }
    return stored;
}

// MakePrefabs calls this because prefabs have no scene to hold the data. Clearing the list keeps
// the marks from being reported twice.
void DataFolderBuilder::RefuseOcclusionMarks()
{
    for (const auto& [renderer, line] : m_LevelOcclusionObjects)
        Error(line, "occlusion objects belong to a level with a scene to bake into");
    m_LevelOcclusionObjects.clear();
}

// Does nothing for a level without marked renderers, even if it has occlusion areas or portals.
// Errors are gathered over areas, portals and objects before the function gives up, and the scene
// is written only after the baked data has passed the loader.
void DataFolderBuilder::BakeLevelOcclusion(Object& scene)
{
    if (m_LevelOcclusionObjects.empty())
        return;
    const size_t errorsBefore = m_Errors->size();
    OcclusionBakeInput input;
    std::vector<std::pair<Object*, int>> portals;
    for (const auto& [component, line] : m_LevelComponents)
    {
        OcclusionKit::Box box;
        if (const OcclusionArea* area = dynamic_pptr_cast<OcclusionArea>(component))
        {
            if (!WorldBox(AABB(area->GetCenter(), area->GetSize() * 0.5F), LocalToWorld(*area),
                          &box))
                Error(line, "the occlusion area of " + NameOf(*area) + " is not a finite box");
            // AABB takes a center and half a size, hence the factor 0.5 above. The box goes in
            // even when it is not finite, as the error already rules out the bake.
            input.volumes.push_back({box, area->GetIsViewVolume(), area->GetIsTargetVolume(),
                                     area->GetTargetResolution()});
        }
        else if (const OcclusionPortal* portal = dynamic_pptr_cast<OcclusionPortal>(component))
        {
            if (!WorldBox(AABB(portal->GetCenter(), portal->GetSize() * 0.5F),
                          LocalToWorld(*portal), &box))
                Error(line, "the occlusion portal of " + NameOf(*portal) + " is not a finite box");
            // The box and its component are added together, so one index serves both lists: the
            // check below and the gates of the result rely on it.
            input.portals.push_back(box);
            portals.emplace_back(component, line);
        }
    }
    if (std::none_of(input.volumes.begin(), input.volumes.end(),
                     [](const OcclusionBakeInput::Volume& volume) { return volume.view; }))
        Error(m_LevelOcclusionObjects.front().second,
              "occlusion objects need an occlusion area that is a view volume");
    for (size_t portal = 0; portal < portals.size(); ++portal)
    {
        // A portal joins two view volumes, so the cells it touches must number exactly two. One
        // that lies inside a single volume, or reaches a third, is refused.
        const size_t touched = OcclusionBake::TouchedCells(input, input.portals[portal]).size();
        if (touched != 2)
            Error(portals[portal].second,
                  "the occlusion portal of " + NameOf(*portals[portal].first) +
                      " must touch two view volumes, not " + std::to_string(touched));
    }

    // Runs parallel to input.objects. A renderer without a mesh is left out of both, so that the
    // indices still agree.
    std::vector<const Object*> objects;
    for (const auto& [component, line] : m_LevelOcclusionObjects)
    {
        const MeshRenderer& renderer = static_cast<const MeshRenderer&>(*component);
        const MeshFilter* filter = renderer.GetGameObject()->QueryComponentT<MeshFilter>();
        const Mesh* mesh =
            filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (mesh == nullptr)
        {
            Error(line, "the occlusion object " + NameOf(renderer) + " has no mesh");
            continue;
        }
        const Matrix4x4f matrix = LocalToWorld(renderer);
        OcclusionBakeInput::Object object;
        if (!WorldBox(mesh->GetBounds(), matrix, &object.bounds))
            Error(line,
                  "the occlusion object " + NameOf(renderer) + " has bounds that are not finite");
        object.triangles = WorldTriangles(*mesh, matrix);
        input.objects.push_back(std::move(object));
        objects.push_back(&renderer);
    }
    if (m_Errors->size() != errorsBefore)
        return;

    const OcclusionBakeResult baked = OcclusionBake::Bake(input);
    const std::vector<uint8_t> bytes = WriteOcclusionData(baked.data);
    std::string reason;
    // Loads the bytes back as a test. The loaded data is not used further and goes to FreeData
    // when the function returns.
    std::unique_ptr<OcclusionKit::Data, void (*)(OcclusionKit::Data*)> loaded(
        OcclusionKit::DataLoader::LoadFromBuffer(bytes.data(), bytes.size(), &reason),
        OcclusionKit::DataLoader::FreeData);
    if (loaded == nullptr)
    {
        Error(m_LevelOcclusionObjects.front().second,
              "the baked occlusion data does not load: " + reason);
        return;
    }

    std::vector<FieldValue> byteValues;
    byteValues.reserve(bytes.size());
    // Each byte becomes a decimal word, 255 for instance the word "255", because the field is set
    // through the same values as a described one.
    for (uint8_t byte : bytes)
        byteValues.push_back(FieldValue::Word(std::to_string(byte)));
    std::vector<const Object*> gates;
    // The result names its gates by index into the portals gathered above; here they are turned
    // back into components, in the order the baked data has them.
    for (int portal : baked.gatePortals)
        gates.push_back(portals[static_cast<size_t>(portal)].first);
    const int line = m_LevelOcclusionObjects.front().second;
    SetSceneField(scene, "m_PVSData", FieldValue::List(std::move(byteValues)), {}, line);
    // Stored in the order of the bake input, since the baked data knows the objects by that
    // position alone.
    SetSceneField(scene, "m_PVSObjectsArray", ReferencesByIndex(objects.size()), objects, line);
    SetSceneField(scene, "m_PVSPortalsArray", ReferencesByIndex(gates.size()), gates, line);
}

// Sets a scene field whose references are positions in named rather than names of game objects.
// The texts come from ReferencesByIndex with the size of the same list, so "2" becomes named[2]
// and no index passes the end. The byte list holds no references and goes with an empty list.
void DataFolderBuilder::SetSceneField(Object& scene, const char* field, const FieldValue& value,
                                      const std::vector<const Object*>& named, int line)
{
    // Holds named by reference, which is enough because the resolver is used only within this
    // call.
    const StoredFieldEditor::ReferenceResolver byIndex =
        [&named](const std::string& name, const StoredFieldEditor::ReferredType&, std::string*)
    { return named[std::stoul(name)]; };
    std::string error;
    if (!StoredFieldEditor::SetField(scene, field, value, &error, byIndex))
        Error(line, error);
}
