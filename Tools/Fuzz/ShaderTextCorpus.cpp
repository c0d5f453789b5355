/*
 * Fills an existing folder with numbered files, one for each text in kSeeds, then with copies of
 * the project's built-in shader files under their own names. Nothing is parsed here; the fuzzer
 * takes each file's bytes as one input. The built-in folder is found through VEKTU_ROOT, which the
 * build must define as a string literal. A wrong argument count returns 2 before anything is
 * written.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Writes the seed corpus of the shader text fuzzer into the folder given as the argument: the
// project's shader texts, and texts that reach the parts of the language those do not use:
// programs and sub-programs, grab and use passes, every property form, fog and channel blocks,
// the combiner forms, directives and nested comments.

namespace
{
// The position in this array gives the file name, so a text inserted in the middle renames those
// after it. The raw strings keep their line breaks and indentation as part of the input; the last
// seed is an ordinary literal, which can spell out its \r\n and \n\r line ends. A text ends at its
// first zero byte, so none may hold one.
const char* const kSeeds[] = {
    R"(Shader "Seed/Programs" {
    SubShader { Pass {
        Program "vp" { SubProgram "gles " {
            Bind "vertex" vertex Float 0 [_X] Vector 1 [_Y] Matrix 2 [_Z] 3
            ConstBuffer "Globals" 64 Vector 4 [_InBuffer] BindCB "Globals" 0
            Keywords { "ONE" "TWO" } "program text"
            SetTexture 0 [_MainTex] 2D SetTexture [_Second] Cube
        } SubProgram { "unnamed" } }
        Program "fp" { SubProgram { "fragment" } }
    } }
    Fallback "Other", 1
    Dependency "Base" = "Seed/Base"
})",
    R"(Shader "Seed/Passes" {
    Properties {
        _Color ("Color", Color) = (1, 0.5, 0.25)
        _Vec ("Vector", Vector) = (1, 2, 3, 4)
        _F ("Float", Float) = 0.5
        _FV ("Float vector", Float) = (1, 2, 3)
        _R ("Range", Range(-1, 1)) = 0
        _Cube ("Cube", Cube) = "" { TexGen CubeNormal Matrix [_M] LightmapMode 3D }
    }
    Category {
        Tags { Queue = Transparent "LightMode" = "Always" }
        LOD 200 Name "outer"
        SubShader {
            GrabPass { Name "grab" "_Grab" Tags { "A" = "B" } }
            UsePass "Seed/Base/BASE"
            ZTest GEqual AlphaTest Greater [_R] ColorMask RGBA0 Cull Front
            Blend One OneMinusSrcAlpha, Zero One BlendOp RevSub, Max
            Offset -1, -1 SeparateSpecular On AlphaToMask Off ColorMaterial Emission
            Pass {
                Material { Ambient (1, 1, 1, 1) Diffuse [_Color] Specular (1, [_F], 0, 1)
                           Emission (0, 0, 0) Shininess 0.2 }
                Fog { Mode Exp2 Color [_Color] Density [_F] Range 1, 100 }
                BindChannels { Bind "vertex", vertex Bind "normal", normal Bind "texcoord", texcoord0
                               Bind "tangent", attr15 }
                SetTexture [_Cube] { Combine texture * primary + - previous QUAD, one - texture alpha }
                SetTexture [_Cube] { Combine previous lerp(texture) constant Double
                                     ConstantColor (1, 1, 1, 1) Matrix [_M] }
                SetTexture [_Cube] { Combine texture dot3rgba primary, previous * constant - texture }
                SetTexture [_Cube]
            }
        }
    }
})",
    "#line 40\n/* nested /* comment */ \r\n */\n#warning a warning\r\nShader \"Seed/Directives\" "
    "{\n#error an error\n\rSubShader { Pass { \"string\nacross lines\" } } }\n",
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path corpus(argv[1]);
    int index = 0;
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement;
    // the three texts become seed0, seed1 and seed2.
    for (const char* seed : kSeeds)
        std::ofstream(corpus / ("seed" + std::to_string(index++))) << seed;
    // Only the folder's direct entries are visited. Without options copy_file throws if the target
    // exists, so the corpus folder must not already hold files of these names.
    for (const auto& entry :
         std::filesystem::directory_iterator(VEKTU_ROOT "/Runtime/Shaders/BuiltinShaders"))
        std::filesystem::copy_file(entry.path(), corpus / entry.path().filename());
    return 0;
}
