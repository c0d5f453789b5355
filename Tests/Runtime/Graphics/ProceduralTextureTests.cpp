/*
 * Checks how procedural textures and substance archives come back from their stored form. A test
 * fills a stored record, writes it to bytes and reads those into a live object; awaking that
 * object is the step that checks the baked image, uploads it and drops the bytes. The file fixture
 * goes through a real serialized file and a persistent manager instead, because a reload has to
 * find the object's bytes again after they were dropped. GL calls and log lines are captured by
 * scoped objects, so these must exist before the load, awake or reload they measure.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Runtime/Graphics/ProceduralTestSupport.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <GLES/gl.h>
#include <memory>
#include <string>

namespace
{
const ColorRGBA32 kProceduralTextureRed(255, 0, 0, 255);
const ColorRGBA32 kProceduralTextureBlue(0, 0, 255, 255);

// An archive record with any element count.
struct StoredArchive
{
    std::string name = "package";
    std::vector<uint8_t> bytes;
    // A negative value writes the true number of bytes; zero or more is written in its place while
    // the bytes stay as they are, which gives a record whose count lies.
    int32_t countOverride = -1;
    static const char* GetTypeString() { return "SubstanceArchive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        int32_t count = countOverride >= 0 ? countOverride : static_cast<int32_t>(bytes.size());
        transfer.Transfer(count, "size");
        for (uint8_t& byte : bytes)
            transfer.Transfer(byte, "data");
        // Pads the record to a multiple of four, so five data bytes take up eight.
        transfer.Align();
    }
};

class ProceduralTextureTest : public TextureAssetTest
{
protected:
    // Read from the stored form as a load reads it; awoken unless asked not to.
    ProceduralTexture& Load(StoredProceduralTexture& stored, bool awake = true)
    {
        dynamic_array<unsigned char> bytes = WriteToBytes(stored);
        ProceduralTexture& texture = Track(CreateObjectFromCode<ProceduralTexture>());
        // The read must consume exactly what was written, so a field that differs in size between
        // the stored record and the texture shows up here.
        EXPECT_EQ(ReadFromBytes(bytes, texture), bytes.size());
        // Left unawoken, the texture still holds its fields as read, before the upload empties the
        // baked bytes.
        if (awake)
            texture.AwakeFromLoad(kDefaultAwakeFromLoad);
        return texture;
    }

    static GLint MinFilter(const Texture& texture)
    {
        // The parameter query answers for the bound texture, so the bind has to come first; the
        // binding is left changed.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.GetTextureID()));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    }
};

// A procedural texture in a serialized file of its own under a persistent manager.
class ProceduralTextureFileTest : public ProceduralTextureTest
{
protected:
    void SetUp() override
    {
        ProceduralTextureTest::SetUp();
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }

    void TearDown() override
    {
        // Objects loaded from the file go first, while the manager that loaded them still exists,
        // and the base fixture is torn down last.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        ProceduralTextureTest::TearDown();
    }

    ProceduralTexture* WriteAndLoad(StoredProceduralTexture& stored)
    {
        SerializedFileWriter writer;
        SerializedFileWriter::ObjectEntry entry;
        // The same 1 is passed to the manager below to find this object in the file.
        entry.pathID = 1;
        entry.classID = ClassID(ProceduralTexture);
        entry.data = SerializedFileWriter::WriteStoredBytes(stored, kTransferFileForm);
        writer.AddEntry(entry);
        const std::string path = m_Folder / "procedural.assets";
        EXPECT_TRUE(writer.WriteToFile(path));
        const int instanceID = m_Manager->GetInstanceIDFromPathAndFileID(path, 1);
        // Turning the PPtr into a pointer is what loads the object. The cast gives null if nothing
        // was loaded or the object is of another class, so callers must test the result.
        return dynamic_cast<ProceduralTexture*>(PPtr<Object>(instanceID).operator Object*());
    }

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
} // namespace

TEST_F(ProceduralTextureTest, FormatOutsideZeroAndOneReadsAsZero)
{
    const int stored[] = {0, 1, 2, 7, -1};
    const int read[] = {0, 1, 0, 0, 0};
    for (size_t i = 0; i < std::size(stored); ++i)
    {
        StoredProceduralTexture record;
        record.format = stored[i];
        // Reading without awaking shows that the fallback to 0 happens in the read itself.
        EXPECT_EQ(Load(record, false).GetFormat(), read[i]) << "stored " << stored[i];
    }
}

TEST_F(ProceduralTextureTest, StoredFieldsAndTheirTypes)
{
    StoredProceduralTexture record;
    // The value needs all 64 bits, with the top one set, so a narrower field would lose part of
    // it.
    record.uid = 0x8123456789ABCDEFULL;
    record.usageMode = 3;
    ProceduralTexture& texture = Load(record, false);
    EXPECT_EQ(texture.GetSubstanceTextureUID(), 0x8123456789ABCDEFULL);
    EXPECT_EQ(texture.GetUsageMode(), 3);
    EXPECT_EQ(ToVector(WriteToBytes(texture)), ToVector(WriteToBytes(record))) << "written as read";

    // The names are compared as an ordered list, so moving, renaming or retyping a stored field
    // fails the test even where the values still read back.
    const TypeTree tree = DescribeValue(texture);
    std::vector<std::string> names;
    for (const auto& [field, type] : ChildNames(tree))
        names.push_back(field + " " + type);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "m_Name string", "m_SubstanceMaterial PPtr<ProceduralMaterial>",
                         "m_SubstanceTextureUID UInt64", "Type int", "AlphaSource int",
                         "Format int", "m_TextureParameters TextureParameters",
                         "m_TextureSettings GLTextureSettings", "m_BakedData vector",
                         "m_BakedParameters TextureParameters", "m_LightmapFormat int"}));
}

TEST_F(ProceduralTextureTest, TheBakedImageIsUploadedAtLoadAndThenDropped)
{
    StoredProceduralTexture record;
    // A full chain from 256 down to 1 has nine levels: 256, 128, 64, 32, 16, 8, 4, 2, 1.
    record.Bake(256, 256, 9, {kProceduralTextureRed});
    record.settings.m_FilterMode = kTexFilterTrilinear;
    ProceduralTexture& texture = Load(record, false);
    EXPECT_EQ(texture.GetDataWidth(), 0) << "the generated image does not exist";
    EXPECT_EQ(texture.GetDataHeight(), 256);
    EXPECT_TRUE(texture.HasMipMap());
    EXPECT_FALSE(texture.IsUploaded());

    // Counting starts after the unawoken read, so the nine uploads, one per level, belong to the
    // awake alone.
    GLCallCounter calls;
    texture.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(calls.Count("glTexImage2D"), 9) << calls.Summary();
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_TRUE(texture.GetBakedData().empty());
    EXPECT_EQ(texture.GetBakedParameters().width, 256);
    EXPECT_EQ(MinFilter(texture), GL_LINEAR_MIPMAP_LINEAR) << "sampled with its mips";
    EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetTextureID(), 10, 10), kProceduralTextureRed, 2));
    ImageReference none;
    // With the baked bytes gone there is no copy in memory to extract an image from.
    EXPECT_FALSE(texture.ExtractImage(&none, 0));
}

TEST_F(ProceduralTextureTest, OneBakedLevelIsSampledWithoutMips)
{
    StoredProceduralTexture record;
    record.Bake(8, 8, 1, {kProceduralTextureBlue});
    record.settings.m_FilterMode = kTexFilterTrilinear;
    ProceduralTexture& texture = Load(record);
    EXPECT_FALSE(texture.HasMipMap());
    // A trilinear minifying filter would need mip levels that this texture lacks, and GL treats
    // such a texture as incomplete, so the filter has to fall back to plain linear.
    EXPECT_EQ(MinFilter(texture), GL_LINEAR);
    EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetTextureID(), 30, 30), kProceduralTextureBlue, 2));
}

TEST_F(ProceduralTextureTest, BakedImagesThatTheirParametersDoNotDescribeAreRefused)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int levels;
        int format;
        int droppedBytes;
    };
    // The real data is an 8 x 8 RGBA32 chain of four levels: (64 + 16 + 4 + 1) * 4 = 340 bytes.
    // Each row breaks the match in one way, such as 339 bytes, or a fifth level that an 8 x 8
    // image cannot have.
    const Case cases[] = {
        {"one byte short", 8, 8, 4, kTextureFormatRGBA32, 1},
        {"levels for a larger image", 8, 8, 5, kTextureFormatRGBA32, 0},
        {"no levels", 8, 8, 0, kTextureFormatRGBA32, 0},
        {"negative height", 8, -8, 1, kTextureFormatRGBA32, 0},
        {"format past the table", 8, 8, 1, 99, 0},
        {"larger than the bytes", 4096, 4096, 1, kTextureFormatRGBA32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredProceduralTexture record;
        record.Bake(8, 8, 4, {kProceduralTextureRed});
        record.bakedData.resize(record.bakedData.size() - static_cast<size_t>(c.droppedBytes));
        // Replaces the parameters that Bake filled in, leaving the bytes alone, so the two
        // disagree.
        record.baked = {c.width, c.height, c.levels, c.format};
        LogCapture log;
        GLCallCounter calls;
        ProceduralTexture& texture = Load(record);
        EXPECT_TRUE(log.Contains("baked image does not match its baked parameters"))
            << log.Console();
        EXPECT_FALSE(texture.IsUploaded());
        EXPECT_EQ(calls.Count("glTexImage2D"), 0);
        // A refused image leaves the texture as if nothing had been baked: width 0 and no bytes.
        EXPECT_EQ(texture.GetBakedParameters().width, 0);
        EXPECT_TRUE(texture.GetBakedData().empty());
    }
}

TEST_F(ProceduralTextureTest, WithoutABakedWidthNothingIsUploadedOrReloaded)
{
    StoredProceduralTexture record;
    // Bytes are present but the baked width is left unset, and the width decides: this counts as
    // no image, not as a broken one, so nothing is logged.
    record.bakedData = {1, 2, 3, 4};
    LogCapture log;
    GLCallCounter calls;
    ProceduralTexture& texture = Load(record);
    texture.Reload();
    EXPECT_EQ(calls.Count("glTexImage2D"), 0);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_TRUE(log.Console().empty()) << log.Console();
}

TEST_F(ProceduralTextureFileTest, ReloadReadsTheObjectFromItsFileAndUploadsAgain)
{
    StoredProceduralTexture record;
    record.Bake(16, 16, 5, {kProceduralTextureBlue});
    ProceduralTexture* texture = WriteAndLoad(record);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsUploaded());
    ASSERT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(texture->GetDataWidth(), 0);

    GLCallCounter calls;
    // The first awake emptied the baked bytes, so the five uploads, for 16, 8, 4, 2 and 1, can
    // only come from reading the file again.
    texture->Reload();
    EXPECT_EQ(calls.Count("glTexImage2D"), 5) << calls.Summary();
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(texture->GetDataWidth(), 16) << "the stored parameters stay after a re-read";
    EXPECT_TRUE(PixelNear(DrawAndRead(texture->GetTextureID(), 8, 8), kProceduralTextureBlue, 2));
}

TEST(ProceduralArchiveTest, PackageBytesAreReadWithTheirAlignment)
{
    // There is no fixture here to set up the object model, so the test does it before creating
    // objects.
    InitializeObjectModelForTests();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t count;
        size_t recordSize;
        std::vector<uint8_t> read;
    };
    // The 12 is the name: a 4-byte length, the 7 letters of "package" and 1 byte of padding. Then
    // come 4 bytes of count and the padded data. In the last row the count promises 1000 bytes
    // where 3 follow, and the result is no data at all, not a partial read.
    const Case cases[] = {
        {"five bytes and three of padding", {1, 2, 3, 4, 5}, -1, 12 + 4 + 8, {1, 2, 3, 4, 5}},
        {"four bytes, no padding", {9, 8, 7, 6}, -1, 12 + 4 + 4, {9, 8, 7, 6}},
        {"empty", {}, -1, 12 + 4, {}},
        {"a count past the record", {1, 2, 3}, 1000, 12 + 4 + 4, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredArchive stored;
        stored.bytes = c.bytes;
        stored.countOverride = c.count;
        dynamic_array<unsigned char> record = WriteToBytes(stored);
        EXPECT_EQ(record.size(), c.recordSize);
        SubstanceArchive* archive = CreateObjectFromCode<SubstanceArchive>();
        LogCapture log;
        ReadFromBytes(record, *archive);
        EXPECT_EQ(archive->GetPackageData(), c.read);
        // The name is stored ahead of the count, so it survives a bad count too.
        EXPECT_STREQ(archive->GetName(), "package");
        // An archive read from a false count holds no bytes and could not be written back to the
        // same record.
        if (c.count < 0)
        {
            EXPECT_EQ(ToVector(WriteToBytes(*archive)), ToVector(record));
        }
        // Nothing tracks this object, so it is destroyed by hand.
        DestroySingleObject(archive);
    }
}
