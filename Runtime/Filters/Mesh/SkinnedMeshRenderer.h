#pragma once

// Seam of the skinned mesh renderers. They land with the meshes and renderers; until then no
// skinned mesh exists and the skinning pass has nothing to skin.
class SkinnedMeshRenderer
{
public:
    // Skins every skinned mesh that needs it: update type 1 is the per-frame pass, 0 the cloth
    // update's.
    static void UpdateAllSkinnedMeshes(int updateType);
    // Hands the vertices the clothing step simulated to the skinned meshes of skinned cloth.
    static void UploadSkinnedClothes();
};
