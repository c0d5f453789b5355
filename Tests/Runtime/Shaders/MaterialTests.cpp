/*
 * Checks materials made in memory and materials read back from a file. A material has a saved
 * property sheet, which is what gets stored, and runtime properties, which are built from the
 * shader and the sheet on first use; many tests turn on how the two differ. For the stored ones,
 * WriteSurfaces makes a shader, a texture and materials under the instance IDs the manager gives
 * for their file IDs, writes them and unloads them, and Load brings them back by the same IDs. The
 * last test does that loading on a second thread.
 */
#include "External/shadeform/Library/properties.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <atomic>
#include <memory>
#include <thread>

using ShadeForm::FastPropertyName;

namespace
{
// Materials also stored in a file of their own, written by the serialized-file writer and read
// back by a persistent manager.
class MaterialTest : public ShaderAssetTest
{
protected:
    // These follow the order in which WriteSurfaces makes its objects, because the writer numbers
    // them from 1 in that order: shader 1, texture 2, materials from 3 on.
    static constexpr int kShaderFileID = 1;
    static constexpr int kTextureFileID = 2;
    static constexpr int kFirstMaterialFileID = 3;

    void TearDown() override
    {
        // The stored objects are unloaded while the manager they came from still exists.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        ShaderAssetTest::TearDown();
    }

    PathNamePersistentManager& Manager()
    {
        // Made on first use, so a test that stores nothing does without a manager of its own.
        if (m_Manager == nullptr)
            m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        return *m_Manager;
    }
    std::string Path() const { return m_Folder / "surfaces.assets"; }
    // The ID belongs to the place in the file and not to a live object, so a reference can be made
    // before its target exists.
    int IDOf(int fileID) { return Manager().GetInstanceIDFromPathAndFileID(Path(), fileID); }

    template <class T>
    T* Load(int fileID)
    {
        // Turning the pointer into an object reads it from the file if it is not in memory. The
        // result is null when the object is missing or of another class.
        return dynamic_pptr_cast<T>(PPtr<Object>(IDOf(fileID)).operator Object*());
    }

    // The file of a shader of the text, a 1 x 1 texture of the colour and one material of the
    // shader per saved sheet; every object is unloaded again.
    void WriteSurfaces(const std::string& shaderText, const ColorRGBAf& texel,
                       const std::vector<VektuPropertySheet>& sheets)
    {
        std::vector<Object*> made;
        auto make = [&](int classID, int fileID)
        {
            // Made under the ID of its future place in the file, so that references between these
            // objects still fit when they are loaded again.
            Object* object =
                Object::Produce(classID, IDOf(fileID), kMemBaseObject, kCreateOnMainThread);
            object->Reset();
            made.push_back(object);
            return object;
        };
        Shader& shader = static_cast<Shader&>(*make(ClassID(Shader), kShaderFileID));
        shader.SetScript(shaderText);
        Texture2D& texture = static_cast<Texture2D&>(*make(ClassID(Texture2D), kTextureFileID));
        texture.InitTexture(1, 1, kTextureFormatRGBA32, kTextureInitNoMipMap, 1);
        texture.SetPixel(0, 0, 0, texel);
        for (size_t i = 0; i < sheets.size(); ++i)
        {
            Vektu::Material& material = static_cast<Vektu::Material&>(
                *make(ClassID(Material), kFirstMaterialFileID + static_cast<int>(i)));
            material.SetShader(&shader);
            // Assigned after the shader, so the sheet replaces whatever values setting the shader
            // had put there. A name missing from the given sheet is therefore missing from the
            // file.
            material.GetWritableSavedProperties() = sheets[i];
        }
        SerializedFileWriter writer;
        {
            SerializedFileReferenceScope scope(Manager(), Path());
            // A failed assertion leaves this function only and the calling test runs on, which is
            // why callers check what they load for null.
            ASSERT_TRUE(scope.IsActive());
            for (size_t i = 0; i < made.size(); ++i)
                writer.AddObject(static_cast<int64_t>(i + 1), made[i]->GetClassID(), *made[i]);
            // The other files referred to are handed to the writer after the last object has been
            // added and while the scope is still open.
            scope.AddExternalsTo(writer);
        }
        ASSERT_TRUE(writer.WriteToFile(Path()));
        // Unloaded in reverse, materials before the texture and shader they point to. From here
        // on, using one of them means reading the file.
        for (auto object = made.rbegin(); object != made.rend(); ++object)
            UnloadObject(*object);
    }

private:
    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

TEST_F(MaterialTest, SettersWriteSavedValuesOnlyForSavedNames)
{
    Shader& shader = MakeShader(ColorTexture("Test/Props"));
    Vektu::Material& material = MakeMaterial(shader);
    const FastPropertyName cutoff("_Cutoff");
    const FastPropertyName unsaved("_Unsaved");
    EXPECT_FLOAT_EQ(material.GetFloat(cutoff), 0.5F);
    material.SetFloat(cutoff, 0.25F);
    // The shader has no such property, so the sheet has no entry for it, and the value reaches the
    // runtime properties alone.
    material.SetFloat(unsaved, 2.0F);
    EXPECT_FLOAT_EQ(material.GetSavedProperties().m_Floats.at(cutoff), 0.25F);
    EXPECT_EQ(material.GetSavedProperties().m_Floats.count(unsaved), 0U);
    EXPECT_FLOAT_EQ(material.GetFloat(unsaved), 2.0F);
    // Setting the shader, even the same one, builds the runtime values anew from the sheet: the
    // unsaved 2.0 is lost and the saved 0.25 survives.
    material.SetShader(&shader);
    EXPECT_FLOAT_EQ(material.GetFloat(unsaved), 0.0F);
    EXPECT_FLOAT_EQ(material.GetFloat(cutoff), 0.25F);
    // Index 3 of scale and offset taken together is the y of the offset.
    material.SetTextureScaleAndOffsetIndexed(FastPropertyName("_MainTex"), 3, 0.75F);
    EXPECT_FLOAT_EQ(
        material.GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex")).m_Offset.y, 0.75F);
}

TEST_F(MaterialTest, ColorsAreSavedInGammaAndConvertedForTheLinearSpace)
{
    SetActiveColorSpace(kLinearColorSpace);
    Shader& shader = MakeShader(ColorTexture("Test/Linear"));
    Vektu::Material& material = MakeMaterial(shader);
    const FastPropertyName color("_Color");
    material.SetColor(color, ColorRGBAf(0.5F, 0.25F, 1.0F, 0.5F));
    const ColorRGBAf saved = material.GetSavedProperties().m_Colors.at(color);
    EXPECT_FLOAT_EQ(saved.r, 0.5F);
    // The runtime value is the linear one: 0.5 in gamma becomes about 0.21. Alpha is no colour
    // intensity and stays 0.5.
    const Vector4f runtime = material.GetProperties()->GetVector(color);
    EXPECT_NEAR(runtime.x, GammaToLinearSpace(0.5F), 1e-5F);
    EXPECT_FLOAT_EQ(runtime.w, 0.5F);
    // Reading converts back to gamma, so a caller gets what it set, apart from rounding.
    const ColorRGBAf back = material.GetColor(color);
    EXPECT_NEAR(back.r, 0.5F, 1e-4F);
    EXPECT_NEAR(back.g, 0.25F, 1e-4F);
    EXPECT_FLOAT_EQ(back.a, 0.5F);
    material.SetColorIndexed(color, 3, 0.25F);
    EXPECT_FLOAT_EQ(material.GetColor(color).a, 0.25F);
}

TEST_F(MaterialTest, RenderQueueFollowsTheShaderUntilSetExplicitly)
{
    Shader& transparent = MakeShader(
        "Shader \"Test/T\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
    Shader& opaque = MakeShader(ColorTexture("Test/O"));
    Vektu::Material& material = MakeMaterial(transparent);
    // After this call the material has no runtime properties, so the queue checked next, 3000 for
    // Transparent, has to be found without them.
    material.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(material.GetProperties(), nullptr);
    EXPECT_EQ(material.GetRenderQueue(), 3000);
    // The same number as the shader's, but now set explicitly: it must stay when the opaque shader
    // takes over.
    material.SetCustomRenderQueue(3000);
    material.SetShader(&opaque);
    EXPECT_EQ(material.GetRenderQueue(), 3000);
}

TEST_F(MaterialTest, InstantiatedMaterialBelongsToItsOwner)
{
    Shader& shader = MakeShader(ColorTexture("Test/Inst"));
    Vektu::Material& shared = MakeMaterial(shader);
    shared.SetName("Shared");
    // The owner serves for its instance ID here; an empty texture is enough.
    Texture2D& owner = Make(0, 0, 0);
    Vektu::Material* copy = Vektu::Material::GetInstantiatedMaterial(&shared, owner, true);
    ASSERT_NE(copy, nullptr);
    Track(copy);
    EXPECT_STREQ(copy->GetName(), "Shared (Instance)");
    EXPECT_EQ(copy->GetOwner(), owner.GetInstanceID());
    EXPECT_EQ(copy->GetSavedProperties().m_Floats, shared.GetSavedProperties().m_Floats);
    // An instance already owned by the same object is returned as it is, so repeated calls do not
    // pile up copies of copies.
    EXPECT_EQ(Vektu::Material::GetInstantiatedMaterial(copy, owner, true), copy);
    // Without the built-in resources there is no default material to copy.
    EXPECT_EQ(Vektu::Material::GetInstantiatedMaterial(nullptr, owner, true), nullptr);
}

TEST_F(MaterialTest, SetPassDrawsTheTextureTimesTheColor)
{
    Shader& shader = MakeShader(ColorTexture("Test/Draw"));
    Vektu::Material& material = MakeMaterial(shader);
    Texture2D& texture = Make(1, 1, kTextureFormatRGBA32);
    texture.SetPixel(0, 0, 0, ColorRGBAf(1.0F, 1.0F, 0.0F, 1.0F));
    // SetPixel changes the copy in main memory; the upload is needed before drawing can show the
    // texel.
    texture.UpdateImageData();
    material.SetTexture(FastPropertyName("_MainTex"), &texture);
    material.SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5F, 1.0F, 1.0F, 1.0F));
    EXPECT_EQ(material.GetTexture(FastPropertyName("_MainTex")), &texture);
    const ColorRGBA32 pixel = DrawWithMaterial(material);
    // Texel times colour: red 1.0 * 0.5 gives about 128, green 1.0 * 1.0 gives 255 and blue 0.0 *
    // 1.0 gives 0. The margin of 3 allows for rounding in the driver.
    EXPECT_NEAR(pixel.r, 128, 3);
    EXPECT_NEAR(pixel.g, 255, 3);
    EXPECT_NEAR(pixel.b, 0, 3);
}

TEST_F(MaterialTest, StoredFormIsNameShaderAndSavedSheetWhoseReferencesAreVisited)
{
    Shader& shader = MakeShader(ColorTexture("Test/Stored"));
    Vektu::Material& material = MakeMaterial(shader);
    Texture2D& texture = Make(1, 1, kTextureFormatRGBA32);
    material.SetTexture(FastPropertyName("_MainTex"), &texture);
    const TypeTree tree = DescribeObject(material);
    // The version and the three fields make up the stored format, so a change here would affect
    // files already written.
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::pair<std::string, std::string>> fields = ChildNames(tree);
    ASSERT_EQ(fields.size(), 3U);
    EXPECT_EQ(fields[0].first, "m_Name");
    EXPECT_EQ(fields[1].first, "m_Shader");
    EXPECT_EQ(fields[2],
              (std::pair<std::string, std::string>{"m_SavedProperties", "VektuPropertySheet"}));

    RemapTable table;
    RemapObject(material, table, false);
    // The references are visited in stored order, the shader field before the textures in the
    // sheet.
    ASSERT_EQ(table.visited.size(), 2U);
    EXPECT_EQ(table.visited[0].first, shader.GetInstanceID());
    EXPECT_EQ(table.visited[1].first, texture.GetInstanceID());
}

TEST_F(MaterialTest, AMaterialReadFromItsFileDrawsItsTextureTimesItsColour)
{
    const FastPropertyName color("_Color");
    const FastPropertyName mainTex("_MainTex");
    VektuPropertySheet saved;
    saved.m_Colors[color] = ColorRGBAf(0.5F, 1.0F, 1.0F, 1.0F);
    // The texture does not exist yet; the reference holds the ID under which WriteSurfaces will
    // make it.
    saved.m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(IDOf(kTextureFileID));
    WriteSurfaces(ColorTexture("Test/Stored"), ColorRGBAf(1.0F, 1.0F, 0.0F, 1.0F), {saved});

    Vektu::Material* material = Load<Vektu::Material>(kFirstMaterialFileID);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetProperties(), nullptr) << "built on first use";
    ASSERT_EQ(material->GetShader()->GetInstanceID(), IDOf(kShaderFileID));
    EXPECT_TRUE(material->GetShader()->IsSupported());
    // Compares the live objects: the saved reference must resolve to the very texture loaded from
    // the same file.
    EXPECT_EQ(material->GetTexture(mainTex), Load<Texture2D>(kTextureFileID));
    // The cutoff was never saved: the shader's default applies.
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Cutoff")), 0.5F);
    const ColorRGBA32 pixel = DrawWithMaterial(*material);
    EXPECT_NEAR(pixel.r, 128, 3);
    EXPECT_NEAR(pixel.g, 255, 3);
    EXPECT_NEAR(pixel.b, 0, 3);
}

// The loading thread interns the names of the materials it reads while the main thread interns
// names of its own: every name keeps its own integer and text.
TEST_F(MaterialTest, MaterialsReadOnTheLoadingThreadKeepTheirNamesWhileTheMainThreadInterns)
{
    const int kMaterials = 6;
    const int kNames = 80;
    auto loadedName = [](int material, int name)
    { return "_Loaded" + std::to_string(material) + "_" + std::to_string(name); };
    std::vector<VektuPropertySheet> sheets(kMaterials);
    // The value tells which name it belongs to: name 17 of material 2 gets 2017, and taking away 2
    // * 1000 gives 17 back. A name mixed up with another shows as a text that does not fit its
    // value.
    for (int m = 0; m < kMaterials; ++m)
        for (int n = 0; n < kNames; ++n)
            sheets[m].m_Floats[FastPropertyName(loadedName(m, n).c_str())] =
                static_cast<float>(m * 1000 + n);
    WriteSurfaces(ColorTexture("Test/Threaded"), ColorRGBAf(1, 1, 1, 1), sheets);
    // A fresh name table, so that the loading thread interns every name anew; the default
    // shader is there before any shader is read, as the graphics start-up makes it.
    Shader::CleanupDefaultShader();
    // The names inside sheets belong to the table that ends here, so the checks below build their
    // expected names from text again.
    ShadeForm::CleanupShadeForm();
    ShadeForm::InitShadeForm();
    Shader::GetDefault();

    std::atomic<bool> loaded{false};
    std::thread loading(
        [&]
        {
            // Deliberately not a fatal assertion: that would return before the flag is set, and
            // the main thread's loop would not end. The manager already exists, made while the
            // file was written, so the two threads do not race to create it.
            EXPECT_EQ(
                Manager().LoadFileCompletelyThreaded(Path(), nullptr, nullptr, -1, false, nullptr),
                0);
            loaded = true;
        });
    std::vector<FastPropertyName> mainNames;
    // Interns for as long as the load runs, and at least 80 names even if it is over at once, so
    // that both threads work on the name table together.
    for (int n = 0; !loaded || n < kNames; ++n)
        mainNames.emplace_back(("_Main" + std::to_string(n)).c_str());
    loading.join();
    // The objects read on the other thread are taken over by the main thread here, after the join
    // and before they are looked up.
    Manager().IntegrateAllThreadedObjects();

    for (size_t n = 0; n < mainNames.size(); ++n)
        ASSERT_EQ(mainNames[n].GetName(), "_Main" + std::to_string(n));
    Shader* shader = Load<Shader>(kShaderFileID);
    ASSERT_NE(shader, nullptr);
    // The shader was parsed as part of loading, with no first use needed.
    EXPECT_FALSE(shader->NeedsParsing());
    EXPECT_TRUE(shader->IsSupported());
    for (int m = 0; m < kMaterials; ++m)
    {
        Vektu::Material* material = Load<Vektu::Material>(kFirstMaterialFileID + m);
        ASSERT_NE(material, nullptr);
        const VektuPropertySheet::FloatMap& floats = material->GetSavedProperties().m_Floats;
        // Two names that had been given the same integer would have merged into one entry and made
        // the count fall short of 80.
        ASSERT_EQ(floats.size(), static_cast<size_t>(kNames));
        for (const auto& [name, value] : floats)
        {
            const int n = static_cast<int>(value) - m * 1000;
            EXPECT_EQ(name.GetName(), loadedName(m, n));
            // Interning the same text once more must give the integer that the loading thread got
            // for it.
            EXPECT_EQ(FastPropertyName(loadedName(m, n).c_str()), name);
        }
        EXPECT_EQ(material->GetShader(), shader);
    }
}
} // namespace
