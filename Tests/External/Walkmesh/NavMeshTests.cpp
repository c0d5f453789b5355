/*
 * Exercises the navigation mesh on small written fixtures: allocation and loading, slots and
 * references, links inside and between tiles, spatial queries and the state of off-mesh links. The
 * link tests write a fixture to bytes, load it with LoadSet or addTile, find polygons with PolyAt
 * and compare what LinksOf returns with the fixture's geometry. Tests that count allocations
 * create the counter before the mesh and free the mesh by hand, so that the live count can be
 * checked after the free.
 */
#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "NavMeshAllocCounter.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
wmNavMeshParams Params(int maxTiles, int maxPolys)
{
    wmNavMeshParams params = {};
    params.tileWidth = 10;
    params.tileHeight = 10;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    return params;
}

// Counts the slots that hold a tile. This can differ from m_loadedTileCount, which also counts
// skipped set entries and stays 0 when a load stops early.
int LiveTiles(const wmNavMesh& mesh)
{
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        count += mesh.getTile(i)->header != nullptr;
    return count;
}

// Leaves bmin and bmax out of the comparison, so the covered part of an edge has to be checked
// separately.
bool HasLink(const std::vector<LinkView>& links, wmPolyRef ref, int edge, int side)
{
    for (const LinkView& link : links)
        if (link.ref == ref && link.edge == edge && link.side == side)
            return true;
    return false;
}

TEST(wmNavMeshTest, StatusBits)
{
    EXPECT_EQ(0x80000000u, kStatusFailure);
    EXPECT_EQ(0x40000000u, kStatusSuccess);
    EXPECT_EQ(0x20000000u, kStatusInProgress);
    // The order matters: entry i must be the status whose value is bit i.
    const NavStatus bits[] = {kStatusWrongMagic,    kStatusWrongVersion,   kStatusOutOfMemory,
                              kStatusInvalidParam,  kStatusBufferTooSmall, kStatusOutOfNodes,
                              kStatusPartialResult, kStatusNotSet};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(1u << i, bits[i]);
    const NavStatus refused = kStatusFailure | kStatusNotSet;
    EXPECT_TRUE(wmStatusFailed(refused));
    // The failure flag is the top bit, so a failed status reads as negative when taken as an int.
    EXPECT_LT(int(refused), 0);
    EXPECT_FALSE(wmStatusSucceed(refused));
    EXPECT_TRUE(wmStatusDetail(refused, kStatusNotSet));
    EXPECT_TRUE(wmStatusInProgress(kStatusInProgress));
}

TEST(wmNavMeshTest, DefaultAllocationHooks)
{
    void* block = wmAlloc(13, kWmAllocPermanent);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 4);
    // Writes the full 13 bytes asked for, so the block has to be usable to its last byte although
    // the size is no multiple of 4.
    std::memset(block, 0xab, 13);
    wmFree(block);
    wmFree(nullptr);
    wmDumpAlloc();
    NavMeshPtr mesh(wmAllocNavMesh());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1u, mesh->getChangeStamp());
    EXPECT_EQ(0, mesh->m_loadedTileCount);
}

TEST(wmNavMeshTest, LoadingAllocatesOneCopyPerTile)
{
    const NavMeshWriterOutput grid = WriteFixture(GridFixture());
    // Has to exist before wmAllocNavMesh, or the mesh's own allocation would be missing from the
    // totals.
    NavMeshAllocCounter counter;
    wmNavMesh* mesh = wmAllocNavMesh();
    ASSERT_TRUE(wmStatusSucceed(mesh->init_tiles(grid.set.data(), int(grid.set.size()))));
    // The mesh, the set check's slot marks, the tile array, the lookup table and 16 copies.
    EXPECT_EQ(1 + 1 + 2 + 16, counter.allocations);
    // One less than the 20 allocations made: the slot marks serve only the check of the set and
    // are gone once loading ends.
    EXPECT_EQ(1 + 2 + 16, int(counter.live()));
    EXPECT_EQ(16, mesh->m_loadedTileCount);
    wmFreeNavMesh(mesh);
    wmFreeNavMesh(nullptr);
    EXPECT_EQ(0u, counter.live());
    EXPECT_EQ(0, counter.foreignFrees);
}

TEST(wmNavMeshTest, OutOfMemoryAtEveryAllocation)
{
    const NavMeshWriterOutput mesh = WriteFixture(PartialPortalFixture());
    // failAfter is the number of allocations that still succeed. With 1 only the mesh itself
    // exists; with 5 the slot marks, the tile array, the lookup table and the first tile's copy
    // succeed too, and the second copy fails. Starting at 0 would leave no mesh to call init_tiles
    // on.
    for (int failAfter = 1; failAfter < 6; ++failAfter)
    {
        NavMeshAllocCounter counter(failAfter);
        wmNavMesh* navMesh = wmAllocNavMesh();
        const NavStatus status = navMesh->init_tiles(mesh.set.data(), int(mesh.set.size()));
        EXPECT_EQ(kStatusFailure | kStatusOutOfMemory, status) << failAfter;
        // A tile added before the failure stays.
        EXPECT_EQ(failAfter == 5 ? 1 : 0, LiveTiles(*navMesh)) << failAfter;
        wmFreeNavMesh(navMesh);
        EXPECT_EQ(0u, counter.live()) << failAfter;
        EXPECT_EQ(0, counter.foreignFrees) << failAfter;
    }
}

TEST(wmNavMeshTest, Init)
{
    NavMeshPtr mesh(wmAllocNavMesh());
    // 64 tiles need 6 bits and 1000 polygons need 10, since 2^10 = 1024 is the first power of two
    // that holds them, which leaves 32 - 16 = 16 bits for the salt. The capacity of 37 is separate
    // from the 64 and decides the slot count and the lookup table: 37 / 4 = 9, rounded up to 16.
    const wmNavMeshParams params = Params(64, 1000);
    ASSERT_EQ(kStatusSuccess, mesh->init(&params, 37));
    EXPECT_EQ(37, mesh->getMaxTiles());
    EXPECT_EQ(16, mesh->m_tileLutSize); // next power of two of 37 / 4
    EXPECT_EQ(15, mesh->m_tileLutMask);
    EXPECT_EQ(6u, mesh->m_tileBits);
    EXPECT_EQ(10u, mesh->m_polyBits);
    EXPECT_EQ(16u, mesh->m_saltBits);
    EXPECT_EQ(mesh->getTile(0), mesh->m_nextFree);
    // The free list starts at slot 0 and runs upwards, so tiles added without a stored reference
    // fill the slots in order. Salts start at 1, which keeps the reference of slot 0, polygon 0
    // different from 0, the value for no polygon.
    int freeSlots = 0;
    for (const wmMeshTile* tile = mesh->m_nextFree; tile != nullptr; tile = tile->next)
    {
        EXPECT_EQ(mesh->getTile(freeSlots), tile);
        EXPECT_EQ(1u, tile->salt);
        ++freeSlots;
    }
    EXPECT_EQ(37, freeSlots);
    // A mesh can be initialised once; a second call is refused even with the same arguments.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, mesh->init(&params, 37));

    // Salt bits are what the tile and polygon bits leave of 32, capped at 31: 1 and 1 need no bits
    // and give 31, 3 and 3 need 2 + 2 and give 28. 2^11 and 2^11 leave 10, which is still
    // accepted; one polygon more needs 12 bits and leaves 9, which is refused. The last three
    // cases break the capacity rule instead: it must be at least 1 and at most maxTiles.
    const struct
    {
        int maxTiles, maxPolys, capacity;
        unsigned int saltBits;
        bool accepted;
    } cases[] = {{1, 1, 1, 31, true},
                 {3, 3, 1, 28, true},
                 {1 << 11, 1 << 11, 4, 10, true},
                 {1 << 11, (1 << 11) + 1, 4, 0, false},
                 {1 << 20, 1 << 20, 4, 0, false},
                 {4, 4, 5, 0, false},
                 {4, 4, 0, 0, false},
                 {0, 4, 1, 0, false}};
    for (const auto& c : cases)
    {
        // Each case needs a fresh mesh, because one that is already initialised refuses init
        // whatever the arguments.
        NavMeshPtr other(wmAllocNavMesh());
        const wmNavMeshParams p = Params(c.maxTiles, c.maxPolys);
        const NavStatus status = other->init(&p, c.capacity);
        EXPECT_EQ(c.accepted ? kStatusSuccess : kStatusFailure | kStatusInvalidParam, status)
            << c.maxTiles << " " << c.maxPolys << " " << c.capacity;
        if (c.accepted)
        {
            EXPECT_EQ(c.saltBits, other->m_saltBits);
        }
    }
}

TEST(wmNavMeshTest, InitTilesCountZeroAndSkippedEntries)
{
    // The third field is the number of entries, here 0, so the set consists of its header alone.
    NavMeshSetHeader header = {kNavMeshSetMagic, kNavMeshSetVersion, 0, Params(1, 1)};
    std::vector<unsigned char> empty(sizeof(header));
    std::memcpy(empty.data(), &header, sizeof(header));
    NavMeshPtr mesh = LoadSet(empty);
    EXPECT_EQ(0, mesh->m_loadedTileCount);
    // No slots are made for a set without entries, although its params would allow one tile.
    EXPECT_EQ(0, mesh->getMaxTiles());

    // Empty entries before and between the real ones carry no data.
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    std::vector<NavMeshTileBlob> tiles = {NavMeshTileBlob(), written.tiles[0], NavMeshTileBlob(),
                                          written.tiles[1]};
    tiles[2].ref = written.tiles[0].ref; // a reference without data is skipped too
    wmNavMeshParams params = written.params;
    params.maxTiles = 4;
    // The width of the tile index in a reference follows from params.maxTiles, so after raising it
    // to 4 the stored references have to be built again. The two real tiles are sent to slots 0
    // and 3.
    tiles[1].ref = NavMeshWriterPolyRef(params, 0, 0);
    tiles[3].ref = NavMeshWriterPolyRef(params, 3, 0);
    NavMeshPtr loaded = LoadSet(AssembleNavMeshSet(params, tiles));
    // Counts the entries gone through, skipped ones included: 4 entries, but only 2 slots in use.
    EXPECT_EQ(4, loaded->m_loadedTileCount);
    EXPECT_EQ(2, LiveTiles(*loaded));
    // The slot comes from the stored reference and not from the position among the real entries,
    // so the second real tile sits in slot 3 and slot 1 stays empty.
    EXPECT_NE(nullptr, loaded->getTile(3)->header);
    EXPECT_EQ(nullptr, loaded->getTile(1)->header);
}

TEST(wmNavMeshTest, InitTilesStopsAtTheFirstFailingTile)
{
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    std::vector<NavMeshTileBlob> tiles = written.tiles;
    tiles[1].bytes[4] = 12; // version
    NavMeshAllocCounter counter;
    wmNavMesh* mesh = wmAllocNavMesh();
    const std::vector<unsigned char> set = AssembleNavMeshSet(written.params, tiles);
    EXPECT_EQ(kStatusFailure | kStatusWrongVersion, mesh->init_tiles(set.data(), int(set.size())));
    EXPECT_EQ(1, LiveTiles(*mesh));
    EXPECT_NE(nullptr, mesh->getTileAt(0, 0, 0));
    // The count is not brought up to date when loading stops early, so 0 here does not mean that
    // the mesh is empty: the first tile is live in its slot.
    EXPECT_EQ(0, mesh->m_loadedTileCount);
    // The entry number is the zero-based position in the set.
    EXPECT_STREQ("entry 1: tile: version 12", mesh->getRefusal());
    // The refused tile's copy is freed at once; the kept one with the mesh.
    EXPECT_EQ(1 + 2 + 1, int(counter.live()));
    wmFreeNavMesh(mesh);
    EXPECT_EQ(0u, counter.live());
    EXPECT_EQ(0, counter.foreignFrees);
}

TEST(wmNavMeshTest, AddTileSlotsAndLocations)
{
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    NavMeshPtr mesh(wmAllocNavMesh());
    ASSERT_EQ(kStatusSuccess, mesh->init(&written.params, 2));
    // addTile works on the buffer it is given, and with flags 0 the buffer stays the caller's.
    // These vectors must therefore be neither resized nor dropped while the mesh is in use.
    std::vector<unsigned char> first = written.tiles[0].bytes;
    std::vector<unsigned char> second = written.tiles[1].bytes;
    // A stored reference with salt 5 puts the tile in slot 1 with that salt.
    const wmTileRef stored =
        (5u << (mesh->m_polyBits + mesh->m_tileBits)) | (1u << mesh->m_polyBits);
    wmTileRef ref = 0;
    ASSERT_EQ(kStatusSuccess, mesh->addTile(second.data(), int(second.size()), 0, stored, &ref));
    EXPECT_EQ(stored, ref);
    EXPECT_EQ(5u, mesh->getTile(1)->salt);
    EXPECT_TRUE(mesh->isValidPolyRef(stored | 1));

    // Its slot is no longer free; the occupied location is refused and changes nothing.
    EXPECT_EQ(kStatusFailure | kStatusOutOfMemory,
              mesh->addTile(first.data(), int(first.size()), 0, stored, nullptr));
    std::vector<unsigned char> copy = second;
    // Snapshot of the loaded tile's bytes, links included, to show that the refused add left them
    // as they were.
    const std::vector<unsigned char> before(second.begin(), second.end());
    // An occupied location gives the bare failure status, while a lack of free slots adds the
    // out-of-memory bit.
    EXPECT_EQ(kStatusFailure, mesh->addTile(copy.data(), int(copy.size()), 0, 0, nullptr));
    EXPECT_EQ(1, LiveTiles(*mesh));
    EXPECT_EQ(before, second);
    EXPECT_EQ(mesh->getTile(0), mesh->m_nextFree);

    ASSERT_EQ(kStatusSuccess, mesh->addTile(first.data(), int(first.size()), 0, 0, &ref));
    EXPECT_EQ(mesh->getTileRef(mesh->getTile(0)), ref);
    // Moves the copy to a free location, so that the lack of a slot is the only reason left to
    // refuse it: both slots are taken by now.
    reinterpret_cast<wmTileHeader*>(copy.data())->x = 5;
    EXPECT_EQ(kStatusFailure | kStatusOutOfMemory,
              mesh->addTile(copy.data(), int(copy.size()), 0, 0, nullptr));

    const float inFirst[3] = {5, 0, 5};
    const float beyond[3] = {-0.5F, 0, 25};
    int tx, ty;
    mesh->calcTileLoc(inFirst, &tx, &ty);
    EXPECT_EQ(0, tx);
    EXPECT_EQ(0, ty);
    // Locations round down and not towards zero: x = -0.5 falls into column -1, and z = 25 into
    // row 2.
    mesh->calcTileLoc(beyond, &tx, &ty);
    EXPECT_EQ(-1, tx);
    EXPECT_EQ(2, ty);
    EXPECT_EQ(mesh->getTile(1), mesh->getTileAt(1, 0, 0));
    EXPECT_EQ(nullptr, mesh->getTileAt(1, 0, 1));
    const wmMeshTile* found[2];
    EXPECT_EQ(1, mesh->getNeighbourTilesAt(0, 0, 0, found, 2));
    EXPECT_EQ(mesh->getTile(1), found[0]);
    EXPECT_EQ(0, mesh->getNeighbourTilesAt(0, 0, 4, found, 2));
    // The neighbour on side 0 would be at x + 1, which the largest int cannot hold; the query has
    // to answer with no tiles.
    EXPECT_EQ(0, mesh->getNeighbourTilesAt(0x7fffffff, 0, 0, found, 2));
}

TEST(wmNavMeshTest, NeighbourTilesOnEverySide)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(GridFixture()).set);
    // Offsets in tile locations by side number: 0 is +x, 2 is +y, 4 is -x, 6 is -y, and the odd
    // numbers are the diagonals between them. Opposite sides differ by 4, so a link leaving
    // through side 0 is met by one on side 4, and 3 pairs with 7. The link tests below rely on
    // this.
    const int offsets[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                               {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int side = 0; side < 8; ++side)
    {
        const wmMeshTile* found[4];
        // Location (1, 1) lies inside the grid and so has a neighbour in each of the eight
        // directions, whereas (0, 0) has none on side 4.
        ASSERT_EQ(1, mesh->getNeighbourTilesAt(1, 1, side, found, 4)) << side;
        EXPECT_EQ(1 + offsets[side][0], found[0]->header->x) << side;
        EXPECT_EQ(1 + offsets[side][1], found[0]->header->y) << side;
    }
    const wmMeshTile* found[4];
    EXPECT_EQ(0, mesh->getNeighbourTilesAt(0, 0, 4, found, 4));
    // Sides run from 0 to 7; 8 finds nothing.
    EXPECT_EQ(0, mesh->getNeighbourTilesAt(1, 1, 8, found, 4));
}

TEST(wmNavMeshTest, InternalLinks)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(FlatTileFixture()).set);
    const wmPolyRef base = mesh->getPolyRefBase(mesh->getTileAt(0, 0, 0));
    // Squares 0 1 / 2 3 (z up): each links its two neighbours, inside the tile, over whole edges.
    const int neighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<LinkView> links = LinksOf(*mesh, base | i);
        ASSERT_EQ(2u, links.size()) << i;
        for (const LinkView& link : links)
        {
            EXPECT_TRUE(link.ref == (base | neighbours[i][0]) ||
                        link.ref == (base | neighbours[i][1]));
            EXPECT_EQ(kNavMeshInternalSide, link.side);
            EXPECT_EQ(0, link.bmin);
            EXPECT_EQ(0, link.bmax);
        }
        // Without this, two links to the same neighbour would pass the either-or check above.
        EXPECT_NE(links[0].ref, links[1].ref);
    }
}

TEST(wmNavMeshTest, PartialPortalsLinkBothWaysInEitherOrder)
{
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    // The second tile added has to link itself to the first and the first back to it, so the
    // result must be the same whichever comes first.
    for (int order = 0; order < 2; ++order)
    {
        NavMeshPtr mesh(wmAllocNavMesh());
        ASSERT_EQ(kStatusSuccess, mesh->init(&written.params, 2));
        std::vector<unsigned char> blobs[2] = {written.tiles[0].bytes, written.tiles[1].bytes};
        const int firstAdded = order == 0 ? 0 : 1;
        ASSERT_EQ(kStatusSuccess, mesh->addTile(blobs[firstAdded].data(),
                                                int(blobs[firstAdded].size()), 0, 0, nullptr));
        // Alone, a border edge has nothing to link to.
        const wmPolyRef lonely = mesh->getPolyRefBase(mesh->getTile(0)) | 0;
        // Slot 0 holds whichever tile was added first. The left tile's only square has no links
        // yet; the right tile's polygon 0 already has one, to the other square in its own tile.
        EXPECT_EQ(firstAdded == 0 ? 0u : 1u, LinksOf(*mesh, lonely).size());
        ASSERT_EQ(kStatusSuccess, mesh->addTile(blobs[1 - firstAdded].data(),
                                                int(blobs[1 - firstAdded].size()), 0, 0, nullptr));

        const wmPolyRef left = PolyAt(*mesh, 5, 0, 5);
        const wmPolyRef lower = PolyAt(*mesh, 15, 0, 2);
        const wmPolyRef upper = PolyAt(*mesh, 15, 0, 7);
        ASSERT_NE(0u, left);
        const std::vector<LinkView> fromLeft = LinksOf(*mesh, left);
        ASSERT_EQ(2u, fromLeft.size());
        // The left edge at x = 10 runs from z = 10 to 0 in the library's winding: the lower
        // square covers 0.6 to 1 of it, the upper one 0 to 0.6.
        for (const LinkView& link : fromLeft)
        {
            EXPECT_EQ(0, link.side);
            if (link.ref == lower)
            {
                // The squares meet at z = 4, which is (10 - 4) / 10 = 0.6 along the edge. Ranges
                // are stored in steps of 1/255, so 0.6 becomes 153: the lower square has 153 to
                // 255 and the upper one 0 to 153.
                EXPECT_EQ(int(0.6F * 255.0F), link.bmin);
                EXPECT_EQ(255, link.bmax);
            }
            else
            {
                EXPECT_EQ(upper, link.ref);
                EXPECT_EQ(0, link.bmin);
                EXPECT_EQ(int(0.6F * 255.0F), link.bmax);
            }
        }
        for (wmPolyRef right : {lower, upper})
        {
            int borderLinks = 0;
            for (const LinkView& link : LinksOf(*mesh, right))
            {
                // The two right squares also link to each other inside their tile; only links
                // through side 4, towards -x, lead to the left tile.
                if (link.side != 4)
                    continue;
                ++borderLinks;
                EXPECT_EQ(left, link.ref);
                // Seen from the right, each square's whole edge lies against the longer left edge,
                // so its range is the full 0 to 255.
                EXPECT_EQ(0, link.bmin);
                EXPECT_EQ(255, link.bmax);
            }
            EXPECT_EQ(1, borderLinks);
        }
    }
}

TEST(wmNavMeshTest, BorderLinksNeedMatchingHeights)
{
    // The right tile's ground lies 1.5 m up: beyond 2 x climb (0.5) from the left one, within
    // it once the climb is 1.
    for (float climb : {0.5F, 1.0F})
    {
        NavMeshTileWriterInput input;
        input.walkableClimb = climb;
        input.polygons = {NavMeshSquare(0, 0, 10, 10), NavMeshSquare(10, 0, 20, 10, 1.5F)};
        NavMeshPtr mesh = LoadSet(WriteFixture(input).set);
        const wmPolyRef left = PolyAt(*mesh, 5, 0, 5);
        // 0.75 is half the 1.5 m step. A climb of 0.5 allows 1 m and gives no link, while a climb
        // of 1 allows 2 m and gives one. The left square is alone in its tile, so any link it has
        // crosses the border.
        EXPECT_EQ(climb > 0.75F ? 1u : 0u, LinksOf(*mesh, left).size()) << climb;
    }
}

TEST(wmNavMeshTest, LinkCapacity)
{
    // The four squares would need 4 x 2 = 8 links, so both capacities fall short. addTile still
    // succeeds and leaves out the links that do not fit.
    for (int capacity : {0, 3})
    {
        NavMeshTileWriterInput input = FlatTileFixture();
        input.linkCapacity = capacity;
        const NavMeshWriterOutput written = WriteFixture(input);
        std::vector<unsigned char> blob = written.tiles[0].bytes;
        const wmTileHeader* header = reinterpret_cast<const wmTileHeader*>(blob.data());
        // The offset of the first byte after the links: header, vertices of 12 bytes each,
        // polygons, then the link store. Writing even one link too many would change bytes from
        // here on.
        const size_t detailStart = sizeof(wmTileHeader) + size_t(header->vertCount) * 12 +
                                   size_t(header->polyCount) * sizeof(wmPoly) +
                                   size_t(capacity) * sizeof(wmTileLink);
        // Copied before addTile, which writes the links into blob itself.
        const std::vector<unsigned char> detail(blob.begin() + ptrdiff_t(detailStart), blob.end());
        NavMeshPtr mesh(wmAllocNavMesh());
        ASSERT_EQ(kStatusSuccess, mesh->init(&written.params, 1));
        ASSERT_EQ(kStatusSuccess, mesh->addTile(blob.data(), int(blob.size()), 0, 0, nullptr));
        const wmMeshTile* tile = mesh->getTile(0);
        size_t links = 0;
        for (int i = 0; i < 4; ++i)
            links += LinksOf(*mesh, mesh->getPolyRefBase(tile) | i).size();
        EXPECT_EQ(size_t(capacity), links);
        // The free list has to end in the null link once the store is used up, and has to start
        // that way when the capacity is 0.
        EXPECT_EQ(kNavMeshNullLink, tile->linksFreeList);
        // The detail sub-meshes after the link store are untouched.
        EXPECT_TRUE(
            std::equal(detail.begin(), detail.end(), blob.begin() + ptrdiff_t(detailStart)));
    }
}

TEST(wmNavMeshTest, References)
{
    const NavMeshWriterOutput written = WriteFixture(PartialPortalFixture());
    NavMeshPtr mesh(wmAllocNavMesh());
    wmNavMeshParams params = written.params;
    // Four tiles take 2 index bits, so index 3 can be encoded although the mesh has only 3 slots.
    // The case with an index beyond the capacity depends on this.
    params.maxTiles = 4;
    ASSERT_EQ(kStatusSuccess, mesh->init(&params, 3));
    std::vector<unsigned char> blob = written.tiles[0].bytes;
    ASSERT_EQ(kStatusSuccess, mesh->addTile(blob.data(), int(blob.size()), 0, 0, nullptr));
    const wmPolyRef base = mesh->getPolyRefBase(mesh->getTile(0));
    unsigned int salt, tileIndex, polyIndex;
    // Three different values, so that fields swapped between encoding and decoding would show.
    mesh->decodePolyId(mesh->encodePolyId(3, 2, 1), &salt, &tileIndex, &polyIndex);
    EXPECT_EQ(3u, salt);
    EXPECT_EQ(2u, tileIndex);
    EXPECT_EQ(1u, polyIndex);
    EXPECT_EQ(0u, mesh->getTileRef(nullptr));
    EXPECT_EQ(mesh->encodePolyId(1, 0, 0), base);

    // Each bad reference differs from the valid one, salt 1, slot 0, polygon 0, in a single field.
    // The reference 0 gives the bare failure status, and the others add the invalid-parameter bit.
    const struct
    {
        const char* name;
        wmPolyRef ref;
        NavStatus expected;
    } cases[] = {
        {"valid", base, kStatusSuccess},
        {"none", 0, kStatusFailure},
        {"tile index beyond the capacity", mesh->encodePolyId(1, 3, 0),
         kStatusFailure | kStatusInvalidParam},
        {"salt changed", mesh->encodePolyId(2, 0, 0), kStatusFailure | kStatusInvalidParam},
        {"empty slot", mesh->encodePolyId(1, 1, 0), kStatusFailure | kStatusInvalidParam},
        {"polygon index beyond the count", base | 1, kStatusFailure | kStatusInvalidParam}};
    for (const auto& c : cases)
    {
        const wmMeshTile* tile = nullptr;
        const wmPoly* poly = nullptr;
        EXPECT_EQ(c.expected, mesh->getTileAndPolyByRef(c.ref, &tile, &poly)) << c.name;
        EXPECT_EQ(c.expected == kStatusSuccess, mesh->isValidPolyRef(c.ref)) << c.name;
        if (c.expected == kStatusSuccess)
        {
            // This lookup returns no status, so it is called only with a reference that the
            // checked one has just accepted.
            const wmMeshTile* unsafeTile;
            const wmPoly* unsafePoly;
            mesh->getTileAndPolyByRefUnsafe(c.ref, &unsafeTile, &unsafePoly);
            EXPECT_EQ(tile, unsafeTile);
            EXPECT_EQ(poly, unsafePoly);
        }
    }
}

// Boxes with corners a quarter metre off the fixtures' half-metre grid, so that the tree's
// rounding outwards cannot reach another polygon's bounds, each overlapping the tile's bounds:
// the tree query clamps a box to them, so a box beside the tile would find the polygons at its
// bounds.
std::vector<std::array<float, 6>> GridAlignedBoxes(const wmTileHeader& header, std::mt19937* random)
{
    std::vector<std::array<float, 6>> boxes;
    std::uniform_int_distribution<int> steps(-2, 60);
    std::uniform_int_distribution<int> sizes(0, 12);
    for (int i = 0; i < 60; ++i)
    {
        std::array<float, 6> box;
        for (int axis : {0, 2})
        {
            // The remainder keeps its sign, so steps run from -2 to 39 and the lower corner from
            // 1.75 below the tile's minimum to 18.75 above it; the size runs from 0.5 to 6.5. For
            // example, step 3 and size 2 give a box from 0.75 to 2.25, both a quarter off the
            // half-metre grid.
            box[axis] = header.bmin[axis] + 0.5F * float(steps(*random) % 40) - 0.75F;
            box[axis + 3] = box[axis] + 0.5F * float(sizes(*random)) + 0.5F;
        }
        // The boxes take turns in height: the upper part only (1.25 to 3.75), the part around the
        // ground (-0.75 to 0.25), and the whole range.
        box[1] = i % 3 == 0 ? 1.25F : -0.75F;
        box[4] = i % 3 == 1 ? 0.25F : 3.75F;
        if (wmOverlapBounds(&box[0], &box[3], header.bmin, header.bmax))
            boxes.push_back(box);
    }
    return boxes;
}

TEST(wmNavMeshTest, QueryPolygonsWithAndWithoutTree)
{
    // The fixed seed makes a failing box come up again on the next run with the same standard
    // library.
    std::mt19937 random(7);
    for (const NamedNavMeshFixture& fixture : AllNavMeshFixtures())
    {
        NavMeshTileWriterInput flat = fixture.input;
        // Only the tree differs between the two meshes. Tiles land in the same slots with the same
        // salts, so the references from both can be compared directly.
        flat.buildTree = false;
        NavMeshPtr withTree = LoadSet(WriteFixture(fixture.input).set);
        NavMeshPtr withoutTree = LoadSet(WriteFixture(flat).set);
        for (int t = 0; t < withTree->getMaxTiles(); ++t)
        {
            const wmMeshTile* tree = withTree->getTile(t);
            const wmMeshTile* plain = withoutTree->getTile(t);
            ASSERT_NE(nullptr, tree->bvTree) << fixture.name;
            ASSERT_EQ(nullptr, plain->bvTree) << fixture.name;
            for (const auto& box : GridAlignedBoxes(*tree->header, &random))
            {
                wmPolyRef a[512], b[512];
                const int countA = withTree->queryPolygonsInTile(tree, &box[0], &box[3], a, 512);
                const int countB =
                    withoutTree->queryPolygonsInTile(plain, &box[0], &box[3], b, 512);
                // The tree and the plain scan may report polygons in different orders; only the
                // set of matches has to agree.
                std::sort(a, a + countA);
                std::sort(b, b + countB);
                ASSERT_EQ(std::vector<wmPolyRef>(b, b + countB),
                          std::vector<wmPolyRef>(a, a + countA))
                    << fixture.name << " tile " << t << " box " << box[0] << " " << box[2] << " "
                    << box[3] << " " << box[5];
            }
            // Off-mesh polygons never match; a full buffer cuts the result.
            const float everywhere[6] = {-1e6F, -1e6F, -1e6F, 1e6F, 1e6F, 1e6F};
            wmPolyRef all[512];
            const int count =
                withTree->queryPolygonsInTile(tree, everywhere, everywhere + 3, all, 512);
            // Off-mesh polygons are stored after the ground ones, so the index of the first equals
            // the number of ground polygons, which is what an unlimited box has to find.
            EXPECT_EQ(tree->header->offMeshBase, count) << fixture.name;
            EXPECT_EQ(std::min(2, count),
                      withoutTree->queryPolygonsInTile(plain, everywhere, everywhere + 3, all, 2));
        }
    }
}

TEST(wmNavMeshTest, NearestPolygonAndClosestPoint)
{
    NavMeshPtr mesh = LoadSet(WriteFixture(BridgeFixture()).set);
    const wmMeshTile* tile = mesh->getTile(0);
    const wmPolyRef base = mesh->getPolyRefBase(tile);
    // The vertical extent keeps deck and ground apart. At y = 2.1 the box spans 1.1 to 3.1 and
    // misses the ground at 0; at y = 0.4 it ends at 1.4 and misses the deck at 2. In the last case
    // the box reaches from x = 11 back to 9, and the nearest point is pulled to the ground's edge
    // at 10.
    const struct
    {
        const char* name;
        float centre[3];
        float extents[3];
        wmPolyRef expected;
        float nearest[3];
    } cases[] = {
        {"above the ground", {1, 0.3F, 1}, {1, 1, 1}, base | 0, {1, 0, 1}},
        {"on the deck", {5, 2.1F, 5}, {1, 1, 1}, base | 1, {5, 2, 5}},
        {"under the deck", {5, 0.4F, 5}, {1, 1, 1}, base | 0, {5, 0, 5}},
        {"beside the ground", {11, 0, 5}, {2, 1, 2}, base | 0, {10, 0, 5}},
    };
    for (const auto& c : cases)
    {
        float nearest[3] = {0, 0, 0};
        EXPECT_EQ(c.expected, mesh->findNearestPolyInTile(tile, c.centre, c.extents, nearest))
            << c.name;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(c.nearest[axis], nearest[axis], 1e-5) << c.name;
    }
    NavMeshPtr corner = LoadSet(WriteFixture(OffMeshLinksFixture()).set);
    // The box spans 6.5 to 7.5 in x and z and touches no polygon, which gives the reference 0.
    const float empty[3] = {7, 0, 7};
    const float half[3] = {0.5F, 0.5F, 0.5F};
    float nearest[3];
    EXPECT_EQ(0u, corner->findNearestPolyInTile(corner->getTile(0), empty, half, nearest));

    // No extents apply here: however far away the point is, it is brought to the polygon. For the
    // deck this is the corner at x = 8, z = 4, at the deck's own height of 2.
    const float outside[3] = {12, 5, -3};
    float closest[3];
    mesh->closestPointOnPolyInTile(tile, 1, outside, closest);
    EXPECT_NEAR(8, closest[0], 1e-5);
    EXPECT_NEAR(2, closest[1], 1e-5);
    EXPECT_NEAR(4, closest[2], 1e-5);
}

TEST(wmNavMeshTest, OffMeshLinksInsideAndAcrossTiles)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    const wmPolyRef lower = PolyAt(*mesh, 5, 0, 2);
    const wmPolyRef upper = PolyAt(*mesh, 2, 0, 8);
    const wmPolyRef right = PolyAt(*mesh, 15, 0, 5);
    const std::vector<wmPolyRef>& offMesh = written.offMeshRefs;

    // 0: inside tile 0, both ends landed, entered from either end.
    std::vector<LinkView> links = LinksOf(*mesh, offMesh[0]);
    EXPECT_EQ(2u, links.size());
    EXPECT_TRUE(HasLink(links, lower, 0, kNavMeshInternalSide));
    EXPECT_TRUE(HasLink(links, upper, 1, kNavMeshInternalSide));
    EXPECT_TRUE(
        HasLink(LinksOf(*mesh, lower), offMesh[0], kNavMeshLandingEdge, kNavMeshInternalSide));
    EXPECT_TRUE(
        HasLink(LinksOf(*mesh, upper), offMesh[0], kNavMeshLandingEdge, kNavMeshInternalSide));
    // 1: into tile 1, one-way: its landing there has no way back.
    links = LinksOf(*mesh, offMesh[1]);
    EXPECT_EQ(2u, links.size());
    EXPECT_TRUE(HasLink(links, lower, 0, kNavMeshInternalSide));
    EXPECT_TRUE(HasLink(links, right, 1, 0));
    // 2: its end lies in the empty corner, farther than its radius from every polygon.
    links = LinksOf(*mesh, offMesh[2]);
    // The start still links to the ground, so the connection can be entered but leads nowhere. The
    // assertion guards the access to links[0].
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ(0, links[0].edge);
    // 3: into tile 1, bidirectional: the landing links back with the side it was reached from.
    links = LinksOf(*mesh, offMesh[3]);
    EXPECT_TRUE(HasLink(links, right, 1, 0));
    const std::vector<LinkView> fromRight = LinksOf(*mesh, right);
    EXPECT_TRUE(HasLink(fromRight, offMesh[3], kNavMeshLandingEdge, 4));
    EXPECT_FALSE(HasLink(fromRight, offMesh[1], kNavMeshLandingEdge, 4));

    // The end points, from either side.
    float start[3], end[3];
    // The first argument is the polygon the connection is entered from, and it decides which end
    // comes first: 9 to 15 from the left, 15 to 9 from the right.
    ASSERT_EQ(kStatusSuccess,
              mesh->getOffMeshConnectionPolyEndPoints(lower, offMesh[3], start, end));
    EXPECT_FLOAT_EQ(9, start[0]);
    EXPECT_FLOAT_EQ(15, end[0]);
    ASSERT_EQ(kStatusSuccess,
              mesh->getOffMeshConnectionPolyEndPoints(right, offMesh[3], start, end));
    EXPECT_FLOAT_EQ(15, start[0]);
    EXPECT_FLOAT_EQ(9, end[0]);
    // A ground polygon is not a connection, so it has no end points.
    EXPECT_EQ(kStatusFailure, mesh->getOffMeshConnectionPolyEndPoints(0, lower, start, end));
}

TEST(wmNavMeshTest, OffMeshEndsMoveOntoTheirLandings)
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 8, 10)};
    NavMeshOffMeshInput con;
    // The start hovers 0.3 above the ground. The end lies 0.4 past the square's edge at x = 8,
    // still within the radius of 0.5, so both ends find a landing and take over its position and
    // height.
    con.start = {5, 0.3F, 5};
    con.end = {8.4F, 0.2F, 5};
    con.radius = 0.5F;
    input.offMeshConnections = {con};
    const NavMeshWriterOutput written = WriteFixture(input);
    NavMeshPtr mesh = LoadSet(written.set);
    const wmPolyRef ground = PolyAt(*mesh, 4, 0, 4);
    float start[3], end[3];
    ASSERT_EQ(kStatusSuccess,
              mesh->getOffMeshConnectionPolyEndPoints(ground, written.offMeshRefs[0], start, end));
    EXPECT_FLOAT_EQ(5, start[0]);
    EXPECT_FLOAT_EQ(0, start[1]);
    EXPECT_FLOAT_EQ(8, end[0]); // the end lands on the square's edge
    EXPECT_FLOAT_EQ(0, end[1]);
}

TEST(wmNavMeshTest, LayersLinkOffMeshConnectionsAtTheirLocationOnly)
{
    const NavMeshWriterOutput written = WriteFixture(TwoLayersFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    const wmPolyRef ground = PolyAt(*mesh, 15, 0, 5, 0);
    const wmPolyRef deck = PolyAt(*mesh, 15, 3, 5, 1);
    const wmPolyRef platform = PolyAt(*mesh, 5, 3, 15, 0);
    // A failed lookup gives 0, and the checks below that no link leads to the deck would then pass
    // without testing anything.
    ASSERT_NE(0u, deck);
    ASSERT_NE(0u, platform);

    // The ladder stays at its location: its top lands on the other layer's deck.
    std::vector<LinkView> ladder = LinksOf(*mesh, written.offMeshRefs[0]);
    EXPECT_EQ(2u, ladder.size());
    EXPECT_TRUE(HasLink(ladder, ground, 0, kNavMeshInternalSide));
    // The deck belongs to another tile, but one at the same location. The side tells the direction
    // between locations, so this link counts as internal.
    EXPECT_TRUE(HasLink(ladder, deck, 1, kNavMeshInternalSide));
    EXPECT_TRUE(HasLink(LinksOf(*mesh, deck), written.offMeshRefs[0], kNavMeshLandingEdge,
                        kNavMeshInternalSide));

    // The jump's end lies in the (x - 1, y + 1) neighbour: it lands on the platform there, not on
    // the deck 0.28 m away.
    const std::vector<LinkView> jump = LinksOf(*mesh, written.offMeshRefs[1]);
    EXPECT_EQ(2u, jump.size());
    // Side 3 is the (x - 1, y + 1) diagonal; the link back from the platform uses the opposite
    // side, 7.
    EXPECT_TRUE(HasLink(jump, platform, 1, 3));
    for (const LinkView& link : jump)
        EXPECT_NE(deck, link.ref);
    for (const LinkView& link : LinksOf(*mesh, deck))
        EXPECT_NE(written.offMeshRefs[1], link.ref);
    EXPECT_TRUE(HasLink(LinksOf(*mesh, platform), written.offMeshRefs[1], kNavMeshLandingEdge, 7));
}

TEST(wmNavMeshTest, OffMeshLinkState)
{
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    NavMeshPtr mesh = LoadSet(written.set);
    const wmPolyRef link = written.offMeshRefs[0];
    const wmPolyRef ground = PolyAt(*mesh, 5, 0, 2);
    // Starts with all bits set, so that a call which leaves it unwritten cannot pass for a result
    // of 0.
    unsigned short word = 0xffff;
    ASSERT_EQ(kStatusSuccess, mesh->getOffMeshPoly4thVertFlags(link, &word));
    EXPECT_EQ(0, word);
    ASSERT_EQ(kStatusSuccess, mesh->getOffMeshPoly5thVertData(link, &word));
    EXPECT_EQ(7, word);

    // Activation bumps the stamp only on a change.
    EXPECT_EQ(kStatusFailure, mesh->activateOffMeshLink(link, false));
    EXPECT_EQ(1u, mesh->getChangeStamp());
    EXPECT_EQ(kStatusSuccess, mesh->activateOffMeshLink(link, true));
    EXPECT_EQ(2u, mesh->getChangeStamp());
    EXPECT_EQ(kStatusFailure, mesh->activateOffMeshLink(link, true));
    EXPECT_EQ(2u, mesh->getChangeStamp());
    // The stamp skips 0 when it wraps: after 0xffffffff comes 1, the value of a new mesh.
    mesh->m_changeStamp = 0xffffffffu;
    EXPECT_EQ(kStatusSuccess, mesh->activateOffMeshLink(link, false));
    EXPECT_EQ(1u, mesh->getChangeStamp());
    // Active again, because the flag words checked below include kLinkActive.
    EXPECT_EQ(kStatusSuccess, mesh->activateOffMeshLink(link, true));

    EXPECT_EQ(kStatusSuccess, mesh->occupyOffMeshLink(link, true));
    mesh->getOffMeshPoly4thVertFlags(link, &word);
    EXPECT_EQ(kLinkActive | kLinkOccupied, word);
    EXPECT_EQ(kStatusSuccess, mesh->occupyOffMeshLink(link, false));
    mesh->getOffMeshPoly4thVertFlags(link, &word);
    EXPECT_EQ(kLinkActive, word);

    int id = 0;
    // An unset ID adds its own status bit, which tells it apart from a reference that is no
    // connection. Whether an ID is set is kept in a flag, so negative IDs such as -42 are valid.
    EXPECT_EQ(kStatusFailure | kStatusNotSet, mesh->getOffMeshLinkInstanceIDByRef(link, &id));
    EXPECT_EQ(kStatusSuccess, mesh->setOffMeshPolyInstanceID(link, -42));
    EXPECT_EQ(kStatusSuccess, mesh->getOffMeshLinkInstanceIDByRef(link, &id));
    EXPECT_EQ(-42, id);

    const unsigned int stamp = mesh->getChangeStamp();
    // A negative cost means no override, and there is none yet, so nothing changes and the call
    // fails, just like setting 2.5 a second time.
    EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyCostOverride(link, -1));
    EXPECT_EQ(kStatusSuccess, mesh->setOffMeshPolyCostOverride(link, 2.5F));
    EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyCostOverride(link, 2.5F));
    mesh->getOffMeshPoly4thVertFlags(link, &word);
    EXPECT_EQ(kLinkActive | kLinkHasInstanceID | kLinkHasCostOverride, word);
    // Any negative value takes the override away; -0.5 clears the flag and is stored as -1, as the
    // record shows below.
    EXPECT_EQ(kStatusSuccess, mesh->setOffMeshPolyCostOverride(link, -0.5F));
    mesh->getOffMeshPoly4thVertFlags(link, &word);
    EXPECT_EQ(kLinkActive | kLinkHasInstanceID, word);
    // Setting and clearing the override each raise the stamp by one; the two refused calls do not.
    EXPECT_EQ(stamp + 2, mesh->getChangeStamp());
    const wmMeshTile* tile;
    const wmPoly* poly;
    mesh->getTileAndPolyByRef(link, &tile, &poly);
    EXPECT_FLOAT_EQ(-1, tile->offMeshCons[0].costOverride);

    // A ground polygon or no polygon: plain failure, nothing changed.
    for (wmPolyRef other : {ground, wmPolyRef(0), link + 100})
    {
        // These operations answer with the bare failure status, without the invalid-parameter bit
        // that getTileAndPolyByRef adds for a bad reference.
        EXPECT_EQ(kStatusFailure, mesh->activateOffMeshLink(other, false));
        EXPECT_EQ(kStatusFailure, mesh->occupyOffMeshLink(other, true));
        EXPECT_EQ(kStatusFailure, mesh->getOffMeshPoly4thVertFlags(other, &word));
        EXPECT_EQ(kStatusFailure, mesh->getOffMeshPoly5thVertData(other, &word));
        EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyInstanceID(other, 1));
        EXPECT_EQ(kStatusFailure, mesh->getOffMeshLinkInstanceIDByRef(other, &id));
        EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyCostOverride(other, 3));
    }
    EXPECT_EQ(stamp + 2, mesh->getChangeStamp());
}

TEST(wmNavMeshTest, OffMeshRecordOutsideTheConnections)
{
    // An off-mesh polygon without a record of its own: the record operations fail plainly.
    const NavMeshWriterOutput written = WriteFixture(OffMeshLinksFixture());
    std::vector<NavMeshTileBlob> tiles = written.tiles;
    wmTileHeader* header = reinterpret_cast<wmTileHeader*>(tiles[0].bytes.data());
    const size_t recordSize = sizeof(wmOffMeshConRecord);
    // The connection records are the last part of a tile, so cutting one off the end drops that of
    // connection 3 while its polygon stays. The count in the header has to go down with it to
    // match the shorter data.
    tiles[0].bytes.resize(tiles[0].bytes.size() - recordSize);
    header = reinterpret_cast<wmTileHeader*>(tiles[0].bytes.data());
    header->offMeshConCount -= 1;
    NavMeshPtr mesh = LoadSet(AssembleNavMeshSet(written.params, tiles));
    int id;
    EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyInstanceID(written.offMeshRefs[3], 5));
    EXPECT_EQ(kStatusFailure, mesh->getOffMeshLinkInstanceIDByRef(written.offMeshRefs[3], &id));
    EXPECT_EQ(kStatusFailure, mesh->setOffMeshPolyCostOverride(written.offMeshRefs[3], 5));
    // Switching the link on needs no record, so it works where the ID and the cost override fail.
    EXPECT_EQ(kStatusSuccess, mesh->activateOffMeshLink(written.offMeshRefs[3], true));
}
} // namespace
