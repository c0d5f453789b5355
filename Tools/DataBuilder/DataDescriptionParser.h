#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <vector>

// Reads the text form of a data description. It is indented like an outline, one entry a line,
// and "#" starts a comment:
//
//     assembly VektuDemo.dll
//         script VektuDemo.Mover
//         script VektuDemo.Spinner
//     asset PhysicMaterial "Ice"
//         dynamicFriction = 0.05
//     asset Shader "Glow"
//         source = "Glow.shadeform"
//     asset Material "Glowing"
//         m_Shader = @"Glow"
//         _Color = 1 0.5 0 1
//         _MainTex = @"Sparks"
//         _MainTex.scale = 2 2
//     prefab "Crate"
//         MeshFilter
//             m_Mesh = @"Cube.fbx"
//         MonoBehaviour VektuDemo.Spinner
//             speed = 3.5
//             axle = @"Lid"
//         gameobject "Lid"
//     prefab "Heavy Crate" = @"Crate"
//         MonoBehaviour VektuDemo.Spinner
//             speed = 1
//     resource "Props/Crate" = @"Crate"
//     manager PlayerSettings
//         productName = "Vektu Demo"
//     manager PhysicsManager
//         m_DefaultMaterial = @"Ice"
//     level First
//         manager RenderSettings
//             m_Fog = true
//         gameobject "World"
//             m_Layer = 0
//             Transform
//                 m_LocalPosition = 0 1 0
//             MonoBehaviour VektuDemo.Mover
//                 mode = Fast
//                 route.stops = 3
//                 route.legs = ["uphill" 3 Run, "down" 0.5 Walk]
//                 target = @"World/Child"
//             gameobject "Child"
//         gameobject "Crate 2" = @"Crate"
//             Transform
//                 m_LocalPosition = 4 0 0
//     assetbundle Depot
//         asset TextAsset "Readme"
//             m_Script = "read me"
//         main "Readme"
//     levelbundle Arena
//         gameobject "Spawn"
//     leaderboard "demo.scores"
//         title = "Demo Scores"
//     achievement "demo.first"
//         title = "First Steps"
//         achievedDescription = "You took your first steps."
//         unachievedDescription = "Take your first steps."
//         points = 10
//         hidden = false
//     movie "Intro.avi"
//         width = 160
//         height = 120
//         frames = 20
//         framesPerSecond = 10
//
// Under a game object: its own fields ("name = value"; a name with blanks is quoted), its
// components (a class name, for a script component followed by the script class) with their fields
// indented below, and its child game objects. Under a level: its game objects and the fields of
// its own managers ("manager" and the class, as for the global ones). "manager TagManager" names
// the project's tags ("tags = [...]") and layers ("\"User Layer 10\" = ..."); a game object's
// "m_Tag" and "m_Layer" may then give a name of those or of the built-in ones instead of a number.
// An asset names its class and its name, with its fields below; "asset GUISkin" is a GUI skin of
// the engine's script class, which starts from the default skin's look and takes its script fields
// by name
// ("m_Button.m_Normal.m_TextColor = 1 0 0 1"). A prefab is a game object hierarchy stored as an
// asset under its name, written as a game object is. A game object (or a prefab) given "= @prefab"
// is a copy of that prefab under its own name: the lines below it set fields of the copy's game
// object and components (a component entry of a class, and script, that the prefab's game object
// has sets that component's fields; others are added) and add children. "= @\"Level/Object\""
// copies a top game object of a level the same way, built as if described in the copy's level,
// so that its references find that level's objects of the same names. A resource lists an asset
// or a prefab in the resource table under a path (names joined by "/", the last without an
// extension), which scripts load it by, in any case. A leaderboard and an achievement of the
// game's social platform name the ID scripts use for them, with their texts and numbers below. A
// movie is generated into the streaming assets folder under its file name, of its size, length
// and rate.
//
// Fields are named by their stored names; a dotted name sets a field of a record or of a script's
// nested serializable class ("route.stops"). A script component's fields are its script's stored
// fields by their names in the script. Values are numbers or words, quoted strings ("\"" and "\\"
// escape), several values on a line for a record (a vector, a colour, a nested class: its fields in
// their stored order), a bracketed list with commas between the elements (an array or list; an
// element of several values is a record), or "@" and a name (a word or a string) for a reference.
// A script's enum field takes its member's name or number, a bool field true, false, 1 or 0.
// The string "{build date}" is the day the description is read, yyyy-MM-dd in UTC (the day of
// SOURCE_DATE_EPOCH when that is set, so a reproducible build writes the same data).
// A reference names, in this order, a game object of the same level or prefab by its path from
// the top (the names from the top down joined by "/", as "Body/Hip"; a prefab's top is the prefab
// itself) or by its name; an asset or prefab; or a built-in resource by its table name
// ("Cube.fbx"); the first of them that the field can hold is taken. A game object stands for its
// component of the class the field refers to ("m_ConnectedBody = @\"Frame\"" for the frame's rigid
// body, a script field of a script class for that script's component); a game object and a class
// name ("@\"Main Camera/BlurEffect\"") name that component of the object, where a field of a base
// class could hold several. Inside a copy of a prefab
// the prefab's own lines name the copy's game objects as the prefab names them, so references
// inside a copy stay inside it.
// A level's mesh renderer given "occlusionObject = 1" (the builder's own mark, no stored field) is
// a static object of the level's occlusion bake, with the level's occlusion areas and portals.
// A level's box collider given "navigationArea = N" (0 to 31) is ground of layer N: the top face
// of the box in world space; "navigationObstacle = 1" cuts its footprint, grown by the walkable
// radius, out of the ground it stands on or hangs over within the walkable height. Such boxes
// turn about y only. A level's "manager NavMeshSettings" takes "walkableHeight" (2),
// "walkableRadius" (0.5), "walkableClimb" (0.4), "tileSize" (32) and "polygons" (convex ground,
// each element the x y z of 3 to 6 corners) with "polygonAreas" (one layer each, 0 by default).
// The level's ground is baked into a mesh asset "<level> NavMesh" of the level's shared assets
// (the bundle's for a level bundle, which gets settings of its own when it has any of these
// words or links) that the settings name; a level without ground gets settings without one. A
// prefab's words take effect where its copies stand in a level. A level's
// "OffMeshLink" with "m_Start" and "m_End" becomes a connection between the two markers, of the
// walkable radius, bidirectional as "m_BiDirectional" says, of layer "navigationArea" (2) and
// link type "navigationLinkType" (0); the builder writes its polygon into "m_DtPolyRef".
// Indentation is spaces only. Every mistake is reported as "source:line: what", and the whole text
// is checked, so one run lists every mistake.
class DataDescriptionParser
{
public:
    // False when the text has mistakes; *errors then lists them.
    static bool Parse(const std::string& text, const std::string& sourceName,
                      DataDescription* description, std::vector<std::string>* errors);
};
