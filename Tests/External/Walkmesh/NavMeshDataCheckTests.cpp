/*
 * Feeds the navigation mesh checker intact fixtures, damaged copies of them and blobs as a caller
 * might pass them, and compares status, refusal text and leftover state. Fixtures are turned into
 * bytes by WriteFixture; the intact bytes go to the check functions directly, while the damaged
 * sets go through init_tiles of a real mesh. An allocation counter surrounds each damaged load, so
 * it has to be built before the mesh and read after the mesh is freed.
 */
#include "External/Walkmesh/NavMeshDataCheck.h"
#include "NavMeshAllocCounter.h"
#include "NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"
#include "Tools/NavMeshTileWriter/NavMeshHostileVariants.h"

#include <cstring>

namespace
{
int LiveTiles(const wmNavMesh& mesh)
{
    int count = 0;
    // A slot counts as live when its header is set. getMaxTiles is the number of slots, not of
    // tiles, so empty slots are walked too and add 0.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        count += mesh.getTile(i)->header != nullptr;
    return count;
}

TEST(wmNavMeshDataCheckTest, EveryFixtureIsAccepted)
{
    for (const NamedNavMeshFixture& fixture : AllNavMeshFixtures())
    {
        const NavMeshWriterOutput mesh = WriteFixture(fixture.input);
        char reason[128] = "";
        EXPECT_EQ(kStatusSuccess,
                  wmCheckNavMeshSet(mesh.set.data(), int(mesh.set.size()), reason, sizeof(reason)))
            << fixture.name << ": " << reason;
        // The tile check needs the number of polygon bits in a reference, which depends on the
        // set's parameters. It is therefore worked out per fixture, and the ASSERT stops the test
        // before an unset polyBits could be used.
        unsigned int saltBits, tileBits, polyBits;
        ASSERT_TRUE(wmCalcRefBits(mesh.params, &saltBits, &tileBits, &polyBits));
        for (const NavMeshTileBlob& tile : mesh.tiles)
            EXPECT_EQ(kStatusSuccess, wmCheckTileData(tile.bytes.data(), int(tile.bytes.size()),
                                                      polyBits, reason, sizeof(reason)))
                << fixture.name << ": " << reason;
    }
}

// Every damaged copy of every fixture is refused with its status, keeps none of its own tiles,
// leaves a reason and frees what it allocated, each block once.
TEST(wmNavMeshDataCheckTest, HostileVariantsAreRefused)
{
    int variants = 0;
    for (const NamedNavMeshFixture& fixture : AllNavMeshFixtures())
    {
        if (fixture.name == "Grid")
            continue; // its tiles are like the others', only more of them
        const NavMeshWriterOutput mesh = WriteFixture(fixture.input);
        for (const NavMeshHostileVariant& variant : MakeNavMeshHostileVariants(mesh))
        {
            ++variants;
            // Built before the mesh so that the mesh object's own block is recorded as well. If
            // the mesh came first, its later free would be counted as foreign.
            NavMeshAllocCounter counter;
            wmNavMesh* navMesh = wmAllocNavMesh();
            const NavStatus status =
                navMesh->init_tiles(variant.set.data(), int(variant.set.size()));
            EXPECT_EQ(variant.expected, status)
                << fixture.name << ": " << variant.name << ": " << navMesh->getRefusal();
            // The refusal text belongs to the mesh, so it is read before wmFreeNavMesh.
            EXPECT_NE('\0', navMesh->getRefusal()[0]) << fixture.name << ": " << variant.name;
            EXPECT_EQ(0, navMesh->m_loadedTileCount);
            // Strictly fewer live slots than the set has tiles: a refused set must not end up
            // completely loaded.
            EXPECT_LT(LiveTiles(*navMesh), int(mesh.tiles.size()));
            // Freed by hand rather than through NavMeshPtr, because the counter is read next,
            // while it is still in scope.
            wmFreeNavMesh(navMesh);
            // Zero live blocks means nothing leaked; zero foreign frees means no block was
            // released twice or came from elsewhere.
            EXPECT_EQ(0u, counter.live()) << fixture.name << ": " << variant.name;
            EXPECT_EQ(0, counter.foreignFrees) << fixture.name << ": " << variant.name;
        }
    }
    // Keeps the loops from passing while checking next to nothing, should the generator return few
    // variants or none.
    EXPECT_GT(variants, 300);
}

TEST(wmNavMeshDataCheckTest, RefusalsNameEntryFieldAndValue)
{
    const NavMeshWriterOutput mesh = WriteFixture(OffMeshLinksFixture());
    // Each reason is only the start of the expected text. Index 15 with 15 vertices is the
    // smallest bad one, since 0 to 14 are valid.
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        {"set version", "set: version 2"},
        {"tile count -1", "set: tile count -1 does not fit in"},
        {"vertex index out of range",
         "entry 0: tile: polygon 0 vertex 0 index 15 beyond 15 vertices"},
        {"off-mesh side 9", "entry 0: tile: off-mesh connection 0 side 9"},
        {"polygon count - 1", "entry 0: tile: size"},
        {"duplicate location", "entry 1: tile: location (0, 0) layer 0 is taken"},
    };
    // Kept in a local because the search below stores a pointer into this vector.
    const std::vector<NavMeshHostileVariant> variants = MakeNavMeshHostileVariants(mesh);
    for (const auto& c : cases)
    {
        const NavMeshHostileVariant* variant = nullptr;
        for (const NavMeshHostileVariant& v : variants)
            if (v.name == c.name)
                variant = &v;
        // A variant renamed in the generator fails here with its name instead of being
        // dereferenced as null.
        ASSERT_NE(nullptr, variant) << c.name;
        NavMeshPtr navMesh(wmAllocNavMesh());
        navMesh->init_tiles(variant->set.data(), int(variant->set.size()));
        // Compares only as many characters as the expected reason has, so "entry 0: tile: size"
        // matches whatever numbers follow it.
        EXPECT_EQ(0, std::strncmp(c.reason, navMesh->getRefusal(), std::strlen(c.reason)))
            << c.name << ": " << navMesh->getRefusal();
    }
}

TEST(wmNavMeshDataCheckTest, TileBlobsOfCallers)
{
    const NavMeshWriterOutput mesh = WriteFixture(FlatTileFixture());
    NavMeshPtr navMesh(wmAllocNavMesh());
    // Not initialised yet.
    std::vector<unsigned char> blob = mesh.tiles[0].bytes;
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              navMesh->addTile(blob.data(), int(blob.size()), 0, 0, nullptr));
    ASSERT_EQ(kStatusSuccess, navMesh->init(&mesh.params, 1));

    // A blob one byte off its 4-byte alignment, a short one and a null one.
    std::vector<unsigned char> shifted(blob.size() + 4);
    // The bytes are the same as in the accepted blob and only the address differs, so the refusal
    // can come from nothing but the alignment. The 4 spare bytes leave room for the shift by one.
    std::memcpy(shifted.data() + 1, blob.data(), blob.size());
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              navMesh->addTile(shifted.data() + 1, int(blob.size()), 0, 0, nullptr));
    EXPECT_STREQ("tile: blob not 4-aligned", navMesh->getRefusal());
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              navMesh->addTile(blob.data(), 100, 0, 0, nullptr));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, navMesh->addTile(nullptr, 0, 0, 0, nullptr));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              navMesh->addTile(blob.data(), int(blob.size()) - 4, 0, 0, nullptr));
    // None of the refused calls may have left a tile at the blob's location.
    EXPECT_EQ(nullptr, navMesh->getTileAt(0, 0, 0));
    // A stored reference with salt 0.
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              navMesh->addTile(blob.data(), int(blob.size()), 0, 1, nullptr));
    // The same blob is accepted now, which shows that the refusals before it did not spoil the
    // mesh.
    EXPECT_EQ(kStatusSuccess, navMesh->addTile(blob.data(), int(blob.size()), 0, 0, nullptr));
}

TEST(wmNavMeshDataCheckTest, SetHeaders)
{
    const NavMeshWriterOutput mesh = WriteFixture(PartialPortalFixture());
    // The sizes cut the same valid bytes short: the header ends at 40 and the first entry's header
    // at 48, so each cut falls on a boundary where a reader might stop checking.
    const struct
    {
        const char* name;
        int size;
        NavStatus expected;
    } cases[] = {{"empty", 0, kStatusFailure | kStatusInvalidParam},
                 {"magic only", 4, kStatusFailure | kStatusInvalidParam},
                 {"header only", 40, kStatusFailure | kStatusInvalidParam},
                 {"first entry header only", 48, kStatusFailure | kStatusInvalidParam},
                 {"whole", int(mesh.set.size()), kStatusSuccess}};
    for (const auto& c : cases)
    {
        char reason[128] = "";
        EXPECT_EQ(c.expected, wmCheckNavMeshSet(mesh.set.data(), c.size, reason, sizeof(reason)))
            << c.name;
    }
    // A refusal must also cope with a reason buffer of 8 bytes and with no buffer at all.
    char reason[8];
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              wmCheckNavMeshSet(nullptr, 100, reason, sizeof(reason)));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam,
              wmCheckNavMeshSet(mesh.set.data(), 0, nullptr, 0));
}
} // namespace
