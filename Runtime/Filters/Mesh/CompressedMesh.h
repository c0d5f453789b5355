#pragma once

#include "Runtime/Utilities/PackedBitVector.h"

class Mesh;

// The compressed stored form of a mesh: vertex attributes, indices and bone influences quantised
// into bit-packed vectors (bind poses stay in the mesh's own field). Compress runs when such a
// mesh is written, Decompress when it is read; Decompress checks every count of the record
// against its vectors first and refuses a record that does not fit, changing nothing.
class CompressedMesh
{
public:
    void Compress(Mesh& mesh, int compression);
    // False, with the fault named, for a record whose counts do not fit together.
    bool Decompress(Mesh& mesh, const char** fault) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }
    static const char* GetTypeString() { return "CompressedMesh"; }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;

private:
    bool FindFault(const char** fault) const;
    void CompressSkin(const Mesh& mesh);
    void DecompressSkin(Mesh& mesh, uint32_t vertexCount) const;
};
