#pragma once

#include <memory>
#include <string>
#include <vector>

class PathNamePersistentManager;

// A copy shader like the built-in blit copy: draws its _MainTex unchanged over everything.
inline constexpr char kTestCopyShader[] =
    "Shader \"Hidden/TestCopy\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
    "SubShader { Pass { ZTest Always ZWrite Off Cull Off Lighting Off "
    "SetTexture [_MainTex] { combine texture } } } }";
class Shader;

// The built-in resource table bound to a persistent manager of the test's own (when the program
// has none yet), with shaders put in memory under table names as if read from the resource file.
// The shaders go, with the materials made of them, and the table is unbound again, when it ends.
class BuiltinShadersForTests
{
public:
    BuiltinShadersForTests();
    ~BuiltinShadersForTests();
    BuiltinShadersForTests(const BuiltinShadersForTests&) = delete;
    BuiltinShadersForTests& operator=(const BuiltinShadersForTests&) = delete;

    // The shader of that text under the table's name ("Internal-BlitCopy.shader").
    Shader& Add(const std::string& resourceName, const std::string& text);

private:
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::vector<int> m_ShaderIDs;
};
