/*
 * Builds a data folder from a textual description, loads the written assets back through a
 * persistent manager and compares their fields with the description. The fixture supplies a
 * headless graphics device, a temporary folder and the manager; Build must run before Load, which
 * reads the shared assets file that the build wrote. A second test feeds in an unreadable picture
 * and expects one build error.
 */
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Render textures and the procedural classes written by stored field name into the first shared
// assets file, then loaded back on a headless device, which the procedural texture uploads its
// baked image to.
class TextureAssetsBuildTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.IsOpen());
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        ASSERT_TRUE(CreateDirectory(m_Folder / "Managed"));
    }
    void TearDown() override
    {
        // The loaded objects are unloaded while the manager they came from still exists; only then
        // is the manager destroyed.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
    }

    // Returns the errors of whichever stage failed, parsing or building; an empty list means
    // success. After a parse error the builder does not run, so nothing is written from an
    // incomplete description.
    std::vector<std::string> Build(const std::string& text)
    {
        DataDescription description;
        std::vector<std::string> errors;
        if (!DataDescriptionParser::Parse(text, "test", &description, &errors))
            return errors;
        DataFolderBuilder builder(description, "test");
        builder.Build(m_Folder.Path(), &errors);
        return errors;
    }

    // Turns the file ID into an instance ID, and then dereferences a PPtr to get the object. The
    // checked cast gives null when the object is not a T, so callers assert on the pointer before
    // using it.
    template <class T>
    T* Load(int fileID)
    {
        return dynamic_pptr_cast<T>(
            PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", fileID))
                .
                operator Object*());
    }

    // An 8 x 4 RGB picture beside the description.
    std::string WritePicture()
    {
        PNGFileSpec spec;
        spec.width = 8;
        spec.height = 4;
        // 8 * 4 pixels of three bytes each make 96 bytes, all of the same value.
        spec.rows.assign(8 * 4 * 3, 200);
        const std::vector<uint8_t> bytes = WritePNGFile(spec);
        const std::string path = m_Folder / "baked.png";
        EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
        return path;
    }

    HeadlessGfxDevice m_Device{16, 16};
    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
} // namespace

TEST_F(TextureAssetsBuildTest, RenderAndProceduralAssetsAreWrittenByTheirStoredFieldNames)
{
    const std::string picture = WritePicture();
    // The material and the texture refer to each other, so the material's @"Bricks Diffuse" names
    // an asset that is declared only further down. The loads below use file IDs in the order of
    // declaration: Target 2, Package 3, Bricks 4, Bricks Diffuse 5. Adding or moving an asset here
    // changes those numbers.
    ASSERT_EQ(Build(R"(
asset RenderTexture Target
    m_Width = 128
    m_Height = 64
    m_ColorFormat = 4
    m_DepthFormat = 1
    m_TextureSettings.m_FilterMode = 0
asset SubstanceArchive Package
    m_PackageData = [1, 2, 3, 4, 5]
asset ProceduralMaterial Bricks
    m_SubstancePackage = @Package
    m_Textures = [@"Bricks Diffuse"]
    m_Width = 10
    m_Flags = 3
asset ProceduralTexture "Bricks Diffuse"
    image = ")" + picture +
                    R"("
    mipmaps = 1
    m_SubstanceMaterial = @Bricks
    m_SubstanceTextureUID = 1234567890123
    Format = 1
level First
)"),
              std::vector<std::string>());
    // Load names the assets file by a relative path, so the built folder must be the current
    // directory while objects are loaded.
    ScopedCurrentDirectory current(m_Folder.Path());

    RenderTexture* target = Load<RenderTexture>(2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDataWidth(), 128);
    EXPECT_EQ(target->GetDataHeight(), 64);
    EXPECT_EQ(target->GetColorFormat(), kRTFormatRGB565);
    EXPECT_EQ(target->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(target->GetSettings().m_FilterMode, kTexFilterNearest);
    // Loading restores the description of the render texture without creating its surface.
    EXPECT_FALSE(target->IsCreated());

    SubstanceArchive* package = Load<SubstanceArchive>(3);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetPackageData(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    // Must exist before the texture is loaded, because the upload it counts happens during that
    // load.
    GLCallCounter calls;
    ProceduralTexture* texture = Load<ProceduralTexture>(5);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    // One upload per mip level: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(calls.Count("glTexImage2D"), 4) << "8 x 4 down to 1 x 1";
    EXPECT_EQ(texture->GetBakedParameters().width, 8);
    EXPECT_EQ(texture->GetBakedParameters().height, 4);
    EXPECT_EQ(texture->GetBakedParameters().mipLevels, 4);
    EXPECT_EQ(texture->GetBakedParameters().textureFormat, kTextureFormatRGBA32);
    EXPECT_EQ(texture->GetDataWidth(), 0) << "no generated image";
    EXPECT_EQ(texture->GetDataHeight(), 4);
    EXPECT_TRUE(texture->HasMipMap());
    // The value is above 4294967295, so it would not survive being cut to 32 bits on the way.
    EXPECT_EQ(texture->GetSubstanceTextureUID(), 1234567890123ULL);
    EXPECT_EQ(texture->GetFormat(), 1);

    ProceduralMaterial* material = Load<ProceduralMaterial>(4);
    ASSERT_NE(material, nullptr);
    // Loaded after the texture, the material must still be the object that the texture's stored
    // reference means; the next lines check the links from the material to the package and back to
    // the texture.
    EXPECT_EQ(texture->GetSubstanceMaterial(), PPtr<ProceduralMaterial>(material));
    EXPECT_EQ(material->GetSubstancePackage(), PPtr<SubstanceArchive>(package));
    EXPECT_EQ(material->GetTextures(), (std::vector<PPtr<ProceduralTexture>>{texture}));
    EXPECT_EQ(material->GetWidth(), 10);
    EXPECT_EQ(material->GetFlags(), 3U);
}

TEST_F(TextureAssetsBuildTest, ABakedImageNeedsAPictureTheEngineReads)
{
    // The file exists but holds plain text, so the error comes from reading the picture and not
    // from a missing path.
    WriteTextFile(m_Folder / "broken.png", "not a picture");
    const std::vector<std::string> errors = Build(R"(
asset ProceduralTexture Broken
    image = ")" + (m_Folder / "broken.png") + R"("
level First
)");
    // An assertion, not an expectation, because the next line indexes the first error.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("is not a PNG file the engine reads"), std::string::npos) << errors[0];
}
