#include "Runtime/Filters/MeshFilter.h"

// Left empty until the mesh filter lands.
void MeshFilter::SetSharedMesh(PPtr<Mesh>) {}
