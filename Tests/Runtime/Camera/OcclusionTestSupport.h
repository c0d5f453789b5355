#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Tests/Runtime/Camera/SceneTestSupport.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <string>
#include <vector>

// Two rooms side by side along x (room 0 from x = 0 to 10, room 1 from 10 to 20, both 4 high
// and 10 deep) with a wall between them and one door in it at z 4-6 (gate 0, user ID 3). Baked
// objects 0 (in room 0), 1 and 2 (in room 1) with user IDs 0, 1 and 2; room 0 sees object 0,
// room 1 objects 1 and 2.
OcclusionDataDescription TwoRoomLevel();

// A box view from min to max whose world-to-clip matrix is the same box, the camera at eye.
CullingParameters BoxViewFrom(const Vector3f& min, const Vector3f& max, const Vector3f& eye);
// The whole level seen from inside room 0.
CullingParameters ViewFromRoom0();

// Scene tests with occlusion data: the scene's record read with data, query word and reference
// lists, as loading does, then awoken.
class OcclusionTestBase : public SceneTestBase
{
protected:
    void LoadScene(const std::vector<uint8_t>& data, const std::vector<int>& objects,
                   const std::vector<int>& portals, uint32_t queryMode = 1);
    static std::vector<uint8_t> StoredScene(const std::vector<uint8_t>& data, uint32_t queryMode,
                                            const std::vector<int>& objects,
                                            const std::vector<int>& portals);
    // An active game object with a portal, open unless said otherwise.
    OcclusionPortal& MakePortal(const std::string& name, bool open = true);
    // The names the culler would list for these parameters, placing the nodes first as the
    // first on-screen camera does.
    std::vector<std::string> CullNames(CullingParameters parameters);
};
