/*
 * Tests how procedural materials are loaded, written, instantiated and drawn. The fixture
 * serializes a plain material, appends hand-laid procedural fields, reads the bytes into a new
 * object and awakes it, so most tests begin from a state that a load would produce. They then
 * check the fields, the flag bits changed by reading or cloning, and the bytes written back. The
 * last test draws a loaded material beside the plain one it came from and expects identical
 * pixels.
 */
#include "Runtime/Graphics/ProceduralMaterial.h"

#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/ProceduralTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <string>

namespace
{
const ColorRGBA32 kProceduralMaterialGreen(0, 255, 0, 255);

class ProceduralMaterialTest : public ShaderAssetTest
{
protected:
    // A plain material's stored form followed by the procedural fields, read into a new
    // procedural material and awoken as a load awakes it.
    ProceduralMaterial& Load(Vektu::Material& materialPart, StoredProceduralFields& fields)
    {
        // The material's own fields must come first, because the procedural ones follow them in
        // the stored form.
        dynamic_array<unsigned char> bytes = ConcatenateStored(materialPart, fields);
        ProceduralMaterial& material = Track(CreateObjectFromCode<ProceduralMaterial>());
        // A mismatch in field order or size usually leaves bytes over or runs short, so the count
        // is checked before any test looks at values.
        EXPECT_EQ(ReadFromBytes(bytes, material), bytes.size());
        material.AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }

    ProceduralMaterial& Load(StoredProceduralFields& fields)
    {
        return Load(MakeMaterial(MakeShader(ColorTexture("Procedural/Plain"))), fields);
    }

    // Sets only the name and flags; the other fields keep the defaults of the stored struct.
    static StoredSubstanceInput Input(const std::string& name, uint32_t flags)
    {
        StoredSubstanceInput input;
        input.name = name;
        input.flags = flags;
        return input;
    }
};
} // namespace

TEST_F(ProceduralMaterialTest, InputsAreReadInOrderWithEveryField)
{
    Texture2D& image = Make(4, 4, kTextureFormatRGBA32);
    // Nearly every field gets a value of its own, so two fields read in the wrong order cannot
    // pass unnoticed. The first and last scalars are set to cover both ends of the array.
    StoredSubstanceInput full;
    full.name = "Brick size";
    full.group = "Shape";
    full.type = 3;
    full.scalar[0] = 0.25F;
    full.scalar[3] = -7.5F;
    // The reference is stored as an instance ID, which must resolve to the live texture after
    // reading.
    full.textureFileID = image.GetInstanceID();
    full.internalType = 6;
    full.internalIndex = 11;
    full.internalIdentifier = 0xDEADBEEF;
    full.minimum = -1.0F;
    full.maximum = 4.0F;
    full.step = 0.5F;
    // Reading sets flag 8, so an input stored with it already set can be written back unchanged.
    full.flags = 8;
    // Unsorted and with a repeat on purpose: the material keeps these in a set, so they come back
    // as 1, 3, 9.
    full.alteredTexturesUID = {3, 9, 9, 1};
    full.enumValues = {{2, "small"}, {5, "large"}};
    StoredProceduralFields fields;
    fields.width = 10;
    fields.height = 11;
    fields.inputs = {full, Input("second", 8), Input("third", 8)};
    fields.flags = 0x40;
    fields.animationUpdateRate = 12;

    ProceduralMaterial& material = Load(fields);
    EXPECT_EQ(material.GetWidth(), 10);
    EXPECT_EQ(material.GetHeight(), 11);
    EXPECT_EQ(material.GetFlags(), 0x40U);
    EXPECT_EQ(material.GetAnimationUpdateRate(), 12);
    ASSERT_EQ(material.GetInputs().size(), 3U);
    EXPECT_EQ(material.GetInputs()[1].name, "second");
    EXPECT_EQ(material.GetInputs()[2].name, "third");
    const SubstanceInput& input = material.GetInputs()[0];
    EXPECT_EQ(input.name, "Brick size");
    EXPECT_EQ(input.group, "Shape");
    EXPECT_EQ(input.type, 3);
    EXPECT_FLOAT_EQ(input.value.scalar[0], 0.25F);
    EXPECT_FLOAT_EQ(input.value.scalar[3], -7.5F);
    EXPECT_EQ(static_cast<Texture2D*>(input.value.texture), &image);
    EXPECT_EQ(input.internalType, 6);
    EXPECT_EQ(input.internalIndex, 11U);
    EXPECT_EQ(input.internalIdentifier, 0xDEADBEEFU);
    EXPECT_FLOAT_EQ(input.minimum, -1.0F);
    EXPECT_FLOAT_EQ(input.maximum, 4.0F);
    EXPECT_FLOAT_EQ(input.step, 0.5F);
    EXPECT_EQ(input.alteredTexturesUID, (std::set<uint32_t>{1, 3, 9})) << "repeats collapse";
    ASSERT_EQ(input.enumValues.size(), 2U);
    EXPECT_EQ(input.enumValues[1].value, 5);
    EXPECT_EQ(input.enumValues[1].text, "large");

    // Written again, the material stores the same bytes it was read from.
    full.alteredTexturesUID = {1, 3, 9};
    // Writing emits the set in sorted order without the repeat, so the expected bytes must hold
    // the list in that form as well.
    fields.inputs[0] = full;
    // The same plain material supplies both the loaded bytes and the expected ones. A second
    // material would bring its own shader and differ.
    Vektu::Material& plain = MakeMaterial(MakeShader(ColorTexture("Procedural/Plain")));
    ProceduralMaterial& again = Load(plain, fields);
    EXPECT_EQ(ToVector(WriteToBytes(again)), ToVector(ConcatenateStored(plain, fields)));
}

// Each result is (stored | 8) with bit 4 removed. For example 5 is 4 + 1, so it becomes 8 + 1 = 9,
// and 0xFF loses only the 4 and becomes 0xFB. The other bits pass through.
TEST_F(ProceduralMaterialTest, ReadingSetsFlagEightAndClearsFlagFour)
{
    const uint32_t stored[] = {0, 4, 5, 8, 12, 0xFF};
    const uint32_t read[] = {8, 8, 9, 8, 8, 0xFB};
    StoredProceduralFields fields;
    for (uint32_t flags : stored)
        fields.inputs.push_back(Input("input", flags));
    ProceduralMaterial& material = Load(fields);
    ASSERT_EQ(material.GetInputs().size(), std::size(read));
    for (size_t i = 0; i < std::size(read); ++i)
        EXPECT_EQ(material.GetInputs()[i].flags, read[i]) << "stored " << stored[i];
}

// Only the names and their order are compared here. The type is checked for the value alone, since
// that is the nested structure.
TEST_F(ProceduralMaterialTest, TheTypeTreeNamesTheStoredOrder)
{
    SubstanceInput input;
    const TypeTree tree = DescribeValue(input);
    std::vector<std::string> names;
    for (const auto& [field, type] : ChildNames(tree))
        names.push_back(field);
    EXPECT_EQ(names,
              (std::vector<std::string>{"name", "group", "type", "value", "internalType",
                                        "internalIndex", "internalIdentifier", "minimum", "maximum",
                                        "step", "flags", "alteredTexturesUID", "enumValues"}));
    EXPECT_EQ(Child(tree, 3).m_TypeName, "SubstanceValue");
}

TEST_F(ProceduralMaterialTest, InstantiatingMakesAProceduralCloneWithItsFlags)
{
    SubstanceArchive& package = Track(CreateObjectFromCode<SubstanceArchive>());
    ProceduralTexture& first = Track(CreateObjectFromCode<ProceduralTexture>());
    ProceduralTexture& second = Track(CreateObjectFromCode<ProceduralTexture>());
    struct Case
    {
        uint32_t flags;
        uint32_t cloneFlags;
    };
    // A clone drops bits 2 and 32 and gains 8 and 128. So 0 becomes 136, 34 also becomes 136, 1
    // becomes 137, and 0xFF becomes 0xDD because it already had both added bits.
    const Case cases[] = {{0, 136}, {2 | 32, 136}, {1, 137}, {0xFF, 0xDD}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        StoredProceduralFields fields;
        // The archive plays two parts: it is the package the material refers to and, below, the
        // owner for whom the instance is made.
        fields.packageFileID = package.GetInstanceID();
        fields.width = 7;
        fields.textureInstanceIDs = {first.GetInstanceID(), second.GetInstanceID()};
        fields.inputs = {Input("scale", 8)};
        fields.flags = c.flags;
        ProceduralMaterial& source = Load(fields);
        source.SetName("Bricks");
        Vektu::Material* instance =
            Vektu::Material::GetInstantiatedMaterial(&source, package, true);
        ASSERT_NE(instance, nullptr);
        Track(instance);
        // The class is asserted before the cast, since a plain material returned here would make
        // the static_cast invalid.
        ASSERT_EQ(instance->GetClassID(), ClassID(ProceduralMaterial));
        ProceduralMaterial& clone = static_cast<ProceduralMaterial&>(*instance);
        EXPECT_STREQ(clone.GetName(), "Bricks (Instance)");
        EXPECT_EQ(clone.GetShaderPPtr(), source.GetShaderPPtr());
        EXPECT_EQ(clone.GetFlags(), c.cloneFlags);
        EXPECT_EQ(clone.GetSubstancePackage(), PPtr<SubstanceArchive>(&package));
        EXPECT_EQ(clone.GetWidth(), 7);
        EXPECT_EQ(clone.GetTextures(), source.GetTextures()) << "the same textures";
        ASSERT_EQ(clone.GetInputs().size(), 1U);
        EXPECT_EQ(clone.GetInputs()[0].name, "scale");
        EXPECT_EQ(clone.GetSubstanceHandle(), nullptr);
        // Asking again with the instance and its owner must return that instance, not a copy of
        // the copy.
        EXPECT_EQ(Vektu::Material::GetInstantiatedMaterial(instance, package, true), instance)
            << "the owner's copy";
    }
}

TEST_F(ProceduralMaterialTest, GeneratorHooksAnswerUnsupportedAndChangeNothing)
{
    StoredProceduralFields fields;
    fields.inputs = {Input("a", 8)};
    ProceduralMaterial& material = Load(fields);
    // The serialized bytes act as a snapshot, so a change to any stored field by the calls below
    // is detected without listing the fields.
    const std::vector<uint8_t> before = ToVector(WriteToBytes(material));
    ProceduralMaterial::ReloadAll();
    ProceduralMaterial::StopProcessing();
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(ToVector(WriteToBytes(material)), before);
    EXPECT_FALSE(IsSubstanceSupported(false));
    EXPECT_FALSE(IsSubstanceSupported(true));
    // The same format is expected whatever the arguments, as no generator is available to produce
    // another.
    EXPECT_EQ(GetSubstanceTextureFormat(0), kTextureFormatRGBA32);
    EXPECT_EQ(GetSubstanceTextureFormat(1, true), kTextureFormatRGBA32);
}

TEST_F(ProceduralMaterialTest, ALoadedProceduralMaterialDrawsAsAPlainOneWithItsBakedTextures)
{
    StoredProceduralTexture stored;
    // A single level filled with one colour, so the sampled position and mip level cannot affect
    // the drawn pixel.
    stored.Bake(4, 4, 1, {kProceduralMaterialGreen});
    ProceduralTexture& texture = Track(CreateObjectFromCode<ProceduralTexture>());
    dynamic_array<unsigned char> textureBytes = WriteToBytes(stored);
    ReadFromBytes(textureBytes, texture);
    texture.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Drawing proves nothing unless the baked image has reached the graphics device, so the test
    // stops here if it has not.
    ASSERT_TRUE(texture.IsUploaded());

    Shader& shader = MakeShader(ColorTexture("Procedural/Drawn"));
    Vektu::Material& plain = MakeMaterial(shader);
    // Must precede Load, which serializes the plain material; the procedural one receives the
    // texture through those bytes.
    plain.SetTexture(ShadeForm::FastPropertyName("_MainTex"), &texture);
    StoredProceduralFields fields;
    fields.textureInstanceIDs = {texture.GetInstanceID()};
    ProceduralMaterial& procedural = Load(plain, fields);
    EXPECT_EQ(procedural.GetTexture(ShadeForm::FastPropertyName("_MainTex")), &texture);

    const ColorRGBA32 drawnPlain = DrawWithMaterial(plain);
    const ColorRGBA32 drawnProcedural = DrawWithMaterial(procedural);
    EXPECT_TRUE(PixelNear(drawnPlain, kProceduralMaterialGreen, 2));
    // The first comparison allows 2 for rounding in the draw. This one allows nothing, because
    // both materials should take the same path through the shader.
    EXPECT_TRUE(PixelNear(drawnProcedural, drawnPlain, 0));
}
