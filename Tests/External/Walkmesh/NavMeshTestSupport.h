/*
 * Helpers that turn fixture input into set bytes, load those bytes into a mesh and read back its
 * links and polygon references. WriteFixture and LoadSet report failure through gtest expectations
 * and still return, so the calling test runs on with whatever they produced. LinksOf and PolyAt
 * only query a mesh that is already loaded.
 */
#pragma once

#include "External/Walkmesh/NavMesh.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct NavMeshDeleter
{
    void operator()(wmNavMesh* mesh) const { wmFreeNavMesh(mesh); }
};
typedef std::unique_ptr<wmNavMesh, NavMeshDeleter> NavMeshPtr;

inline NavMeshWriterOutput WriteFixture(const NavMeshTileWriterInput& input)
{
    NavMeshWriterOutput output;
    std::string error;
    EXPECT_TRUE(WriteNavMesh(input, &output, &error)) << error;
    return output;
}

// The mesh of a written set, loaded through init_tiles.
inline NavMeshPtr LoadSet(const std::vector<unsigned char>& set, NavStatus* status = nullptr)
{
    NavMeshPtr mesh(wmAllocNavMesh());
    const NavStatus loaded = mesh->init_tiles(set.data(), int(set.size()));
    // Passing status hands the outcome to the caller and drops the expectation, which suits a set
    // that is meant to be refused.
    if (status != nullptr)
        *status = loaded;
    else
        EXPECT_TRUE(wmStatusSucceed(loaded)) << std::hex << loaded << " " << mesh->getRefusal();
    return mesh;
}

struct LinkView
{
    wmPolyRef ref;
    int edge;
    int side;
    int bmin;
    int bmax;
};

// The polygon's links, front of its list first.
inline std::vector<LinkView> LinksOf(const wmNavMesh& mesh, wmPolyRef ref)
{
    std::vector<LinkView> links;
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (wmStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)))
        return links;
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
    {
        const wmTileLink& link = tile->links[i];
        links.push_back({link.ref, link.edge, link.side, link.bmin, link.bmax});
    }
    return links;
}

// The reference of the ground polygon containing (x, z) in the tile at its location and layer.
inline wmPolyRef PolyAt(const wmNavMesh& mesh, float x, float y, float z, int layer = 0)
{
    const float pos[3] = {x, y, z};
    int tx, ty;
    mesh.calcTileLoc(pos, &tx, &ty);
    const wmMeshTile* tile = mesh.getTileAt(tx, ty, layer);
    if (tile == nullptr)
        return 0;
    // The narrow x and z reach keeps adjoining polygons out, while 0.5 in y accepts ground
    // slightly above or below the given height.
    const float extents[3] = {0.01F, 0.5F, 0.01F};
    float nearest[3];
    return mesh.findNearestPolyInTile(tile, pos, extents, nearest);
}
