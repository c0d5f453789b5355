// The game's data as the build wrote it into build/game: the tag manager holds every tag and
// layer the game's scripts name, the account the web service's signing text, and the map "Yard"
// holds each of its scene conventions, as the runner's lines report them in runs of the player on
// both back ends.
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQueryFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Tools/DataBuilder/Game/GameSourceFiles.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"
#include "Tools/GameWebService/GameWebService.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const bool gUserDataFolder = []
{
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
    return true;
}();

std::string GameFolder()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/game");
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of the class's body in the C# source: from its declaration to the next class.
std::string ClassBody(const std::string& source, const std::string& name)
{
    const size_t start = source.find("public static class " + name);
    if (start == std::string::npos)
        return {};
    const size_t end = source.find("public static class ", start + 1);
    return source.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The tag texts and the layers (name, number) the game's names declare.
std::vector<std::string> DeclaredTags(const std::string& source)
{
    std::vector<std::string> tags;
    const std::string body = ClassBody(source, "Tags");
    const std::regex constant(R"re(public const string \w+ = "([^"]+)";)re");
    for (std::sregex_iterator it(body.begin(), body.end(), constant), end; it != end; ++it)
        tags.push_back((*it)[1]);
    return tags;
}

std::vector<std::pair<std::string, int>> DeclaredLayers(const std::string& source)
{
    std::vector<std::pair<std::string, int>> layers;
    const std::string body = ClassBody(source, "Layers");
    const std::regex layer(R"re(new Layer\("([^"]+)", (\d+)\))re");
    for (std::sregex_iterator it(body.begin(), body.end(), layer), end; it != end; ++it)
        layers.emplace_back((*it)[1], std::stoi((*it)[2]));
    return layers;
}

TEST(GameDataTests, TheTagManagerHoldsEveryTagAndLayerTheScriptsName)
{
    const std::string source = ReadText(kSourceGameNames);
    const std::vector<std::string> tags = DeclaredTags(source);
    const std::vector<std::pair<std::string, int>> layers = DeclaredLayers(source);
    ASSERT_GE(tags.size(), 10u);
    ASSERT_EQ(layers.size(), 6u);

    InitializeObjectModelForTests();
    PathNamePersistentManager manager(0, 2);
    ScopedCurrentDirectory inData(GameFolder() + "/Data");
    RegisterDefaultTagsAndLayerMasks();
    ASSERT_NE(PPtr<Object>(manager.GetInstanceIDFromPathAndFileID("mainData",
                                                                  ManagerContext::kTagManager + 1))
                  .
                  operator Object*(),
              nullptr);
    for (const std::string& tag : tags)
        EXPECT_GE(StringToTag(tag), 0) << tag;
    for (const auto& [name, number] : layers)
        EXPECT_EQ(LayerToString(number), name) << number;
    UnloadStoredObjectsForTests();
    RegisterDefaultTagsAndLayerMasks();
}

// The value of "key = value" in a fixture's configuration, or empty.
std::string ConfigurationValue(const std::string& text, const std::string& key)
{
    const std::regex entry("(^|\n)" + key + " = ([^\n]*)");
    std::smatch match;
    return std::regex_search(text, match, entry) ? match[2].str() : std::string();
}

// The account in the first level (in mainData) stores the web service's signing text as a stored
// string (its length, then its bytes), so the game signs requests the loopback service accepts.
TEST(GameDataTests, TheAccountCarriesTheWebServicesSigningText)
{
    const std::string secret = ConfigurationValue(ReadText(kSourceWebServiceConf), "secret");
    ASSERT_FALSE(secret.empty());
    const std::string level = ReadText(GameFolder() + "/Data/mainData");
    ASSERT_FALSE(level.empty());
    const uint32_t length = static_cast<uint32_t>(secret.size());
    std::string stored(reinterpret_cast<const char*>(&length), sizeof length);
    stored += secret;
    EXPECT_NE(level.find(stored), std::string::npos);
}

// A name as the data stores it: its length, then its bytes.
std::string StoredName(const std::string& name)
{
    const uint32_t length = static_cast<uint32_t>(name.size());
    return std::string(reinterpret_cast<const char*>(&length), sizeof length) + name;
}

using StoredNames = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Each data file holds each of its names.
void ExpectStoredNames(const StoredNames& files)
{
    for (const auto& [file, names] : files)
    {
        const std::string data = ReadText(GameFolder() + "/Data/" + file);
        ASSERT_FALSE(data.empty()) << file;
        for (const std::string& name : names)
            EXPECT_NE(data.find(StoredName(name)), std::string::npos) << file << ": " << name;
    }
}

// The map keeps each weapon kind's first-person model with its hands, flash and particles under
// the camera's weapon holder; the shared assets keep the hands' clips with the events the
// reload calls, the grenade item, bomb and explosion prefabs, the soldier's third-person weapon
// models and muzzles, its body's aim poses and reloads of each weapon kind, and the synthesized
// sounds.
TEST(GameDataTests, TheWeaponsModelsClipsPrefabsAndSoundsAreStored)
{
    const StoredNames files = {
        {"level0",
         {"Ak47Model", "M4Model", "DeagleModel", "GrenadeModel", "BombModel", "Hands", "Flash",
          "Particles", "GunHolder"}},
        {"sharedassets0.assets",
         {"draw",
          "reload",
          "fire",
          "flash",
          "pin",
          "throw",
          "plant",
          "ClipOut",
          "ClipIn",
          "OnReloaded",
          "Grenade Item",
          "Bomb",
          "Grenade Explosion",
          "Kamikaze Explosion",
          "Bomb Explosion",
          "Rifle Shot",
          "Pistol Shot",
          "Ricochet",
          "Pin Pull",
          "Grenade Blast",
          "Bomb Beep",
          "Bomb Blast",
          "Bomb Defuse",
          "M4 Model",
          "M4 Muzzle",
          "Ak47 Model",
          "Ak47 Muzzle",
          "Deagle Model",
          "Deagle Muzzle",
          "rifle_0",
          "rifle_crouch_9",
          "pistol_5",
          "hold_crouch_0",
          "rifle__reload",
          "pistol__reload"}},
    };
    ExpectStoredNames(files);
}

// The map keeps its music player and its bot route of four waypoints; the shared assets keep
// the door's clips and creak, the pane's pieces and breaking sound, the zombies' sounds, clips
// and surface and the hostage's model, clips and sounds.
TEST(GameDataTests, TheMapsPropsMusicAndRouteAreStored)
{
    const StoredNames files = {
        {"level0", {"Music", "Bot Route", "Node 1", "Node 2", "Node 3", "Node 4"}},
        {"sharedassets0.assets",
         {"open",           "close",        "Door Creak",    "Glass Break",   "Glass Pieces",
          "Piece 1",        "Piece 4",      "Zombie Sigh",   "Zombie Attack", "zombie_walk",
          "zombie_run",     "zombie_idle",  "zombie_attack", "zombie_sight",  "zombie_jump",
          "Zombie Surface", "run",          "idle",          "Hostage Model", "Hostage Center",
          "Hostage Pickup", "Hostage Saved"}},
    };
    ExpectStoredNames(files);
}

// The shared assets keep two skins a team, each a skinned body with the bones the soldier's
// model names, with the body's mesh and the teams' surfaces.
TEST(GameDataTests, TheSoldiersTeamSkinsAreStored)
{
    const StoredNames files = {
        {"sharedassets0.assets",
         {"Team 1 Skin A", "Team 1 Skin B", "Team 2 Skin A", "Team 2 Skin B", "Skin Body",
          "Team 1 Skin Surface", "Team 2 Skin Surface Dark", "Hips", "Spine2", "Head", "Body"}},
    };
    ExpectStoredNames(files);
}

// The soldier's engine view streams every send, as its Parley view does: sent only when it
// changed, a still character's copy would measure its next packet against seconds of silence and
// take a jump of a hundred units as a walk.
TEST(GameDataTests, TheSoldiersEngineViewStreamsEverySend)
{
    InitializeObjectModelForTests();
    {
        // The prefab's scripts load without their runtime, which is no fault of the view.
        LogCapture quiet;
        PathNamePersistentManager manager(0, 2);
        ScopedCurrentDirectory inData(GameFolder() + "/Data");
        auto* network =
            dynamic_pptr_cast<NetworkManager>(PPtr<Object>(manager.GetInstanceIDFromPathAndFileID(
                "mainData", ManagerContext::kNetworkManager + 1)));
        ASSERT_NE(network, nullptr);
        NetworkView* soldier = nullptr;
        for (const auto& [guid, prefab] : network->GetAssetToPrefab())
            if (Vektu::GameObject* root = prefab;
                root != nullptr && root->GetName() == std::string("Soldier"))
                soldier = root->QueryComponentT<NetworkView>();
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->GetStateSynchronization(), NetworkView::kSyncUnreliable);
        UnloadStoredObjectsForTests();
    }
    RegisterDefaultTagsAndLayerMasks();
}

// The map's mesh carries the one-way link down from the raised floor, from (22, 2, 4) to
// (25, 0, 4), whose ends stand as the link object's children, where the guard of the link calls
// finds them.
TEST(GameDataTests, TheMapsMeshCarriesTheLinkDownFromTheRaisedFloor)
{
    InitializeObjectModelForTests();
    {
        LogCapture quiet;
        PathNamePersistentManager manager(0, 2);
        ScopedCurrentDirectory inData(GameFolder() + "/Data");
        NavMeshSettings* settings = nullptr;
        OffMeshLink* link = nullptr;
        for (int fileID = 1; fileID < 4096; ++fileID)
        {
            const int classID = manager.GetClassIDFromPathAndFileID("level0", fileID);
            const PPtr<Object> object(manager.GetInstanceIDFromPathAndFileID("level0", fileID));
            if (classID == ClassID(NavMeshSettings))
                settings = dynamic_pptr_cast<NavMeshSettings>(object);
            else if (classID == ClassID(OffMeshLink))
                link = dynamic_pptr_cast<OffMeshLink>(object);
        }
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(link, nullptr);
        NavMesh* mesh = settings->GetNavMesh();
        ASSERT_NE(mesh, nullptr);
        const wmNavMesh& library = *mesh->GetInternalNavMesh();
        const wmMeshTile* tile = nullptr;
        const wmPoly* poly = nullptr;
        ASSERT_EQ(library.getTileAndPolyByRef(link->GetPolyRef(), &tile, &poly), kStatusSuccess);
        EXPECT_EQ(poly->getType(), kPolyTypeOffMeshConnection);
        const wmOffMeshConRecord& record =
            tile->offMeshCons[int(poly - tile->polys) - tile->header->offMeshBase];
        EXPECT_EQ(record.flags & kOffMeshConBidirectional, 0);
        const float expected[6] = {22, 2, 4, 25, 0, 4};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(record.pos[i], expected[i], 0.01F) << i;
        Transform& own = link->GetGameObject()->GetComponentT<Transform>();
        ASSERT_EQ(own.GetChildrenCount(), 2);
        EXPECT_EQ(link->GetStart()->GetParent(), &own);
        EXPECT_EQ(link->GetEnd()->GetParent(), &own);
        UnloadStoredObjectsForTests();
    }
    RegisterDefaultTagsAndLayerMasks();
}

// Yard's two hostages wait 8 units from the nearest of team 2's spawn points, walled in: the mesh
// gives no straight way from either to that spawn, and its path crosses the room's wall line
// through the door.
TEST(GameDataTests, TheHostagesWaitNearTeamTwosSpawnBehindADoor)
{
    InitializeObjectModelForTests();
    {
        LogCapture quiet;
        PathNamePersistentManager manager(0, 2);
        ScopedCurrentDirectory inData(GameFolder() + "/Data");
        RegisterDefaultTagsAndLayerMasks();
        ASSERT_NE(PPtr<Object>(manager.GetInstanceIDFromPathAndFileID(
                                   "mainData", ManagerContext::kTagManager + 1))
                      .
                      operator Object*(),
                  nullptr);
        NavMeshSettings* settings = nullptr;
        std::vector<Vector3f> hostages;
        std::vector<Vector3f> spawns;
        std::vector<Vector3f> doors;
        for (int fileID = 1; fileID < 4096; ++fileID)
        {
            const int classID = manager.GetClassIDFromPathAndFileID("level0", fileID);
            const PPtr<Object> object(manager.GetInstanceIDFromPathAndFileID("level0", fileID));
            if (classID == ClassID(NavMeshSettings))
                settings = dynamic_pptr_cast<NavMeshSettings>(object);
            auto* placed = classID == ClassID(GameObject)
                               ? dynamic_pptr_cast<Vektu::GameObject>(object)
                               : nullptr;
            if (placed == nullptr)
                continue;
            const Vector3f at = placed->GetComponentT<Transform>().GetPosition();
            if (placed->GetTag() == unsigned(StringToTag("Hostage")))
                hostages.push_back(at);
            else if (placed->GetTag() == unsigned(StringToTag("Team2Spawn")))
                spawns.push_back(at);
            else if (placed->GetTag() == unsigned(StringToTag("Door")))
                doors.push_back(at);
        }
        ASSERT_NE(settings, nullptr);
        NavMesh* mesh = settings->GetNavMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(hostages.size(), 2u);
        ASSERT_FALSE(spawns.empty());
        ASSERT_FALSE(doors.empty());
        const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xFFFFFFFF);
        for (const Vector3f& hostage : hostages)
        {
            const Vector3f spawn =
                *std::min_element(spawns.begin(), spawns.end(),
                                  [&](const Vector3f& a, const Vector3f& b)
                                  { return Magnitude(a - hostage) < Magnitude(b - hostage); });
            EXPECT_NEAR(Magnitude(spawn - hostage), 8, 0.25F) << hostage.x;
            NavMeshHit hit;
            EXPECT_TRUE(mesh->Raycast(hostage, spawn, &hit, filter)) << "no wall between";
            NavMeshPath path;
            ASSERT_GT(mesh->CalculatePolygonPath(hostage, spawn, filter, &path), 1);
            ASSERT_EQ(path.pathStatus, kPathComplete);
            Vector3f corners[64];
            const int count = mesh->CalculatePathCorners(path, corners, 64);
            ASSERT_GT(count, 1);
            // Where the path crosses a door's line, it passes within the door's width of 2.
            int throughDoor = 0;
            for (int i = 1; i < count; ++i)
                for (const Vector3f& door : doors)
                {
                    const Vector3f& a = corners[i - 1];
                    const Vector3f& b = corners[i];
                    if ((a.z - door.z) * (b.z - door.z) > 0 || a.z == b.z)
                        continue;
                    const float x = a.x + (b.x - a.x) * (door.z - a.z) / (b.z - a.z);
                    if (std::abs(x - door.x) < 1 && std::abs(a.x - door.x) < 6)
                        ++throughDoor;
                }
            EXPECT_EQ(throughDoor, 1) << hostage.x;
        }
        UnloadStoredObjectsForTests();
    }
    RegisterDefaultTagsAndLayerMasks();
}

// The shared assets keep the soldier's body clips under the state names the scripts play (the
// hostage's run and idle are clips of their own under the same names), the view's
// crouch, jump and landing clips, its footsteps, fall, jump-pad and teleport sounds, its flashlight
// and the team markers' badges.
TEST(GameDataTests, TheSoldiersClipsAndSoundsAreStored)
{
    const std::string shared = ReadText(GameFolder() + "/Data/sharedassets0.assets");
    ASSERT_FALSE(shared.empty());
    size_t runs = 0;
    for (size_t at = shared.find(StoredName("run")); at != std::string::npos;
         at = shared.find(StoredName("run"), at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u) << "the soldier's and the hostage's";
    const StoredNames files = {
        {"sharedassets0.assets",
         {"crouch_walk", "crouch_idle", "jump", "view_crouch", "view_jump", "land", "Hips",
          "Spine2", "Soldier Step", "Soldier Step Alt", "Soldier Fall", "Jump Pad", "Teleport Out",
          "Teleport In", "Flashlight", "Flashlight Switch", "Team 1 Badge", "Team 2 Badge"}},
    };
    ExpectStoredNames(files);
}

// A short Ogg Vorbis track on the loopback web server: the map's music streams and plays it on
// both back ends.
TEST(GameDataTests, TheMapsMusicPlaysAStreamedTrackOnBothBackEnds)
{
    ToneDescription tone;
    tone.frequencies = {330.0, 440.0};
    tone.seconds = 2.0;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeTone(kSoundEncodingVorbis, tone, &bytes, &error)) << error;
    LoopbackHttp http;
    http.AddFixture("track.ogg", std::string(bytes.begin(), bytes.end()));
    const std::string track = http.URL("/files/track.ogg");
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolder(),
        {{"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline", "VEKTU_MATCH_SECONDS=15",
          "VEKTU_MATCH_MUSIC=" + track},
         {"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host", "VEKTU_MATCH_SECONDS=15",
          "VEKTU_MATCH_PORT=" + std::to_string(port), "VEKTU_MATCH_MUSIC=" + track}});
    ASSERT_EQ(runs.size(), 2u);
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find("Music: playing \"" + track + "\""), std::string::npos)
            << run.output;
    }
}

// The first level starts with the loader and the objects it shares: the version, the build's
// day, the level list and the skins come with the data, and the loader says it is ready.
TEST(GameDataTests, TheFirstLevelStartsWithTheLoaderReady)
{
    const std::string level = ReadText(GameFolder() + "/Data/mainData");
    for (const std::string text : {"1.27", "Yard", "Touch Skin", "Message Box", "Statistics"})
    {
        const uint32_t length = static_cast<uint32_t>(text.size());
        std::string stored(reinterpret_cast<const char*>(&length), sizeof length);
        EXPECT_NE(
            (level + ReadText(GameFolder() + "/Data/sharedassets0.assets")).find(stored + text),
            std::string::npos)
            << text;
    }
    const std::regex day(std::string("\n\0\0\0", 4) + "20[0-9]{2}-[01][0-9]-[0-3][0-9]");
    EXPECT_TRUE(std::regex_search(level, day)) << "the build's day, yyyy-MM-dd";

    const PlayerRun run = RunPlayerForTests(GameFolder(), "20");
    EXPECT_NE(run.output.find("Loader: ready (touch True, back end realtime, player \"player"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Exception: "), std::string::npos) << run.output;
}

// The first level holds the menu beside the loader: the menu shows its main page and the account
// reads its site data from the web service the environment names, before the match runner leaves
// for the map.
TEST(GameDataTests, TheMenuAndTheAccountAskTheWebServiceAtStart)
{
    GameWebServiceOptions options;
    std::string error;
    ASSERT_TRUE(
        LoadGameWebFixtures(std::filesystem::path(kSourceWebServiceConf).parent_path().string(),
                            &options.fixtures, &error))
        << error;
    GameWebService service(options);
    ASSERT_TRUE(service.IsRunning());
    const std::vector<PlayerRun> runs =
        RunPlayersForTests(GameFolder(), {{"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline",
                                           "VEKTU_MATCH_SECONDS=2",
                                           "VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL()}});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_NE(runs[0].output.find("Menu: page Main"), std::string::npos) << runs[0].output;
    EXPECT_NE(runs[0].output.find("Account: site loaded from " + service.GetBaseURL() + "account/"),
              std::string::npos)
        << runs[0].output;
    EXPECT_EQ(runs[0].output.find("Exception: "), std::string::npos) << runs[0].output;
}

// Each convention of the map in its count: the level's root and bounds, a navigation path
// between the teams' spawns, the props with their view numbers on Parley, the spawns and bot
// points; each run ends by itself.
TEST(GameDataTests, TheMapPlaysOnBothBackEndsAndEndsByItself)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolder(),
        {{"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline", "VEKTU_MATCH_SECONDS=2"},
         {"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host", "VEKTU_MATCH_SECONDS=2",
          "VEKTU_MATCH_PORT=" + std::to_string(port)}});
    ASSERT_EQ(runs.size(), 2u);
    const char kBounds[] = "bounds (-31 -1 -31) (31 4 31), navOk True";
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_TRUE(PrintedInOrder(
        runs[0].output,
        {std::string("Match: map Yard, backend parley, offline, level \"Level\", ") + kBounds,
         "Match: props 3 glass, 2 doors, 2 hostages, views 51-57", "Match: spawns 4 4 8",
         "Match: ended after 2"}));
    EXPECT_EQ(runs[1].exitStatus, 0) << runs[1].output;
    EXPECT_TRUE(PrintedInOrder(
        runs[1].output,
        {std::string("Match: map Yard, backend engine, host, level \"Level\", ") + kBounds,
         "Match: spawns 4 4 8", "Match: ended after 2"}));
    EXPECT_EQ(runs[1].output.find("Match: props"), std::string::npos)
        << "the engine's props wait for the master's view IDs";
}

// The map's camera rig carries the camera's shake clips, the bob holder with the walking and
// standing bob, the aim point, its seven image-effect slots switched off and the camera that
// holds the first-person weapons; the HUD all eleven buttons.
TEST(GameDataTests, TheCameraRigCarriesItsClipsHoldersAndTheHudsButtons)
{
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolder(),
        {{"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline", "VEKTU_MATCH_SECONDS=1"}});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_TRUE(PrintedInOrder(runs[0].output,
                               {"Match: spawns 4 4 8",
                                "Match: camera rig shake hit_1 hit_2 hit_3 hit_4 shake, bob "
                                "view_bob_1 view_bob_2, focus set, 7 "
                                "effects off, weapons under \"Main Camera\", hud 11 buttons"}));
}

const ComponentDescription* ScriptComponent(const GameObjectDescription& object,
                                            const std::string& script)
{
    for (const ComponentDescription& component : object.components)
        if (component.script == script)
            return &component;
    return nullptr;
}

// The names of the object's descendants that carry a drag button.
void CollectDragButtons(const GameObjectDescription& object, std::vector<std::string>* names)
{
    for (const GameObjectDescription& child : object.children)
    {
        if (ScriptComponent(child, "DragButton") != nullptr)
            names->push_back(child.name);
        CollectDragButtons(child, names);
    }
}

// A drag button keeps its place and hidden flag under its object's name, so the buttons of each
// level's HUD have names of their own; the HUD names every element it draws and every button.
TEST(GameDataTests, TheHudsDragButtonsHaveNamesOfTheirOwn)
{
    DataDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(DataDescriptionParser::Parse(ReadText(kSourceGameData), "Game.vdata", &description,
                                             &errors))
        << (errors.empty() ? "" : errors[0]);
    size_t huds = 0;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
        {
            const ComponentDescription* hud = ScriptComponent(object, "Hud");
            if (hud == nullptr)
                continue;
            ++huds;
            std::vector<std::string> names;
            CollectDragButtons(object, &names);
            EXPECT_EQ(names.size(), 14u) << level.name;
            const std::set<std::string> unique(names.begin(), names.end());
            EXPECT_EQ(unique.size(), names.size()) << level.name << ": two buttons share a name";
            std::set<std::string> assigned;
            for (const FieldAssignment& field : hud->fields)
                assigned.insert(field.path);
            for (const char* field :
                 {"bombZoneText", "progressBar",   "progressBack", "lifeText",      "maxLifeText",
                  "timeText",     "pointsText",    "scoreText",    "scoreBack",     "touchControls",
                  "playerHud",    "infoText",      "centerText",   "killText",      "damageFlash1",
                  "damageFlash2", "damageFlash3",  "damageFlash4", "lookStick",     "lookPad2",
                  "moveStick",    "editButton",    "reloadButton", "viewButton",    "chatButton",
                  "jumpButton",   "nextGunButton", "scoreButton",  "menuButton",    "hideButton",
                  "crouchButton", "cameraText",    "roundText",    "topScoresText", "smallFont",
                  "cameraText2"})
                EXPECT_EQ(assigned.count(field), 1u) << level.name << ": " << field;
        }
    EXPECT_GE(huds, 1u);
}

// The game's data description as the source tree holds it.
DataDescription GameDescription()
{
    DataDescription description;
    std::vector<std::string> errors;
    EXPECT_TRUE(DataDescriptionParser::Parse(ReadText(kSourceGameData), "Game.vdata", &description,
                                             &errors))
        << (errors.empty() ? "" : errors[0]);
    return description;
}

const FieldAssignment* Field(const std::vector<FieldAssignment>& fields, const std::string& path)
{
    for (const FieldAssignment& field : fields)
        if (field.path == path)
            return &field;
    return nullptr;
}

const ComponentDescription* ComponentOfClass(const GameObjectDescription& object,
                                             const std::string& className)
{
    for (const ComponentDescription& component : object.components)
        if (component.className == className)
            return &component;
    return nullptr;
}

std::vector<double> Numbers(const FieldAssignment* field)
{
    std::vector<double> numbers;
    if (field != nullptr)
    {
        EXPECT_TRUE(field->value.CollectNumbers(&numbers)) << field->value.Describe();
    }
    return numbers;
}

void CollectNamed(const GameObjectDescription& object, const std::string& name,
                  std::vector<const GameObjectDescription*>* found)
{
    for (const GameObjectDescription& child : object.children)
    {
        if (child.name == name)
            found->push_back(&child);
        CollectNamed(child, name, found);
    }
}

// The vertical band of one line of a screen text at its place: one line of the built-in font on
// the smallest screen the game runs on (320 pixels high) takes 0.06 of the height, above a lower
// anchor, below an upper one and around a middle one.
struct TextBand
{
    std::string name;
    double bottom = 0;
    double top = 0;
};

constexpr double kLineShare = 0.06;

bool TextBandOf(const GameObjectDescription& object, TextBand* band)
{
    const ComponentDescription* text = ComponentOfClass(object, "GUIText");
    if (text == nullptr)
        return false;
    const ComponentDescription* transform = ComponentOfClass(object, "Transform");
    const std::vector<double> place =
        Numbers(transform == nullptr ? nullptr : Field(transform->fields, "m_LocalPosition"));
    const std::vector<double> anchor = Numbers(Field(text->fields, "m_Anchor"));
    const double y = place.size() == 3 ? place[1] : 0;
    const int row = anchor.empty() ? 0 : static_cast<int>(anchor[0]) / 3;
    band->name = object.name;
    band->bottom = row == 0 ? y - kLineShare : row == 1 ? y - kLineShare / 2 : y;
    band->top = band->bottom + kLineShare;
    return true;
}

void CollectTextBands(const GameObjectDescription& object, std::vector<TextBand>* bands)
{
    for (const GameObjectDescription& child : object.children)
    {
        TextBand band;
        if (TextBandOf(child, &band))
            bands->push_back(band);
        CollectTextBands(child, bands);
    }
}

// The loader's statistics line stays on screen through every level and runs across the whole
// width: on its own band at an edge of the screen it covers none of the HUD's texts (the timer
// at the top among them) on any level with a HUD.
TEST(GameDataTests, TheStatisticsLineCoversNoneOfTheHudsTexts)
{
    const DataDescription description = GameDescription();
    TextBand statistics;
    bool found = false;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
            if (ScriptComponent(object, "Loader") != nullptr)
            {
                std::vector<const GameObjectDescription*> named;
                CollectNamed(object, "Statistics", &named);
                ASSERT_EQ(named.size(), 1u);
                found = TextBandOf(*named[0], &statistics);
            }
    ASSERT_TRUE(found) << "the loader's statistics text";
    const bool onBottomEdge = std::abs(statistics.bottom) < 1e-9;
    const bool onTopEdge = std::abs(statistics.top - 1) < 1e-9;
    EXPECT_TRUE(onBottomEdge || onTopEdge)
        << "from " << statistics.bottom << " to " << statistics.top;
    size_t huds = 0;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
        {
            if (ScriptComponent(object, "Hud") == nullptr)
                continue;
            ++huds;
            std::vector<TextBand> bands;
            CollectTextBands(object, &bands);
            EXPECT_GE(bands.size(), 10u) << level.name;
            for (const TextBand& band : bands)
                EXPECT_TRUE(band.top <= statistics.bottom + 1e-9 ||
                            band.bottom >= statistics.top - 1e-9)
                    << level.name << ": \"" << band.name << "\" from " << band.bottom << " to "
                    << band.top << " meets the statistics line from " << statistics.bottom << " to "
                    << statistics.top;
        }
    EXPECT_GE(huds, 1u);
}

// A box on the screen in pixels, from its lower left corner.
struct ScreenBox
{
    std::string name;
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

bool BoxesMeet(const ScreenBox& a, const ScreenBox& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::vector<double> LocalPosition(const GameObjectDescription& object)
{
    const ComponentDescription* transform = ComponentOfClass(object, "Transform");
    const std::vector<double> place =
        Numbers(transform == nullptr ? nullptr : Field(transform->fields, "m_LocalPosition"));
    return place.size() == 3 ? place : std::vector<double>{0, 0, 0};
}

// On touch devices every drag button is a square of the icon size's share of the screen height,
// centred on its place; the loader's default icon size is an eighth.
constexpr double kDefaultIconSize = 0.125;

std::vector<ScreenBox> DragButtonBoxes(const GameObjectDescription& hud, double width,
                                       double height)
{
    std::vector<ScreenBox> boxes;
    std::vector<std::string> names;
    CollectDragButtons(hud, &names);
    for (const std::string& name : names)
    {
        std::vector<const GameObjectDescription*> found;
        CollectNamed(hud, name, &found);
        const std::vector<double> place = LocalPosition(*found.at(0));
        const double half = height * kDefaultIconSize / 2;
        boxes.push_back({name, place[0] * width - half, place[1] * height - half,
                         place[0] * width + half, place[1] * height + half});
    }
    return boxes;
}

// The longest text each of the HUD's lasting texts shows in a match, with its number of lines:
// the timer, the team scores over the three best players, the followed character's life,
// ammunition and points, and its line of score and deaths.
struct HudTextExtent
{
    const char* name;
    int characters;
    int lines;
};

constexpr HudTextExtent kLastingHudTexts[] = {
    {"Time Text", 5, 1},     {"Top Scores Text", 22, 4}, {"Life Text", 8, 1},
    {"Max Life Text", 5, 1}, {"Ammo Text", 9, 1},        {"Points Text", 10, 1},
    {"Player Line", 30, 1},
};

// The built-in font's line is a fixed number of pixels (0.06 of the smallest, 320-pixel high
// screen), and its average advance about half of it.
constexpr double kLinePixels = 0.06 * 320;
constexpr double kAdvancePixels = kLinePixels / 2;

// The text's box at its place: its anchor's column puts it right of, around or left of the place,
// its row below, around or above it.
ScreenBox TextBox(const GameObjectDescription& object, const HudTextExtent& extent, double width,
                  double height)
{
    const std::vector<double> place = LocalPosition(object);
    const ComponentDescription* text = ComponentOfClass(object, "GUIText");
    const std::vector<double> anchor =
        Numbers(text == nullptr ? nullptr : Field(text->fields, "m_Anchor"));
    const int code = anchor.empty() ? 0 : static_cast<int>(anchor[0]);
    const double across = extent.characters * kAdvancePixels;
    const double down = extent.lines * kLinePixels;
    const double left = place[0] * width - across * (code % 3) / 2;
    const double bottom = place[1] * height - down * (2 - code / 3) / 2;
    return {object.name, left, bottom, left + across, bottom + down};
}

// The HUD's touch buttons stay usable on the phone's portrait screen and the usual landscape
// ones at the default icon size: each lies inside the screen, apart from every other and off
// the timer, the scores, the player's lines and the loader's statistics line.
TEST(GameDataTests, TheHudsTouchButtonsLieApartOnScreenAndOffItsTexts)
{
    const DataDescription description = GameDescription();
    const GameObjectDescription* statistics = nullptr;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
            if (ScriptComponent(object, "Loader") != nullptr)
            {
                std::vector<const GameObjectDescription*> named;
                CollectNamed(object, "Statistics", &named);
                ASSERT_EQ(named.size(), 1u);
                statistics = named[0];
            }
    ASSERT_NE(statistics, nullptr) << "the loader's statistics text";
    const struct
    {
        double width;
        double height;
    } screens[] = {{320, 480}, {480, 320}, {640, 480}};
    size_t huds = 0;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
        {
            if (ScriptComponent(object, "Hud") == nullptr)
                continue;
            ++huds;
            for (const auto& screen : screens)
            {
                const std::string where = level.name + " at " + std::to_string(int(screen.width)) +
                                          "x" + std::to_string(int(screen.height)) + ": ";
                const std::vector<ScreenBox> buttons =
                    DragButtonBoxes(object, screen.width, screen.height);
                EXPECT_EQ(buttons.size(), 14u) << where;
                // The statistics line runs across the whole width.
                std::vector<ScreenBox> texts = {
                    TextBox(*statistics, {"Statistics", 0, 1}, screen.width, screen.height)};
                texts[0].left = 0;
                texts[0].right = screen.width;
                for (const HudTextExtent& extent : kLastingHudTexts)
                {
                    std::vector<const GameObjectDescription*> named;
                    CollectNamed(object, extent.name, &named);
                    ASSERT_EQ(named.size(), 1u) << where << extent.name;
                    texts.push_back(TextBox(*named[0], extent, screen.width, screen.height));
                }
                for (size_t i = 0; i < buttons.size(); ++i)
                {
                    const ScreenBox& button = buttons[i];
                    EXPECT_TRUE(button.left >= 0 && button.bottom >= 0 &&
                                button.right <= screen.width && button.top <= screen.height)
                        << where << button.name << " leaves the screen";
                    for (size_t j = i + 1; j < buttons.size(); ++j)
                        EXPECT_FALSE(BoxesMeet(button, buttons[j]))
                            << where << button.name << " overlaps " << buttons[j].name;
                    for (const ScreenBox& text : texts)
                        EXPECT_FALSE(BoxesMeet(button, text))
                            << where << button.name << " covers " << text.name;
                }
            }
        }
    EXPECT_GE(huds, 1u);
}

// A first-person muzzle flash is drawn only while its clip plays after a shot: at rest it has no
// size, and the clip flares it from a size beside the gun's (no key larger than a tenth of a
// unit across its face) back to none, where the last key leaves it.
TEST(GameDataTests, TheFirstPersonMuzzleFlashesAreHiddenButForTheirClip)
{
    const DataDescription description = GameDescription();
    size_t flashes = 0;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
        {
            std::vector<const GameObjectDescription*> found;
            CollectNamed(object, "Flash", &found);
            for (const GameObjectDescription* flash : found)
            {
                ++flashes;
                const ComponentDescription* transform = ComponentOfClass(*flash, "Transform");
                ASSERT_NE(transform, nullptr) << level.name;
                EXPECT_EQ(Numbers(Field(transform->fields, "m_LocalScale")),
                          (std::vector<double>{0, 0, 0}))
                    << level.name << ": a flash at rest is drawn beside the gun";
                const ComponentDescription* animation = ComponentOfClass(*flash, "Animation");
                ASSERT_NE(animation, nullptr) << level.name;
                const FieldAssignment* clips = Field(animation->fields, "m_Animations");
                ASSERT_NE(clips, nullptr) << level.name;
                EXPECT_EQ(clips->value.Describe(), "[@\"flash\"]") << level.name;
            }
        }
    EXPECT_EQ(flashes, 3u);
    const AssetDescription* clip = nullptr;
    for (const AssetDescription& asset : description.assets)
        if (asset.className == "AnimationClip" && asset.name == "flash")
            clip = &asset;
    ASSERT_NE(clip, nullptr);
    const std::vector<double> keys = Numbers(Field(clip->fields, "scale"));
    ASSERT_GE(keys.size(), 8u);
    ASSERT_EQ(keys.size() % 4, 0u) << "keys of a time and three sizes";
    for (size_t key = 0; key < keys.size(); key += 4)
    {
        EXPECT_LE(std::max(keys[key + 1], keys[key + 2]), 0.15) << "key at " << keys[key];
        EXPECT_LE(keys[key + 3], 0.05) << "key at " << keys[key];
    }
    EXPECT_GT(keys[1], 0.0) << "the flare starts visible";
    EXPECT_EQ(std::vector<double>(keys.end() - 3, keys.end()), (std::vector<double>{0, 0, 0}))
        << "the clip's end leaves the flash visible";
}

const GameObjectDescription* Prefab(const DataDescription& description, const std::string& name)
{
    for (const GameObjectDescription& prefab : description.prefabs)
        if (prefab.name == name)
            return &prefab;
    return nullptr;
}

// The script components of the prefab with the fields each sets, as the description writes them.
std::vector<std::string> ScriptFields(const GameObjectDescription& prefab)
{
    std::vector<std::string> lines;
    for (const ComponentDescription& component : prefab.components)
        if (!component.script.empty())
        {
            lines.push_back(component.script);
            for (const FieldAssignment& field : component.fields)
                if (field.path != "size" && field.path != "duration")
                    lines.push_back(component.script + "." + field.path + " = " +
                                    field.value.Describe());
        }
    return lines;
}

// The planted bomb's explosion is as whole as the grenade's, bigger and longer: its heat wave,
// its bang and its debris.
TEST(GameDataTests, TheBombsExplosionIsAsWholeAsTheGrenades)
{
    const DataDescription description = GameDescription();
    const GameObjectDescription* grenade = Prefab(description, "Grenade Explosion");
    const GameObjectDescription* bomb = Prefab(description, "Bomb Explosion");
    ASSERT_NE(grenade, nullptr);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(ScriptFields(*bomb), ScriptFields(*grenade));
}

// A kamikaze soldier's blast sounds where it stands, with a clip the data holds.
TEST(GameDataTests, TheKamikazeSoldierHasABlastSound)
{
    const DataDescription description = GameDescription();
    const GameObjectDescription* soldier = Prefab(description, "Soldier");
    ASSERT_NE(soldier, nullptr);
    const ComponentDescription* player = ScriptComponent(*soldier, "Player");
    ASSERT_NE(player, nullptr);
    const FieldAssignment* sound = Field(player->fields, "kamikazeSound");
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->value.kind, FieldValue::kReference);
    bool stored = false;
    for (const AssetDescription& asset : description.assets)
        stored = stored || (asset.className == "AudioClip" && asset.name == sound->value.text);
    EXPECT_TRUE(stored) << sound->value.text;
}

const GameObjectDescription* Child(const GameObjectDescription& object, const std::string& name)
{
    for (const GameObjectDescription& child : object.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// The names of the object's descendants, but for the subtrees of the children named skip.
void CollectNames(const GameObjectDescription& object, const std::string& skip,
                  std::set<std::string>* names)
{
    for (const GameObjectDescription& child : object.children)
        if (child.name != skip)
        {
            names->insert(child.name);
            CollectNames(child, skip, names);
        }
}

// A skin's body replaces the soldier model's body and binds to the model's bones by name: every
// bone of every skin is a bone of the model outside the body it replaces, and the head's
// collider stays there too, or a skinned soldier has no head to shoot and is not drawn.
TEST(GameDataTests, EverySkinBindsToTheSoldierModelsBones)
{
    const DataDescription description = GameDescription();
    const GameObjectDescription* soldier = Prefab(description, "Soldier");
    ASSERT_NE(soldier, nullptr);
    const GameObjectDescription* model = Child(*soldier, "Model");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(Child(*model, "Body"), nullptr);
    std::set<std::string> bones;
    CollectNames(*model, "Body", &bones);
    EXPECT_EQ(bones.count("Head"), 1u) << "the head collider goes with the replaced body";
    const ComponentDescription* player = ScriptComponent(*soldier, "Player");
    ASSERT_NE(player, nullptr);
    std::set<std::string> skins;
    for (const char* set :
         {"tSkins", "ctSkins", "tSkinsExtra", "ctSkinsExtra", "tSkinsMobile", "ctSkinsMobile"})
    {
        const FieldAssignment* field = Field(player->fields, set);
        ASSERT_NE(field, nullptr) << set;
        for (const FieldValue& skin : field->value.items)
            skins.insert(skin.text);
    }
    EXPECT_EQ(skins.size(), 4u);
    for (const std::string& name : skins)
    {
        const GameObjectDescription* skin = Prefab(description, name);
        ASSERT_NE(skin, nullptr) << name;
        const GameObjectDescription* body = Child(*skin, "Body");
        ASSERT_NE(body, nullptr) << name;
        const ComponentDescription* renderer = ComponentOfClass(*body, "SkinnedMeshRenderer");
        ASSERT_NE(renderer, nullptr) << name;
        const FieldAssignment* skinBones = Field(renderer->fields, "m_Bones");
        ASSERT_NE(skinBones, nullptr) << name;
        EXPECT_EQ(skinBones->value.items.size(), 3u) << name;
        for (const FieldValue& bone : skinBones->value.items)
        {
            const std::string boneName = bone.text.substr(bone.text.rfind('/') + 1);
            EXPECT_EQ(bones.count(boneName), 1u) << name << ": " << bone.text;
        }
    }
}

// The camera hides the first-person models and the observed soldier shows its weapon's only in
// first person, both finding them as skinned renderers: a plain mesh renderer there stays drawn
// in third person. Each model is skinned to its own transform, which its clips move.
TEST(GameDataTests, TheFirstPersonModelsAreSkinnedToThemselves)
{
    const DataDescription description = GameDescription();
    size_t models = 0;
    for (const LevelDescription& level : description.levels)
        for (const GameObjectDescription& object : level.gameObjects)
        {
            std::vector<const GameObjectDescription*> holders;
            CollectNamed(object, "GunHolder", &holders);
            for (const GameObjectDescription* holder : holders)
                for (const GameObjectDescription& weapon : holder->children)
                {
                    const std::string handsName =
                        weapon.name == "Ak47Model" || weapon.name == "M4Model"
                            ? std::string("Hands")
                            : weapon.name;
                    const GameObjectDescription* hands = Child(weapon, handsName);
                    ASSERT_NE(hands, nullptr) << weapon.name;
                    ++models;
                    EXPECT_EQ(ComponentOfClass(*hands, "MeshRenderer"), nullptr) << weapon.name;
                    const ComponentDescription* renderer =
                        ComponentOfClass(*hands, "SkinnedMeshRenderer");
                    ASSERT_NE(renderer, nullptr) << weapon.name;
                    const std::string self = object.name + "/Shake/Bob/Main Camera/GunHolder/" +
                                             weapon.name + "/" + handsName;
                    EXPECT_EQ(Field(renderer->fields, "m_Bones")->value.Describe(),
                              "[@\"" + self + "\"]")
                        << weapon.name;
                    EXPECT_EQ(Field(renderer->fields, "m_RootBone")->value.Describe(),
                              "@\"" + self + "\"")
                        << weapon.name;
                }
        }
    EXPECT_EQ(models, 5u);
}

// One single-player match with these variables as a host on the engine networking's free port
// and offline on Parley, both at once.
std::vector<PlayerRun> RunOnBothBackEnds(const std::vector<std::string>& common)
{
    const int port = FreeUdpPortForTests();
    if (port == 0)
    {
        ADD_FAILURE() << "no free port for the engine networking";
        return {};
    }
    std::vector<std::string> engine = {"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host",
                                       "VEKTU_MATCH_PORT=" + std::to_string(port)};
    std::vector<std::string> parley = {"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline"};
    engine.insert(engine.end(), common.begin(), common.end());
    parley.insert(parley.end(), common.begin(), common.end());
    return RunPlayersForTests(GameFolder(), {engine, parley});
}

// The soldier prefab spawns for the host and for each bot the host adds, teams alternating, at
// the spawn points of its team, on both back ends; each is linked to its record and listed at
// the end.
TEST(GameDataTests, TheHostsCharacterAndItsBotsSpawnAndAreListedAtTheEnd)
{
    const std::vector<std::string> common = {"VEKTU_MATCH_SECONDS=2", "VEKTU_MATCH_TEAM=1",
                                             "VEKTU_MATCH_BOTS=2", "VEKTU_MATCH_NAME=Hosta"};
    const std::vector<PlayerRun> runs = RunOnBothBackEnds(common);
    ASSERT_EQ(runs.size(), 2u);
    for (const PlayerRun& run : runs)
    {
        const std::string& output = run.output;
        EXPECT_EQ(run.exitStatus, 0) << output;
        const std::regex spawn(R"re(Spawn: "([^"]+)" team (\d) at (\S+) (\S+) (\S+)\n)re");
        std::vector<std::string> spawned;
        for (std::sregex_iterator it(output.begin(), output.end(), spawn), end; it != end; ++it)
        {
            spawned.push_back((*it)[1].str() + " " + (*it)[2].str());
            // Each team starts at its own end of the yard, 0.4 above the spawn point.
            const float z = std::stof((*it)[5]);
            EXPECT_TRUE((*it)[2] == "1" ? z < -20 : z > 20) << (*it)[0];
            EXPECT_EQ((*it)[4], "0.40") << (*it)[0];
        }
        ASSERT_EQ(spawned.size(), 3u) << output;
        EXPECT_EQ(spawned[0], "hosta 1");
        EXPECT_NE(spawned[1].find(" bot "), std::string::npos);
        EXPECT_EQ(spawned[1].back(), '1');
        EXPECT_EQ(spawned[2].back(), '2');
        EXPECT_NE(spawned[1], spawned[2]) << "each bot its own name";
        const std::regex listed(R"re(Character: "[^"]+" team \d life 100 at )re");
        EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), listed),
                                std::sregex_iterator()),
                  3)
            << output;
        EXPECT_TRUE(PrintedInOrder(output, {"Match: ended after", "Character: \"hosta\" team 1"}));
    }
}

// The scripted drive runs the host's soldier towards the yard's centre to its steady speed, pushes
// its look past the top, jumps and crouches, on both back ends; the camera stays in first person
// and the soldier holds its team's rifle and wears its team's skin on its model's bones.
TEST(GameDataTests, TheDrivenSoldierRunsLooksUpAndCrouchesOnBothBackEnds)
{
    const std::vector<std::string> common = {"VEKTU_MATCH_SECONDS=8", "VEKTU_MATCH_TEAM=1",
                                             "VEKTU_MATCH_NAME=Driver", "VEKTU_MATCH_DRIVE=1"};
    const std::vector<PlayerRun> runs = RunOnBothBackEnds(common);
    ASSERT_EQ(runs.size(), 2u);
    const std::regex drive(
        R"re(Drive: "driver" speed (\S+) after 1\.5 s, pitch -85\.00, crouched True, camera follows "driver" in first person)re");
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(run.output, line, drive)) << run.output;
        EXPECT_NEAR(std::stof(line[1]), 8.6F, 0.2F) << line[0];
        EXPECT_NE(run.output.find(": weapon 1 Ak47"), std::string::npos)
            << "team 1 holds its own rifle\n"
            << run.output;
        EXPECT_EQ(run.output.find("the model has no bone"), std::string::npos)
            << "the team's skin binds to the model's bones\n"
            << run.output;
        EXPECT_EQ(run.output.find("Exception: "), std::string::npos) << run.output;
    }
}

// The game's web service on loopback from its shipped fixtures, keeping the line of every
// request it answers.
class RecordingWebService
{
public:
    RecordingWebService()
    {
        GameWebServiceOptions options;
        std::string error;
        m_Loaded =
            LoadGameWebFixtures(std::filesystem::path(kSourceWebServiceConf).parent_path().string(),
                                &options.fixtures, &error);
        options.onRequest = [this](const std::string& line)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Lines.push_back(line);
        };
        m_Service = std::make_unique<GameWebService>(options);
    }

    bool Ready() const { return m_Loaded && m_Service->IsRunning(); }
    std::string Base() const { return m_Service->GetBaseURL(); }

    int Count(const std::string& line) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<int>(std::count(m_Lines.begin(), m_Lines.end(), line));
    }

private:
    bool m_Loaded = false;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    std::unique_ptr<GameWebService> m_Service;
};

// The range on both back ends: the rifle kills the bot 10 units ahead in a few hits and one
// grenade the bot 5 units ahead; with the web service and a password each kill sends its plain
// count and its report signed by the player. Without the service the match sends no report.
TEST(GameDataTests, TheRangeDriveKillsTwoBotsAndReportsEachKillSigned)
{
    RecordingWebService engineWeb;
    RecordingWebService parleyWeb;
    ASSERT_TRUE(engineWeb.Ready());
    ASSERT_TRUE(parleyWeb.Ready());
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::vector<std::string> common = {"VEKTU_MATCH_SECONDS=40", "VEKTU_MATCH_TEAM=1",
                                             "VEKTU_MATCH_NAME=ada", "VEKTU_MATCH_DRIVE=range",
                                             "VEKTU_MATCH_PASSWORD=ada-secret-1"};
    std::vector<std::string> engine = {"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host",
                                       "VEKTU_MATCH_PORT=" + std::to_string(port),
                                       "VEKTU_MATCH_WEB=" + engineWeb.Base()};
    std::vector<std::string> parley = {"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline",
                                       "VEKTU_MATCH_WEB=" + parleyWeb.Base()};
    std::vector<std::string> unreported = {"VEKTU_MATCH_BACKEND=parley",
                                           "VEKTU_MATCH_ROLE=offline"};
    for (std::vector<std::string>* run : {&engine, &parley, &unreported})
        run->insert(run->end(), common.begin(), common.end());
    const std::vector<PlayerRun> runs =
        RunPlayersForTests(GameFolder(), {engine, parley, unreported});
    ASSERT_EQ(runs.size(), 3u);
    const std::regex rifle(
        R"re(Range: rifle killed "([^"]+)" with (\d+) shots and (\d+) hits, magazine (\d+) of 30)re");
    const std::regex grenade(R"re(Range: grenade killed "([^"]+)")re");
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        std::smatch rifleLine;
        std::smatch grenadeLine;
        ASSERT_TRUE(std::regex_search(run.output, rifleLine, rifle)) << run.output;
        ASSERT_TRUE(std::regex_search(run.output, grenadeLine, grenade)) << run.output;
        const int shots = std::stoi(rifleLine[2]);
        const int hits = std::stoi(rifleLine[3]);
        EXPECT_GE(hits, 4) << rifleLine[0] << ": a hit takes 28 of 100";
        EXPECT_LE(hits, shots) << rifleLine[0];
        EXPECT_EQ(std::stoi(rifleLine[4]), 30 - shots) << rifleLine[0];
        EXPECT_NE(rifleLine[1], grenadeLine[1]);
        EXPECT_TRUE(PrintedInOrder(
            run.output,
            {"Kill: \"ada\" team 1 -> \"" + rifleLine[1].str() + "\" team 2", rifleLine[0].str(),
             "Kill: \"ada\" team 1 -> \"" + grenadeLine[1].str() + "\" team 2"}))
            << run.output;
    }
    for (const RecordingWebService* web : {&engineWeb, &parleyWeb})
    {
        EXPECT_EQ(web->Count("POST /account/stats -> 200"), 2);
        EXPECT_EQ(web->Count("POST /account/scores -> 200 (signed by \"ada\")"), 2);
    }
    EXPECT_EQ(runs[2].output.find("/stats"), std::string::npos) << runs[2].output;
    EXPECT_EQ(runs[2].output.find("/scores"), std::string::npos) << runs[2].output;
}

// The bomb run on both back ends: the local soldier of team 1 is handed the bomb, plants it in the
// bomb place 6 units from its spawn, and the round ends with the explosion 45 s on, won by team 1.
TEST(GameDataTests, TheBombDrivePlantsTheBombAndItsExplosionWinsTheRound)
{
    const std::vector<std::string> common = {"VEKTU_MATCH_SECONDS=70", "VEKTU_MATCH_TEAM=1",
                                             "VEKTU_MATCH_NAME=Bomber", "VEKTU_MATCH_DRIVE=bomb",
                                             "VEKTU_MATCH_ROUND_SECONDS=90"};
    const std::vector<PlayerRun> runs = RunOnBothBackEnds(common);
    ASSERT_EQ(runs.size(), 2u);
    const std::regex round(R"re(Round: 1 team 1 won after (\d+) s)re");
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_TRUE(PrintedInOrder(run.output, {"Bomb: \"bomber\" carries the bomb",
                                                "Bomb: planted by \"bomber\"", "Bomb: exploded",
                                                "Round: 1 team 1 won after"}))
            << run.output;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(run.output, line, round)) << run.output;
        EXPECT_GE(std::stoi(line[1]), 45) << line[0];
        EXPECT_LE(std::stoi(line[1]), 60) << line[0];
        EXPECT_EQ(run.output.find("Bomb drive: stopped"), std::string::npos) << run.output;
    }
}

// The rescue: the soldier, alone on team 2 against one standing bot, opens the hostages' door,
// leads each hostage out to its spawn point, and the second rescue wins the round long before
// its time.
TEST(GameDataTests, TheHostageDriveSavesBothHostagesAndTheirRescueWinsTheRound)
{
    const std::vector<std::string> common = {
        "VEKTU_MATCH_SECONDS=50", "VEKTU_MATCH_TEAM=2", "VEKTU_MATCH_NAME=Rescuer",
        "VEKTU_MATCH_DRIVE=hostage", "VEKTU_MATCH_ROUND_SECONDS=120"};
    const std::vector<PlayerRun> runs = RunOnBothBackEnds(common);
    ASSERT_EQ(runs.size(), 2u);
    const std::regex round(R"re(Round: 1 team 2 won after (\d+) s)re");
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(run.output.find("Hostage drive: stopped"), std::string::npos) << run.output;
        EXPECT_TRUE(PrintedInOrder(
            run.output, {"\" open True", "\" saved", "\" saved", "Round: 1 team 2 won after"}))
            << run.output;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(run.output, line, round)) << run.output;
        EXPECT_LE(std::stoi(line[1]), 40) << line[0];
        EXPECT_EQ(run.output.find("Round: 1 team 2 won after"), run.output.rfind("Round: 1 "))
            << "one result for the first round";
    }
}

// A second host on a port that is taken joins the first at the configured host; when the first
// ends, which it does a few seconds after the second's record came, the lost connection brings
// the second back to the first level, which ends its match.
TEST(GameDataTests, ASecondHostJoinsTheFirstAndEndsWhenItsConnectionIsLost)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string portVariable = "VEKTU_MATCH_PORT=" + std::to_string(port);
    std::unique_ptr<ToolProcess> first = StartPlayerForTests(
        GameFolder(), {"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host",
                       "VEKTU_MATCH_SECONDS=4", "VEKTU_MATCH_AWAIT_RECORDS=2", portVariable});
    std::string firstTranscript;
    ASSERT_TRUE(AwaitPlayerLine(*first, "Match: spawns", firstTranscript));
    const std::vector<PlayerRun> second = RunPlayersForTests(
        GameFolder(), {{"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host",
                        "VEKTU_MATCH_SECONDS=30", "VEKTU_MATCH_HOST=127.0.0.1", portVariable}});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first->Wait(90000), 0) << firstTranscript;
    EXPECT_EQ(second[0].exitStatus, 2) << second[0].output;
    EXPECT_TRUE(PrintedInOrder(
        second[0].output, {"Game: hosting on port " + std::to_string(port) + " failed",
                           "joining 127.0.0.1.", "Match: spawns 4 4 8", "Match: disconnected"}));
    EXPECT_EQ(second[0].output.find("Match: ended"), std::string::npos) << second[0].output;
}

// The environment is checked before any connection: a refused value ends the run at once.
TEST(GameDataTests, ARefusedSettingEndsTheRunWithStatusTwo)
{
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolder(), {{"VEKTU_MATCH_MODE=capture"}, {"VEKTU_MATCH_SECONDS=-1"}});
    ASSERT_EQ(runs.size(), 2u);
    const char* variables[] = {"VEKTU_MATCH_MODE", "VEKTU_MATCH_SECONDS"};
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].exitStatus, 2) << runs[i].output;
        EXPECT_NE(runs[i].output.find(std::string("Match: ") + variables[i] + " is "),
                  std::string::npos)
            << runs[i].output;
        EXPECT_EQ(runs[i].output.find("Game: the map wakes"), std::string::npos);
    }
}
} // namespace
