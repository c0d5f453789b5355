#pragma once

class Mesh;

// Billboard vertices all sit at their object's root, so a billboard mesh's own bounds are flat:
// raises them by half the tallest height and widens them by the largest half width or height.
void ExpandDetailBillboardBounds(Mesh& mesh, float maxHalfWidth, float maxHeight);
