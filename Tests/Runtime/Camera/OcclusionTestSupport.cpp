/*
 * Builds a small two-room level and carries it through loading and culling for the occlusion
 * tests. A description written out as occlusion data is wrapped by StoredScene into the byte
 * layout of a scene record, which LoadScene reads into the test scene and awakens. CullNames then
 * runs a whole camera cycle on that scene and returns the names of what stayed visible.
 */
#include "Tests/Runtime/Camera/OcclusionTestSupport.h"

#include "Runtime/Camera/Culler.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

OcclusionDataDescription TwoRoomLevel()
{
    OcclusionDataDescription rooms;
    rooms.cells = {OcclusionBox(0, 0, 0, 10, 4, 10), OcclusionBox(10, 0, 0, 20, 4, 10)};
    // The gate's box reaches 0.1 into the rooms on both sides of the wall at x = 10 and links
    // cells 0 and 1.
    rooms.gates = {OcclusionKit::Gate{OcclusionBox(9.9F, 0, 4, 10.1F, 3, 6), {0, 1}, 3}};
    rooms.objects = {OcclusionKit::Object{0, OcclusionBox(4, 0, 4, 6, 2, 6)},
                     OcclusionKit::Object{1, OcclusionBox(14, 0, 4, 16, 2, 6)},
                     OcclusionKit::Object{2, OcclusionBox(17, 0, 7, 19, 2, 9)}};
    rooms.visibility = {{0}, {1, 2}};
    return rooms;
}

CullingParameters BoxViewFrom(const Vector3f& min, const Vector3f& max, const Vector3f& eye)
{
    CullingParameters parameters = BoxView(min, max);
    const Vector3f centre = (min + max) * 0.5F;
    const Vector3f half = (max - min) * 0.5F;
    Matrix4x4f& m = parameters.worldToClipMatrix;
    m.SetIdentity();
    const float halves[3] = {half.x, half.y, half.z};
    const float centres[3] = {centre.x, centre.y, centre.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Scale and offset take the box to -1..1 on this axis. For x from -1 to 21 the centre is
        // 10 and the half size 11, so 21 gives 21/11 - 10/11 = 1. A box with no thickness on an
        // axis would divide by zero.
        m.Get(axis, axis) = 1.0F / halves[axis];
        m.Get(axis, 3) = -centres[axis] / halves[axis];
    }
    parameters.position = eye;
    parameters.lodPosition = eye;
    parameters.useOcclusionCulling = true;
    return parameters;
}

CullingParameters ViewFromRoom0()
{
    // The box reaches one unit past the level on all sides, so the view bounds cut off none of the
    // baked objects.
    return BoxViewFrom(Vector3f(-1.0F, -1.0F, -1.0F), Vector3f(21.0F, 5.0F, 11.0F),
                       Vector3f(2.0F, 2.0F, 5.0F));
}

std::vector<uint8_t> OcclusionTestBase::StoredScene(const std::vector<uint8_t>& data,
                                                    uint32_t queryMode,
                                                    const std::vector<int>& objects,
                                                    const std::vector<int>& portals)
{
    ByteBuilder bytes;
    bytes.Int32(static_cast<int32_t>(data.size())).Raw(data.data(), data.size());
    // Pads the data to a multiple of four: 10 bytes get 2 more. The outer modulo keeps 12 bytes
    // from getting 4.
    bytes.Zeros((4 - data.size() % 4) % 4).Int32(static_cast<int32_t>(queryMode));
    for (const std::vector<int>* list : {&objects, &portals})
    {
        // A count, then an ID and a zero word per reference, with the objects' list before the
        // portals'.
        bytes.Int32(static_cast<int32_t>(list->size()));
        for (int instanceID : *list)
            bytes.Int32(instanceID).Int32(0);
    }
    return bytes.Bytes();
}

void OcclusionTestBase::LoadScene(const std::vector<uint8_t>& data, const std::vector<int>& objects,
                                  const std::vector<int>& portals, uint32_t queryMode)
{
    const std::vector<uint8_t> stored = StoredScene(data, queryMode, objects, portals);
    dynamic_array<unsigned char> record;
    record.assign(stored.data(), stored.data() + stored.size());
    // A byte count short of the record means that StoredScene and the scene's own layout disagree.
    // Awakening has to follow the read.
    EXPECT_EQ(ReadObject(GetTestScene(), record), record.size());
    GetTestScene().AwakeFromLoad(kDidLoadFromDisk);
}

OcclusionPortal& OcclusionTestBase::MakePortal(const std::string& name, bool open)
{
    OcclusionPortal& portal =
        MakeGameObject(name, "OcclusionPortal").GetComponentT<OcclusionPortal>();
    portal.SetIsOpen(open);
    return portal;
}

std::vector<std::string> OcclusionTestBase::CullNames(CullingParameters parameters)
{
    // Placement happens here, so it must come before the cull, and the render is ended before
    // returning to leave the scene ready for another call.
    GetTestScene().BeginCameraRender();
    Vektu::Culler culler;
    std::vector<IntermediateRenderer*> none;
    std::vector<VisibleNode> visible;
    culler.Cull(parameters, none, visible);
    GetTestScene().EndCameraRender();
    return NamesOf(visible);
}
