#include "Runtime/Filters/MeshFilter.h"

// Left empty until the mesh filter lands.
void MeshFilter::SetSharedMesh(PPtr<Mesh>) {}

PPtr<Mesh> MeshFilter::GetSharedMesh() const
{
    return PPtr<Mesh>();
}
