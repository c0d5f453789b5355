#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <vector>

// Reads the text form of a data description. It is indented like an outline, one entry a line,
// and "#" starts a comment:
//
//     assembly VektuDemo.dll
//         script VektuDemo.Mover
//     asset PhysicMaterial "Ice"
//         dynamicFriction = 0.05
//     asset Shader "Glow"
//         source = "Glow.shadeform"
//     asset Material "Glowing"
//         m_Shader = @"Glow"
//         _Color = 1 0.5 0 1
//         _MainTex = @"Sparks"
//         _MainTex.scale = 2 2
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
//             gameobject "Child"
//     assetbundle Depot
//         asset TextAsset "Readme"
//             m_Script = "read me"
//         main "Readme"
//     levelbundle Arena
//         gameobject "Spawn"
//
// Under a game object: its own fields ("name = value"; a name with blanks is quoted), its
// components (a class name, for a script component followed by the script class) with their fields
// indented below, and its child game objects. Under a level: its game objects and the fields of
// its own managers ("manager" and the class, as for the global ones). An asset names its class and
// its name, with its fields below. Values are numbers or words, quoted strings ("\"" and "\\"
// escape), several values on a line for a compound field, a bracketed list with commas between the
// elements, or "@" and an asset's name (a word or a string) for a reference to that asset. In a
// level a reference may also name one of the level's game objects, by its path from the level's
// root (the names from the top down joined by "/", as "Body/Hip") or by its name; it then refers
// to that game object or to its component of the class the field refers to
// ("m_ConnectedBody = @\"Frame\"" for the frame's rigid body).
// A level's mesh renderer given "occlusionObject = 1" (the builder's own mark, no stored field) is
// a static object of the level's occlusion bake, with the level's occlusion areas and portals.
// Indentation is spaces only. Every mistake is reported as "source:line: what", and the whole text
// is checked, so one run lists every mistake.
class DataDescriptionParser
{
public:
    // False when the text has mistakes; *errors then lists them.
    static bool Parse(const std::string& text, const std::string& sourceName,
                      DataDescription* description, std::vector<std::string>* errors);
};
