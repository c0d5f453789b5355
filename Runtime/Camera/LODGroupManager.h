#pragma once

// The level-of-detail group manager of the cameras: the distance factor and the highest level
// dropped for every group. It lands with the cameras; until then there is none,
// GetLODGroupManagerPtr answers null and the members below do nothing.
class LODGroupManager
{
public:
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
};

// Null while no level-of-detail group manager exists.
LODGroupManager* GetLODGroupManagerPtr();
