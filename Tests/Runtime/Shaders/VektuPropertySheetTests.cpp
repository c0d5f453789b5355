/*
 * Checks the sheet of saved material properties: its byte layout and type tree, the rewriting of
 * its references, and the rules by which values move between it and a shader's run-time sheet.
 * Values come in from shader defaults or from another saved sheet, and these fill only the names
 * that are missing. They go out to a target sheet, which takes only the names it already holds. A
 * saved value therefore wins over a default, and a name the shader does not declare goes no
 * further.
 */
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Shaders/VektuPropertySheet.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

using ShadeForm::FastPropertyName;
using ShadeForm::PropertySheet;

namespace
{
class VektuPropertySheetTest : public ShaderAssetTest
{
protected:
    // The reference points into the parsed shader and is not counted here. It stays good because
    // the shader object is tracked until TearDown and its text is not set again.
    const PropertySheet& DefaultsOf(const std::string& text)
    {
        return *MakeShader(text).GetShadeFormShader()->GetDefaultProperties();
    }
};

// Writes a string as it is stored: length, characters, then zeros up to a multiple of 4. "_Cutoff"
// has 7 characters and gets one zero, "_Color" has 6 and gets two; the outer remainder turns a
// padding of 4 into none.
ByteBuilder& AppendName(ByteBuilder& bytes, const std::string& name)
{
    return bytes.Int32(static_cast<int32_t>(name.size()))
        .Chars(name)
        .Zeros((4 - name.size() % 4) % 4);
}

TEST_F(VektuPropertySheetTest, StoredFormNamesEachPropertyByItsTextWithTheTextureFirstInASlot)
{
    VektuPropertySheet sheet;
    sheet.m_Floats[FastPropertyName("_Cutoff")] = 0.25F;
    sheet.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F);
    ByteBuilder expected;
    // The leading zero is the count of the empty texture map; floats and colours follow, each map
    // with its own count.
    expected.Int32(0);
    AppendName(expected.Int32(1), "_Cutoff").Float(0.25F);
    AppendName(expected.Int32(1), "_Color").Float(1.0F).Float(0.5F).Float(0.0F).Float(1.0F);
    EXPECT_EQ(ToVector(WriteToBytes(sheet)), expected.Bytes());

    const TypeTree tree = DescribeValue(sheet);
    EXPECT_EQ(tree.m_TypeName, "VektuPropertySheet");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::pair<std::string, std::string>>{
                  {"m_TexEnvs", "map"}, {"m_Floats", "map"}, {"m_Colors", "map"}}));
    // map -> Array -> data (pair) -> first, second.
    const TypeTree& pair = Child(Child(Child(tree, 0), 0), 1);
    // The key is a node with one string child and not a bare string. The node adds no bytes of its
    // own, which is why the expected bytes above hold just the text.
    EXPECT_EQ(ChildNames(Child(pair, 0)),
              (std::vector<std::pair<std::string, std::string>>{{"name", "string"}}));
    const std::vector<std::pair<std::string, std::string>> slot = ChildNames(Child(pair, 1));
    ASSERT_EQ(slot.size(), 3U);
    EXPECT_EQ(slot[0].first, "m_Texture");
    EXPECT_EQ(slot[1], (std::pair<std::string, std::string>{"m_Scale", "Vector2f"}));
    EXPECT_EQ(slot[2], (std::pair<std::string, std::string>{"m_Offset", "Vector2f"}));
}

// A clone's saved textures must point at the cloned textures, as its other references do.
TEST_F(VektuPropertySheetTest, ARemapWithWriteBackRewritesTheSavedTextures)
{
    // Notes each ID it is asked about and answers with the ID plus 100. Zero stays zero, so an
    // empty reference does not turn into a texture.
    class Table : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
        {
            seen.push_back(oldInstanceID);
            return oldInstanceID == 0 ? 0 : oldInstanceID + 100;
        }
        std::vector<int32_t> seen;
    };
    VektuPropertySheet sheet;
    sheet.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.SetInstanceID(6);
    sheet.m_TexEnvs[FastPropertyName("_Detail")].m_Texture.SetInstanceID(8);
    // Indexing alone creates the slot, which leaves a texture reference of 0.
    sheet.m_TexEnvs[FastPropertyName("_Empty")];
    // Both rounds use the same sheet. The visiting round comes first, so the second still starts
    // from 6 and 8 and ends at 106 and 108.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "written back" : "only visited");
        Table table;
        RemapPPtrTransfer remap(0, writeBack);
        remap.SetGenerateIDFunctor(&table);
        remap.Transfer(sheet, "m_SavedProperties");
        // The empty slot is reported too, hence three IDs and not two.
        EXPECT_EQ(table.seen.size(), 3U);
        const int offset = writeBack ? 100 : 0;
        EXPECT_EQ(sheet.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.GetInstanceID(),
                  6 + offset);
        EXPECT_EQ(sheet.m_TexEnvs[FastPropertyName("_Detail")].m_Texture.GetInstanceID(),
                  8 + offset);
        EXPECT_EQ(sheet.m_TexEnvs[FastPropertyName("_Empty")].m_Texture.GetInstanceID(), 0);
    }
}

TEST_F(VektuPropertySheetTest, ReadingKeepsTheFirstOfARepeatedNameAndDropsRunTimeOnlyPlacement)
{
    ByteBuilder bytes;
    // No textures, two floats under one name, no colours.
    bytes.Int32(0);
    AppendName(bytes.Int32(2), "_Cutoff").Float(0.1F);
    AppendName(bytes, "_Cutoff").Float(0.9F);
    bytes.Int32(0);
    VektuPropertySheet read;
    // The repeated entry is dropped from the map but its bytes are still consumed; otherwise the
    // colour count would be read from the wrong place.
    EXPECT_EQ(ReadFromBytes(bytes.Array(), read), bytes.Bytes().size());
    ASSERT_EQ(read.m_Floats.size(), 1U);
    EXPECT_FLOAT_EQ(read.m_Floats.at(FastPropertyName("_Cutoff")), 0.1F);

    VektuPropertySheet sheet;
    VektuTexEnv& slot = sheet.m_TexEnvs[FastPropertyName("_MainTex")];
    slot.m_Scale = Vector2f(2.0F, 3.0F);
    slot.m_Offset = Vector2f(0.5F, 0.0F);
    slot.m_Pivot = Vector2f(1.0F, 1.0F);
    slot.m_Rotation = 30.0F;
    VektuPropertySheet back;
    // The round trip goes through bytes, which carry texture, scale and offset. Pivot and rotation
    // therefore come back as zero, whatever was set before.
    ReadFromBytes(WriteToBytes(sheet), back);
    const VektuTexEnv& again = back.m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_EQ(again.m_Scale, Vector2f(2.0F, 3.0F));
    EXPECT_EQ(again.m_Offset, Vector2f(0.5F, 0.0F));
    EXPECT_EQ(again.m_Pivot, Vector2f(0.0F, 0.0F));
    EXPECT_EQ(again.m_Rotation, 0.0F);
}

TEST_F(VektuPropertySheetTest, ShaderDefaultsFillOnlyWhatIsMissingAndSkipTextureCompanions)
{
    VektuPropertySheet sheet;
    sheet.AddNewShadeformProps(DefaultsOf(ColorTexture("Test/First")));
    ASSERT_EQ(sheet.m_Colors.size(), 1U) << "the texture's _ST and _TexelSize are not colours";
    EXPECT_EQ(sheet.m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(sheet.m_TexEnvs.size(), 1U);
    const VektuTexEnv& slot = sheet.m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_EQ(slot.m_Texture.GetInstanceID(), 0) << "the default texture is not saved";
    EXPECT_EQ(slot.m_Scale, Vector2f(1.0F, 1.0F));
    EXPECT_EQ(slot.m_Offset, Vector2f(0.0F, 0.0F));
    ASSERT_EQ(sheet.m_Floats.size(), 1U);
    EXPECT_FLOAT_EQ(sheet.m_Floats.at(FastPropertyName("_Cutoff")), 0.5F);

    // _Color and _Cutoff are already in the sheet, so red and 0.9 are ignored; _Shininess is new
    // and comes in with 0.7.
    sheet.AddNewShadeformProps(
        DefaultsOf("Shader \"Test/Second\" { Properties { _Color (\"C\", Color) = (1, 0, 0, 1) "
                   "_Cutoff (\"Cut\", "
                   "Float) = 0.9 _Shininess (\"S\", Float) = 0.7 } SubShader { Pass { } } }"));
    EXPECT_EQ(sheet.m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(sheet.m_Floats.at(FastPropertyName("_Cutoff")), 0.5F);
    EXPECT_FLOAT_EQ(sheet.m_Floats.at(FastPropertyName("_Shininess")), 0.7F);

    // A slot takes its placement from the texture's matrix.
    PropertySheet* placed = new PropertySheet(DefaultsOf(ColorTexture("Test/Placed")));
    // The shader's defaults are const, so the placement is set on a copy.
    placed->SetTextureScale(FastPropertyName("_MainTex"), 2.0F, 3.0F);
    placed->SetTextureOffset(FastPropertyName("_MainTex"), 0.5F, 0.0F);
    VektuPropertySheet fromPlaced;
    fromPlaced.AddNewShadeformProps(*placed);
    // Released before the checks, which read only what the saved sheet took over as values.
    placed->Release();
    EXPECT_EQ(fromPlaced.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Scale, Vector2f(2.0F, 3.0F));
    EXPECT_EQ(fromPlaced.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Offset, Vector2f(0.5F, 0.0F));
}

TEST_F(VektuPropertySheetTest, SerializedPropsAddWhatIsMissingWithTheRunTimeOnlyFields)
{
    VektuPropertySheet sheet;
    sheet.m_Floats[FastPropertyName("_Cutoff")] = 0.1F;
    VektuPropertySheet other;
    other.m_Floats[FastPropertyName("_Cutoff")] = 0.9F;
    other.m_Floats[FastPropertyName("_Shininess")] = 0.7F;
    other.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0, 1, 0, 1);
    // Rotation is missing from the stored form, so it can arrive only if the slot is copied in
    // memory and not through bytes.
    other.m_TexEnvs[FastPropertyName("_MainTex")].m_Rotation = 45.0F;
    sheet.AddNewSerializedProps(other);
    EXPECT_FLOAT_EQ(sheet.m_Floats.at(FastPropertyName("_Cutoff")), 0.1F);
    EXPECT_FLOAT_EQ(sheet.m_Floats.at(FastPropertyName("_Shininess")), 0.7F);
    EXPECT_EQ(sheet.m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(sheet.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Rotation, 45.0F);
}

TEST_F(VektuPropertySheetTest, AssignedValuesReachOnlyThePropertiesTheTargetHolds)
{
    // Set ahead of the assignment, since the active colour space decides whether colours are
    // converted; TearDown of the base fixture restores it.
    SetActiveColorSpace(kLinearColorSpace);
    Shader& shader = MakeShader(
        "Shader \"Test/Assign\" { Properties { _Color (\"C\", Color) = (1, 1, 1, 1) _Offset "
        "(\"O\", "
        "Vector) = (0, 0, 0, 0) _MainTex (\"T\", 2D) = \"white\" {} _Cutoff (\"Cut\", Float) = 0.5 "
        "} SubShader { Pass { } } }");
    Texture2D& texture = Make(1, 1, kTextureFormatRGBA32);
    texture.UpdateImageData();
    VektuPropertySheet saved;
    saved.m_Floats[FastPropertyName("_Cutoff")] = 0.2F;
    saved.m_Floats[FastPropertyName("_Unknown")] = 5.0F;
    // _Color and _Offset are saved with equal numbers in the same map. Only the type the shader
    // declares for them tells which is converted: in linear space 0.5 becomes about 0.214 for the
    // colour and stays 0.5 for the vector.
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    saved.m_Colors[FastPropertyName("_Offset")] = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    VektuTexEnv& slot = saved.m_TexEnvs[FastPropertyName("_MainTex")];
    slot.m_Texture = PPtr<Texture>(&texture);
    slot.m_Scale = Vector2f(2.0F, 2.0F);

    PropertySheet* target = shader.MakeProperties();
    // _Unknown is saved but not declared by the shader, so the assignment must pass it over and
    // not add it to the target.
    saved.AssignDefinedPropertiesTo(*target);
    EXPECT_FLOAT_EQ(target->GetFloat(FastPropertyName("_Cutoff")), 0.2F);
    EXPECT_FALSE(target->HasProperty(FastPropertyName("_Unknown")));
    const Vector4f color = target->GetVector(FastPropertyName("_Color"));
    EXPECT_NEAR(color.x, GammaToLinearSpace(0.5F), 1e-5F) << "a colour goes to linear space";
    // Alpha is not a gamma value and keeps its 0.5.
    EXPECT_FLOAT_EQ(color.w, 0.5F);
    EXPECT_FLOAT_EQ(target->GetVector(FastPropertyName("_Offset")).x, 0.5F)
        << "a vector stays as saved";
    const ShadeForm::TexEnv* texEnv = target->GetTexEnv(FastPropertyName("_MainTex"));
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetTextureID(), texture.GetTextureID());
    EXPECT_FLOAT_EQ(texEnv->GetTilingX(), 2.0F);
    // MakeProperties hands over a reference that the caller has to give back.
    target->Release();
}
} // namespace
