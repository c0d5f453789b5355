#pragma once

class Mesh;
namespace ShadeForm
{
class ChannelAssigns;
}

// The immediate mesh draws that renderers, transient draws and the script calls end in. Their
// bodies land with the mesh renderers; until then they draw nothing.
class DrawUtil
{
public:
    // One sub-mesh with the pass that is set up on the device.
    static void DrawMeshRaw(const ShadeForm::ChannelAssigns& channels, Mesh& mesh, int subMesh);
};
