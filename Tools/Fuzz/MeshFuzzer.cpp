#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// One input is the bytes of one serialized file. Every mesh of a file that opens is read through
// the mesh's own read transfer, as from a downloaded bundle, then awoken and used the way
// renderers and scripts use a mesh: its triangles, bounds, sub-mesh ranges, skin caches and a
// write of its stored form (which compresses a compressed mesh again). A record the mesh cannot
// use must be refused at load: nothing after it may read or write outside the mesh's buffers.
// The mesh code is built here, instrumented; the rest of the engine comes from the player's
// build as one shared library.

namespace
{
const size_t kBlockSize = 512;

void Exercise(Mesh& mesh)
{
    mesh.AwakeFromLoad(kDidLoadFromDisk);
    dynamic_array<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        mesh.GetStrips(triangles, subMesh);
        mesh.UpdateSubMeshVertexRange(subMesh);
    }
    mesh.RecalculateBounds();
    mesh.GetCachedBonesBounds();
    mesh.GetSkinInfluence(1);
    mesh.GetSkinInfluence(2);
    mesh.GetMaxBoneIndex();
    uint32_t missing = 0;
    VertexBufferData vertices;
    mesh.GetVertexBufferData(vertices, kShaderChannelsAll, missing);
    dynamic_array<unsigned char> stored;
    MemoryCacheWriter target(stored);
    StreamedBinaryWrite<false> write;
    write.Init(kTransferFileForm, kBuildNoTargetPlatform);
    write.GetCachedWriter().InitWrite(target);
    mesh.VirtualRedirectTransfer(write);
    write.GetCachedWriter().CompleteWriting();
}

void ReadMeshes(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID != ClassID(Mesh))
            continue;
        Mesh* mesh = ReadStoredObject<Mesh>(source, entry);
        Exercise(*mesh);
        DestroySingleObject(mesh);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;

    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
        ReadMeshes(source, metadata);
    return 0;
}
