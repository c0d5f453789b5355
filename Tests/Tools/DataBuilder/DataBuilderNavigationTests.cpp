// The navigation the builder bakes for a level: ground and obstacle boxes and explicit polygons
// into a mesh asset that the level's settings name, and the descriptions it refuses.
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQueryFilter.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DataBuilderNavigationTest : public DataBuilderFixture
{
protected:
    // Finds a level's navigation settings by class, as their file ID is not known in advance.
    // Returns null when IDs 1 to 255 hold none. The class is checked before Load, so objects of
    // other classes are not loaded by the search.
    NavMeshSettings* LevelSettings(const std::string& file)
    {
        for (int fileID = 1; fileID < 256; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID(file, fileID) == ClassID(NavMeshSettings))
                return Load<NavMeshSettings>(file, fileID);
        return nullptr;
    }
};

// The floor is 1 high and centred at y = -0.5, so its top lies at y = 0. The wall is 5 long and
// centred at z = -0.5, so it spans z from -3 to 2 and leaves a way round at both ends of the
// floor, which reaches from -6 to 6.
const char kFloorAndWall[] = R"(level Navigation
    manager NavMeshSettings
        walkableRadius = 0.5
        tileSize = 8
    gameobject Floor
        Transform
            m_LocalPosition = 0 -0.5 0
        BoxCollider
            m_Size = 12 1 12
            navigationArea = 0
    gameobject Wall
        Transform
            m_LocalPosition = 0 1 -0.5
        BoxCollider
            m_Size = 1 2 5
            navigationObstacle = 1
)";
} // namespace

TEST_F(DataBuilderNavigationTest, ALevelsBoxesBakeIntoTheMeshItsSettingsName)
{
    ASSERT_EQ(Build(kFloorAndWall), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    NavMeshSettings* settings = LevelSettings("mainData");
    ASSERT_NE(settings, nullptr);
    NavMesh* mesh = settings->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "Navigation NavMesh");
    EXPECT_TRUE(mesh->GetHeightmaps().empty());
    ASSERT_NE(mesh->GetInternalNavMeshQuery(), nullptr);

    NavMeshPath path;
    // With each of the 32 bits set, the filter shuts out no layer, so the wall alone decides the
    // route.
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    ASSERT_GT(mesh->CalculatePolygonPath(Vector3f(-4, 0, 0), Vector3f(4, 0, 0), filter, &path), 0);
    // A partial path can also have polygons, so the count above does not prove that the far side
    // was reached.
    EXPECT_EQ(path.pathStatus, kPathComplete);
    Vector3f corners[16];
    const int count = mesh->CalculatePathCorners(path, corners, 16);
    // Start and end are two corners; a straight line through the wall would give just those, so a
    // third shows a turn.
    ASSERT_GE(count, 3);
    bool passesAnEnd = false;
    // The first and last corners are the end points at z = 0 and are skipped. The radius of 0.5
    // moves the turns out to about z = 2.5 or -3.5, and the limits leave 0.1 of slack.
    for (int i = 1; i < count - 1; ++i)
        passesAnEnd |= corners[i].z >= 2.4F || corners[i].z <= -3.4F;
    EXPECT_TRUE(passesAnEnd);
}

TEST_F(DataBuilderNavigationTest, ALevelWithoutGroundGetsSettingsWithoutAMesh)
{
    // No navigation manager is described either, yet the level must still come with a settings
    // object.
    ASSERT_EQ(Build("level First\n    gameobject Empty\n"), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    NavMeshSettings* settings = LevelSettings("mainData");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(static_cast<NavMesh*>(settings->GetNavMesh()), nullptr);
}

TEST_F(DataBuilderNavigationTest, ExplicitPolygonsTakeTheirLayers)
{
    // Corners are x y z triples and a comma separates polygons: first a square from 0 to 4 in x
    // and z, then a triangle that meets it at (4, 0, 0). Areas are matched by position, so the
    // square gets 0 and the triangle 5.
    ASSERT_EQ(Build(R"(level First
    manager NavMeshSettings
        polygons = [0 0 0 4 0 0 4 0 4 0 0 4, 4 0 0 8 0 0 8 0 4]
        polygonAreas = [0, 5]
    gameobject Empty
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    NavMesh* mesh = LevelSettings("mainData")->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    NavMeshHit hit;
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    // At x = 6.5 the triangle reaches up to z = 2.5, so z = 1 lies inside it. The small search
    // distance of 0.1 keeps the square from answering instead.
    ASSERT_TRUE(mesh->SamplePosition(Vector3f(6.5F, 0, 1), &hit, filter, 0.1F));
    // The hit reports a bit mask and not the area number: area 5 gives 32, and area 0 gives 1
    // below.
    EXPECT_EQ(hit.mask, 1 << 5);
    ASSERT_TRUE(mesh->SamplePosition(Vector3f(2, 0, 2), &hit, filter, 0.1F));
    EXPECT_EQ(hit.mask, 1);
}

TEST_F(DataBuilderNavigationTest, MistakesAreReportedWithTheirLines)
{
    ExpectRefused(R"(level First
    manager NavMeshSettings
        walkableHeight = tall
        polygons = [0 0 0 4 0 0 1 0 1 0 0 4, 0 0 0 1 0 0]
        polygonAreas = [0]
    gameobject Floor
        Transform
            m_LocalRotation = 0.3826834 0 0 0.9238795
        BoxCollider
            navigationArea = 32
            navigationObstacle = 1
    gameobject Renderer
        MeshRenderer
            navigationArea = 1
)",
                  {"test:10: navigationArea is a layer from 0 to 31",
                   "test:14: only a box collider or an off-mesh link takes navigationArea",
                   "test:3: walkableHeight is a number",
                   "test:4: a navigation polygon is not convex",
                   "test:4: a navigation polygon has 3 to 6 corners, not 2",
                   "test:5: polygons and polygonAreas have different counts",
                   "test:11: a navigation box turns about y only"});
}

TEST_F(DataBuilderNavigationTest, OffMeshLinksGetTheirPolygons)
{
    // Jump leaves out its area and direction and Climb leaves out its link type, so between them
    // the two links cover both given values and defaults.
    ASSERT_EQ(Build(R"(level First
    gameobject Floor
        BoxCollider
            m_Size = 12 0 12
            navigationArea = 0
    gameobject From
        Transform
            m_LocalPosition = -4 0 4
    gameobject To
        Transform
            m_LocalPosition = 4 0 4
    gameobject Jump
        OffMeshLink
            m_Start = @From
            m_End = @To
            navigationLinkType = 7
    gameobject Climb
        OffMeshLink
            m_Start = @To
            m_End = @From
            m_BiDirectional = 0
            navigationArea = 4
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    NavMesh* mesh = LevelSettings("mainData")->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<OffMeshLink*> links;
    for (int fileID = 1; fileID < 256; ++fileID)
        if (m_Manager->GetClassIDFromPathAndFileID("mainData", fileID) == ClassID(OffMeshLink))
            links.push_back(Load<OffMeshLink>("mainData", fileID));
    ASSERT_EQ(links.size(), 2U);
    const wmNavMesh& library = *mesh->GetInternalNavMesh();
    struct Expected
    {
        int area;
        unsigned short linkType;
        bool bidirectional;
    };
    // In the order the links are described. Without words of its own a link gets area 2, link type
    // 0 and both directions.
    const Expected expected[] = {{2, 7, true}, {4, 0, false}};
    for (size_t i = 0; i < links.size(); ++i)
    {
        const wmMeshTile* tile;
        const wmPoly* poly;
        // Tile and polygon are uninitialised until this call succeeds, so a failure has to end the
        // test here.
        ASSERT_EQ(library.getTileAndPolyByRef(links[i]->GetPolyRef(), &tile, &poly), kStatusSuccess)
            << i;
        EXPECT_EQ(poly->getType(), kPolyTypeOffMeshConnection) << i;
        EXPECT_EQ(poly->getArea(), expected[i].area) << i;
        // The flags hold the area as a single bit: 4 for area 2, 16 for area 4.
        EXPECT_EQ(poly->flags, 1U << expected[i].area) << i;
        unsigned short linkType = 0;
        ASSERT_EQ(library.getOffMeshPoly5thVertData(links[i]->GetPolyRef(), &linkType),
                  kStatusSuccess);
        EXPECT_EQ(linkType, expected[i].linkType) << i;
        // Link records are counted from the tile's first link polygon. With a base of 1, for
        // example, polygon 2 would use record 1.
        const wmOffMeshConRecord& record =
            tile->offMeshCons[int(poly - tile->polys) - tile->header->offMeshBase];
        EXPECT_EQ((record.flags & kOffMeshConBidirectional) != 0, expected[i].bidirectional);
        // Nothing in the description sets a radius, so 0.5 is what a link gets by default.
        EXPECT_FLOAT_EQ(record.rad, 0.5F);
    }
}

TEST_F(DataBuilderNavigationTest, AnOffMeshLinkNeedsBothMarkers)
{
    // The missing m_End has no line of its own, so that error carries the line of the component,
    // 8. The obstacle word is valid on a box collider but not on a link.
    ExpectRefused(R"(level First
    gameobject Floor
        BoxCollider
            m_Size = 12 0 12
            navigationArea = 0
    gameobject From
    gameobject Half
        OffMeshLink
            m_Start = @From
            navigationObstacle = 1
)",
                  {"test:10: navigationObstacle is not a word of this component",
                   "test:8: an off-mesh link needs both m_Start and m_End"});
}

TEST_F(DataBuilderNavigationTest, APrefabsWordsAreBakedWhereItsCopiesStand)
{
    // The area is written once, in the prefab, while the copies give just their positions. Each
    // slab is 4 wide, so they cover x from -5 to -1 and from 1 to 5, with their tops at y = 0.
    ASSERT_EQ(Build(R"(prefab Slab
    BoxCollider
        m_Size = 4 1 4
        navigationArea = 3
level First
    gameobject Left = @Slab
        Transform
            m_LocalPosition = -3 -0.5 0
    gameobject Right = @Slab
        Transform
            m_LocalPosition = 3 -0.5 0
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    NavMeshSettings* settings = LevelSettings("mainData");
    ASSERT_NE(settings, nullptr);
    NavMesh* mesh = settings->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    // Lets through layer 3 alone, so a hit also proves that the copy kept the prefab's area.
    const wmQueryFilter layer3 = wmQueryFilter::createFilterForIncludeFlags(1U << 3);
    for (float x : {-3.0F, 3.0F})
    {
        NavMeshHit hit;
        EXPECT_TRUE(mesh->SamplePosition(Vector3f(x, 0, 0), &hit, layer3, 0.1F)) << x;
    }
}

TEST_F(DataBuilderNavigationTest, ALevelBundleCarriesItsOwnMesh)
{
    ASSERT_EQ(Build(R"(level First
    gameobject Lone
levelbundle Arena
    gameobject Floor
        Transform
            m_LocalPosition = 0 -0.5 0
        BoxCollider
            m_Size = 8 1 8
            navigationArea = 0
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The build's level has no ground.
    NavMeshSettings* first = LevelSettings("mainData");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<NavMesh*>(first->GetNavMesh()), nullptr);

    AssetBundle* bundle = ExtractAssetBundle(m_Folder / "Raw/Arena.raw.bundle");
    ASSERT_NE(bundle, nullptr);
    // The bundle's level is loaded under this name, which is known after the bundle has been
    // extracted.
    NavMeshSettings* settings = LevelSettings("BuildPlayer-Arena");
    ASSERT_NE(settings, nullptr);
    NavMesh* mesh = settings->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "Arena NavMesh");
    SerializedObjectIdentifier stored;
    // Traces the mesh back to the file it is stored in, to show that it lies in the bundle's
    // shared assets and not in those of the build.
    ASSERT_TRUE(m_Manager->InstanceIDToSerializedObjectIdentifier(mesh->GetInstanceID(), &stored));
    EXPECT_EQ(m_Manager->PathIDToPathName(stored.serializedFileIndex),
              "BuildPlayer-Arena.sharedAssets");
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition(Vector3f(1, 0, 1), &hit,
                                     wmQueryFilter::createFilterForIncludeFlags(1), 0.1F));
    // Left until the checks are done, since the settings and the mesh were both loaded from this
    // bundle.
    UnloadAssetBundle(*bundle, true);
    ReleasePreloadManager();
}
