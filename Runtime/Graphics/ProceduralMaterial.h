#pragma once

// Seam of the procedural material (class 185), whose code lands with the procedural materials.
// This device has no procedural texture generator, so there is nothing to regenerate.
class ProceduralMaterial
{
public:
    // Asks every procedural material to regenerate its textures.
    static void ReloadAll();
};
