/*
 * Turns one well-formed navigation mesh set into many damaged copies, each paired with the status
 * that loading it is expected to give. LayoutsOf first works out where the tiles and their arrays
 * lie in the set's bytes. The functions that add variants turn those positions into patches or
 * cuts, and VariantList applies each one to a fresh copy. The offsets repeat the writer's byte
 * layout by hand, so a change to that layout must be made here too.
 */
#include "Tools/NavMeshTileWriter/NavMeshHostileVariants.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
const NavStatus kRefusedParam = kStatusFailure | kStatusInvalidParam;
// The set is one header and then, for each tile, an entry followed by its blob. The first blob
// therefore lies behind the header and one entry.
const size_t kFirstTileOffset = sizeof(NavMeshSetHeader) + sizeof(NavMeshTileEntry);

// Where a tile blob and its arrays lie inside the set.
struct TileLayout
{
    // Offsets count from the start of the set, not of the tile, so they can be passed to Patch as
    // they are.
    size_t offset;
    wmTileHeader header;
    size_t verts, polys, detailMeshes, detailTris, tree, offMeshCons;
};

// Walks the blobs in set order and adds up array sizes from each tile's own header, so the counts
// there must be the undamaged ones. Each blob must hold at least a whole header.
std::vector<TileLayout> LayoutsOf(const NavMeshWriterOutput& mesh)
{
    std::vector<TileLayout> layouts;
    size_t offset = kFirstTileOffset;
    for (const NavMeshTileBlob& tile : mesh.tiles)
    {
        TileLayout layout;
        layout.offset = offset;
        std::memcpy(&layout.header, tile.bytes.data(), sizeof(wmTileHeader));
        const wmTileHeader& h = layout.header;
        layout.verts = offset + sizeof(wmTileHeader);
        // A vertex takes 12 bytes, so 9 vertices put the polygons 108 bytes after the first
        // vertex.
        layout.polys = layout.verts + size_t(h.vertCount) * 12;
        // The links lie between the polygons and the detail meshes. They get no offset of their
        // own, but their space must be counted or the later arrays would be misplaced.
        layout.detailMeshes = layout.polys + size_t(h.polyCount) * sizeof(wmPoly) +
                              size_t(h.maxLinkCount) * sizeof(wmTileLink);
        layout.detailTris = layout.detailMeshes +
                            size_t(h.detailMeshCount) * sizeof(wmDetailSubMesh) +
                            size_t(h.detailVertCount) * 12;
        layout.tree = layout.detailTris + size_t(h.detailTriCount) * 8;
        layout.offMeshCons = layout.tree + size_t(h.bvNodeCount) * sizeof(wmBVTreeNode);
        layouts.push_back(layout);
        // Steps over this blob and the entry of the next tile, to land on the next blob.
        offset += tile.bytes.size() + sizeof(NavMeshTileEntry);
    }
    return layouts;
}

// Writes exactly sizeof(T) bytes, so the value must have the type of the field it replaces. There
// is no bounds check: offset + sizeof(T) must stay within the set. memcpy also works where the
// offset is not aligned for T.
template <class T>
void Patch(std::vector<unsigned char>* set, size_t offset, T value)
{
    std::memcpy(set->data() + offset, &value, sizeof(T));
}

class VariantList
{
public:
    // Keeps a reference, so the mesh must outlive the list.
    explicit VariantList(const NavMeshWriterOutput& mesh)
        : m_Mesh(mesh)
    {
    }

    // Patches a new copy of the intact set, so damage from one variant does not carry over to
    // another and the expected status belongs to this patch alone.
    void AddPatched(const std::string& name,
                    const std::function<void(std::vector<unsigned char>*)>& patch,
                    NavStatus expected)
    {
        std::vector<unsigned char> set = m_Mesh.set;
        patch(&set);
        m_Variants.push_back({name, set, expected});
    }

    // T is deduced from the value, which is why callers cast for narrow fields: a plain 7 would
    // write four bytes and spill over a one-byte count into what follows it.
    template <class T>
    void Add(const std::string& name, size_t offset, T value, NavStatus expected = kRefusedParam)
    {
        AddPatched(
            name, [&](std::vector<unsigned char>* set) { Patch(set, offset, value); }, expected);
    }

    // A size at or past the full length is dropped, since it would give the intact set with a
    // failure expected.
    void AddTruncated(size_t size)
    {
        if (size >= m_Mesh.set.size())
            return;
        std::vector<unsigned char> set(m_Mesh.set.begin(), m_Mesh.set.begin() + ptrdiff_t(size));
        m_Variants.push_back({"truncated to " + std::to_string(size), set, kRefusedParam});
    }

    std::vector<NavMeshHostileVariant> Take() { return m_Variants; }

private:
    const NavMeshWriterOutput& m_Mesh;
    std::vector<NavMeshHostileVariant> m_Variants;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Needs at least one tile, because it patches the first entry. The conditions below leave out
// patches that would not damage a small set.
void AddSetVariants(const NavMeshWriterOutput& mesh, VariantList* list)
{
    const int tileCount = int(mesh.tiles.size());
    list->Add("set magic", offsetof(NavMeshSetHeader, magic), 0x4D534555,
              kStatusFailure | kStatusWrongMagic);
    list->Add("set version", offsetof(NavMeshSetHeader, version), 2,
              kStatusFailure | kStatusWrongVersion);
    list->Add("tile count -1", offsetof(NavMeshSetHeader, numTiles), -1);
    list->Add("tile count beyond the entries", offsetof(NavMeshSetHeader, numTiles),
              tileCount + 1000);
    list->Add("origin NaN", offsetof(NavMeshSetHeader, params.orig), kNaN);
    list->Add("tile width 0", offsetof(NavMeshSetHeader, params.tileWidth), 0.0F);
    list->Add("tile height -1", offsetof(NavMeshSetHeader, params.tileHeight), -1.0F);
    list->Add("under 10 salt bits", offsetof(NavMeshSetHeader, params.maxTiles), 1 << 24);
    list->Add("maximum polygons 0", offsetof(NavMeshSetHeader, params.maxPolys), 0);
    list->Add("too many polygons for the polygon bits", offsetof(NavMeshSetHeader, params.maxPolys),
              1);
    // A single tile still fits a maximum of 1, so the patch is wrong only for two tiles or more.
    if (tileCount >= 2)
        list->Add("tile count beyond the tile bits", offsetof(NavMeshSetHeader, params.maxTiles),
                  1);

    const size_t entry = sizeof(NavMeshSetHeader);
    list->Add("entry size -1", entry + offsetof(NavMeshTileEntry, dataSize), -1);
    // The length of the whole set cannot fit in the bytes left after the set header and the entry.
    list->Add("entry size past the end", entry + offsetof(NavMeshTileEntry, dataSize),
              int(mesh.set.size()));
    // With more than one polygon per tile the lowest bit of a reference belongs to the polygon
    // index, so the value 1 carries a salt of 0.
    if (mesh.params.maxPolys > 1)
        list->Add("entry salt 0", entry + offsetof(NavMeshTileEntry, tileRef), wmTileRef(1));
    // Indices run from 0, so tileCount is the first one past the tiles present. With 3 tiles and
    // room for 4, index 3 can be encoded but names no tile of the set.
    if (tileCount < mesh.params.maxTiles)
        list->Add("entry tile index beyond the count", entry + offsetof(NavMeshTileEntry, tileRef),
                  NavMeshWriterPolyRef(mesh.params, unsigned(tileCount), 0));
    if (tileCount < 2)
        return;
    // The second entry starts right after the first blob, and its tile header right after that
    // entry.
    const size_t second = kFirstTileOffset + mesh.tiles[0].bytes.size();
    list->Add("slot named twice", second + offsetof(NavMeshTileEntry, tileRef), mesh.tiles[0].ref);
    const size_t header = second + sizeof(NavMeshTileEntry);
    // A location is x, y and layer together, so the three are patched in one variant; changing one
    // alone might leave the location unique. A plain failure is expected here, without the invalid
    // parameter bit.
    list->AddPatched(
        "duplicate location",
        [&](std::vector<unsigned char>* set)
        {
            Patch(set, header + offsetof(wmTileHeader, x), mesh.tiles[0].x);
            Patch(set, header + offsetof(wmTileHeader, y), mesh.tiles[0].y);
            Patch(set, header + offsetof(wmTileHeader, layer), mesh.tiles[0].layer);
        },
        kStatusFailure);
}

// Cuts the set every 4 bytes from empty up to the end of the first tile's header, then at the
// array starts and one byte short of the end. An empty array starts where the next one does, so
// the same size can appear twice.
void AddTruncations(const NavMeshWriterOutput& mesh, const TileLayout& first, VariantList* list)
{
    for (size_t size = 0; size <= first.offset + sizeof(wmTileHeader); size += 4)
        list->AddTruncated(size);
    for (size_t size : {first.polys, first.detailMeshes, first.detailTris, first.tree,
                        first.offMeshCons, mesh.set.size() - 1})
        list->AddTruncated(size);
}

void AddHeaderVariants(const TileLayout& tile, VariantList* list)
{
    const size_t at = tile.offset;
    const wmTileHeader& h = tile.header;
    list->Add("tile magic", at + offsetof(wmTileHeader, magic), 0x444E4157,
              kStatusFailure | kStatusWrongMagic);
    list->Add("tile version", at + offsetof(wmTileHeader, version), 12,
              kStatusFailure | kStatusWrongVersion);
    // Pairs each count's offset with its present value, so the loop below can go one above and one
    // below it. The fields must be as wide as an int.
    const struct
    {
        const char* name;
        size_t field;
        int value;
    } counts[] = {
        {"polygon count", offsetof(wmTileHeader, polyCount), h.polyCount},
        {"vertex count", offsetof(wmTileHeader, vertCount), h.vertCount},
        {"link capacity", offsetof(wmTileHeader, maxLinkCount), h.maxLinkCount},
        {"detail sub-mesh count", offsetof(wmTileHeader, detailMeshCount), h.detailMeshCount},
        {"detail vertex count", offsetof(wmTileHeader, detailVertCount), h.detailVertCount},
        {"detail triangle count", offsetof(wmTileHeader, detailTriCount), h.detailTriCount},
        {"tree node count", offsetof(wmTileHeader, bvNodeCount), h.bvNodeCount},
        {"off-mesh connection count", offsetof(wmTileHeader, offMeshConCount), h.offMeshConCount}};
    for (const auto& count : counts)
    {
        // A polygon count of 4 becomes 5, 3 and 0x7fffffff, and a count of 0 becomes 1 and -1. The
        // huge one overflows 32 bits once multiplied by an element size such as 12.
        list->Add(std::string(count.name) + " + 1", at + count.field, count.value + 1);
        list->Add(std::string(count.name) + " - 1", at + count.field, count.value - 1);
        list->Add(std::string(count.name) + " huge", at + count.field, 0x7fffffff);
    }
    list->Add("first off-mesh polygon -1", at + offsetof(wmTileHeader, offMeshBase), -1);
    list->Add("first off-mesh polygon beyond", at + offsetof(wmTileHeader, offMeshBase),
              h.polyCount + 1);
    list->Add("walkable height NaN", at + offsetof(wmTileHeader, walkableHeight), kNaN);
    list->Add("walkable radius 0", at + offsetof(wmTileHeader, walkableRadius), 0.0F);
    list->Add("walkable climb infinite", at + offsetof(wmTileHeader, walkableClimb),
              std::numeric_limits<float>::infinity());
    // Four bytes on is the second float, the y of the upper bound. The vertex variant below hits y
    // in the same way.
    list->Add("bounds NaN", at + offsetof(wmTileHeader, bmax) + 4, kNaN);
    if (h.bvNodeCount > 0)
        list->Add("quantisation factor NaN", at + offsetof(wmTileHeader, bvQuantFactor), kNaN);
    if (h.vertCount > 0)
        list->Add("vertex NaN", tile.verts + 4, kNaN);
}

void AddArrayVariants(const TileLayout& tile, VariantList* list)
{
    const wmTileHeader& h = tile.header;
    // Ground polygons come before the off-mesh ones, so polygon 0 is a ground polygon if
    // offMeshBase is above 0. The patches in this block hit that polygon, its detail mesh and the
    // first detail triangle.
    if (h.offMeshBase > 0)
    {
        const size_t poly = tile.polys;
        list->Add("ground vertex count 7", poly + offsetof(wmPoly, vertCount), (unsigned char)7);
        list->Add("ground vertex count 2", poly + offsetof(wmPoly, vertCount), (unsigned char)2);
        // Valid indices end at vertCount - 1, so the count itself is the smallest bad one.
        list->Add("vertex index out of range", poly + offsetof(wmPoly, verts),
                  (unsigned short)h.vertCount);
        // Neighbours are stored as index plus one, with 0 for none. With 4 ground polygons, 4 is
        // the last good value and 5 is out of range.
        list->Add("neighbour out of range", poly + offsetof(wmPoly, neis),
                  (unsigned short)(h.offMeshBase + 1));
        // The top bit marks an edge on the tile border and the low bits give the side, so 0x8008
        // is side 8, one past 0 to 7.
        list->Add("border side 8", poly + offsetof(wmPoly, neis), (unsigned short)0x8008);
        // One byte holds the type in its top two bits and the area in the lower six. 0x80 is type
        // 2 with area 0, 0x40 is type 1, and 40 stays below 64, so it changes just the area.
        list->Add("polygon type 2", poly + offsetof(wmPoly, areaAndType), (unsigned char)0x80);
        list->Add("area beyond the cost table", poly + offsetof(wmPoly, areaAndType),
                  (unsigned char)40);
        list->Add("ground polygon typed off-mesh", poly + offsetof(wmPoly, areaAndType),
                  (unsigned char)0x40);
        const size_t mesh = tile.detailMeshes;
        // So near the top of 32 bits that adding a count can wrap: 0xfffffff0 + 16 is 0. A range
        // check that adds without widening would let it through.
        list->Add("detail vertices out of range", mesh + offsetof(wmDetailSubMesh, vertBase),
                  0xfffffff0u);
        list->Add("detail triangles out of range", mesh + offsetof(wmDetailSubMesh, triBase),
                  0xfffffff0u);
        list->Add("detail triangle index out of range", tile.detailTris, (unsigned short)300);
    }
    // Inner nodes hold a negative escape offset and leaves a polygon index, both in i. With 7
    // nodes the root gets -8, which leads past the end at 7. The last node is a leaf, so it gets
    // polyCount, one past the last polygon.
    if (h.bvNodeCount > 1)
    {
        list->Add("escape past the nodes", tile.tree + offsetof(wmBVTreeNode, i),
                  -(h.bvNodeCount + 1));
        list->Add("leaf out of range",
                  tile.tree + sizeof(wmBVTreeNode) * size_t(h.bvNodeCount - 1) +
                      offsetof(wmBVTreeNode, i),
                  h.polyCount);
    }
    if (h.offMeshConCount > 0)
    {
        const size_t con = tile.offMeshCons;
        // Skips the ground polygons to reach the first off-mesh one.
        const size_t offMeshPoly = tile.polys + sizeof(wmPoly) * size_t(h.offMeshBase);
        list->Add("off-mesh vertex count 3", offMeshPoly + offsetof(wmPoly, vertCount),
                  (unsigned char)3);
        // Two bytes on is the second vertex index, the end of the connection.
        list->Add("off-mesh end out of range", offMeshPoly + offsetof(wmPoly, verts) + 2,
                  (unsigned short)h.vertCount);
        list->Add("off-mesh record names a ground polygon",
                  con + offsetof(wmOffMeshConRecord, poly), (unsigned short)0);
        list->Add("off-mesh record beyond the polygons", con + offsetof(wmOffMeshConRecord, poly),
                  (unsigned short)h.polyCount);
        list->Add("off-mesh side 9", con + offsetof(wmOffMeshConRecord, side), (unsigned char)9);
        list->Add("off-mesh radius -1", con + offsetof(wmOffMeshConRecord, rad), -1.0F);
        list->Add("off-mesh radius NaN", con + offsetof(wmOffMeshConRecord, rad), kNaN);
    }
}
} // namespace

// Set variants and truncations are made once for the whole set, header and array variants for
// chosen tiles. Names repeat when more than one tile is chosen, so they do not identify a variant.
// A mesh without tiles gives an empty list, as the steps below index the first tile.
std::vector<NavMeshHostileVariant> MakeNavMeshHostileVariants(const NavMeshWriterOutput& mesh)
{
    VariantList list(mesh);
    if (mesh.tiles.empty())
        return list.Take();
    const std::vector<TileLayout> layouts = LayoutsOf(mesh);
    AddSetVariants(mesh, &list);
    AddTruncations(mesh, layouts[0], &list);
    for (const TileLayout& tile : layouts)
    {
        // The first tile is always covered, and later ones when they have off-mesh connections,
        // which the first may lack. The address comparison needs the loop variable to be a
        // reference; a copy would never match.
        if (&tile == &layouts[0] || tile.header.offMeshConCount > 0)
        {
            AddHeaderVariants(tile, &list);
            AddArrayVariants(tile, &list);
        }
    }
    return list.Take();
}
