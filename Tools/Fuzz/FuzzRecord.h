#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <string>
#include <vector>

// A stored record with the kinds of fields engine classes store: strings, arrays of plain and of
// composite elements, a map, a bulk-read array, a value type and a raw block.
struct FuzzRecord
{
    std::string name;
    int value = 0;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::map<int, std::string> table;
    dynamic_array<float> samples;
    Vector3f position;
    std::vector<unsigned char> blob;
    bool flag = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(words, "m_Words");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(samples, "m_Samples");
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(blob, "m_Blob");
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
    }
};

// The stored layouts of shader and material assets, read without the object model: a shader is
// stored as a text asset, a material as its name, its shader reference and its saved property
// sheet (maps keyed by a property name record, texture slots with their texture reference
// first). Bundles bring such records from outside.
struct FuzzReference
{
    int fileID = 0;
    int pathID = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

struct FuzzShaderRecord
{
    std::string name;
    std::string script;
    std::string pathName;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(pathName, "m_PathName");
    }
};

struct FuzzPropertyName
{
    std::string name;

    bool operator<(const FuzzPropertyName& other) const { return name < other.name; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

struct FuzzTextureSlot
{
    FuzzReference texture;
    Vector2f scale;
    Vector2f offset;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};

struct FuzzMaterialRecord
{
    std::string name;
    FuzzReference shader;
    std::map<FuzzPropertyName, FuzzTextureSlot> texEnvs;
    std::map<FuzzPropertyName, float> floats;
    std::map<FuzzPropertyName, ColorRGBAf> colors;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(shader, "m_Shader");
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};
