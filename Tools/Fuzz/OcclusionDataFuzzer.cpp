#include "Platform/OcclusionKit/OcclusionData.h"
#include "Platform/OcclusionKit/OcclusionQuery.h"

#include <cstdint>
#include <cstring>
#include <vector>

// One input is the bytes of one level's occlusion data, as the scene's stored record holds them.
// The loader must refuse anything that does not hold without reading past the bytes; what it
// takes must write back the same bytes, and queries from inside each cell and from nowhere must
// answer only object indices below the count, within the list, and a region within its buffer.
namespace
{
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void QueryFrom(OcclusionKit::Query& query, const OcclusionKit::Data& data, const float eye[3],
               uint32_t mode, std::vector<int>& indices)
{
    // A wide box view around the eye.
    float m[16] = {};
    for (int axis = 0; axis < 3; ++axis)
    {
        m[axis * 5] = 1.0F / 50.0F;
        m[12 + axis] = -eye[axis] / 50.0F;
    }
    m[15] = 1.0F;
    OcclusionKit::CameraTransform camera;
    camera.Set(m, eye);
    OcclusionKit::IndexList list(indices.data(), data.GetObjectCount());
    query.QueryCameraVisibility(mode, list, camera);
    Check(list.GetSize() >= 0 && list.GetSize() <= data.GetObjectCount());
    for (int i = 0; i < list.GetSize(); ++i)
        Check(indices[static_cast<size_t>(i)] >= 0 &&
              indices[static_cast<size_t>(i)] < data.GetObjectCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    OcclusionKit::Data* data = OcclusionKit::DataLoader::LoadFromBuffer(bytes, size, nullptr);
    if (data == nullptr)
        return 0;
    Check(data->GetSize() == size && std::memcmp(data->GetBytes(), bytes, size) == 0);
    for (int object = 0; object < data->GetObjectCount(); ++object)
        (void)data->GetObjectUserID(object);

    std::vector<uint8_t> states(data->GetGateStateSize(), 0x55);
    OcclusionKit::GateStateVector gates(states.data(), states.size());
    for (int gate = 0; gate < data->GetGateCount(); ++gate)
        gates.SetState(gate, (data->GetGateUserID(gate) & 1) != 0);
    OcclusionKit::Query query(*data);
    query.SetGateStates(&gates);
    alignas(16) static uint8_t regionBuffer[OcclusionKit::Region::kRegionBufferSize];
    OcclusionKit::Region* region = OcclusionKit::Region::Init(regionBuffer, sizeof(regionBuffer));
    query.SetVisibilityRegionOutput(region);

    std::vector<int> indices(static_cast<size_t>(data->GetObjectCount()) + 1);
    const float nowhere[3] = {-1.0e6F, -1.0e6F, -1.0e6F};
    QueryFrom(query, *data, nowhere, 1, indices);
    const int cells = data->GetCellCount() < 64 ? data->GetCellCount() : 64;
    for (int cell = 0; cell < cells; ++cell)
    {
        const OcclusionKit::Box& box = data->GetCell(cell);
        const float eye[3] = {box.min[0] * 0.5F + box.max[0] * 0.5F,
                              box.min[1] * 0.5F + box.max[1] * 0.5F,
                              box.min[2] * 0.5F + box.max[2] * 0.5F};
        QueryFrom(query, *data, eye, static_cast<uint32_t>(cell & 1), indices);
        const float low[3] = {eye[0] - 1.0F, eye[1] - 1.0F, eye[2] - 1.0F};
        (void)region->IsAABBVisible(low, eye);
    }
    OcclusionKit::DataLoader::FreeData(data);
    return 0;
}
