#pragma once

// Seam of the navigation: the per-frame crowd update of every navigation agent. It lands with the
// navigation; until then there is no manager, GetNavMeshManagerPtr answers null and Update is
// never reached.
class NavMeshManager
{
public:
    void Update();
};

// Null while no navigation manager exists.
NavMeshManager* GetNavMeshManagerPtr();
