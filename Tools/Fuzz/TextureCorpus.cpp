#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tests/Runtime/Graphics/ProceduralTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes the seed corpus of the texture fuzzer into the folder given as the argument: 2D
// textures of every kind of format (bytes, packed, float, the two PVRTC rates, a block format
// without a decoder), with and without mips and with sides that are not powers of two, a cube
// map and a volume texture, each in a file of its own, and one file holding several of them; a
// render texture, a procedural texture with its baked mip chain, a procedural material with inputs
// and a package archive together in one file, and a procedural texture whose baked bytes fall
// short of its baked parameters.

namespace
{
struct Seed
{
    const char* name;
    int classID;
    int width;
    int height;
    int format;
    bool mipMap;
    int images;
};

const Seed kSeeds[] = {
    {"rgba32", ClassID(Texture2D), 4, 4, kTextureFormatRGBA32, false, 1},
    {"argb32-npot", ClassID(Texture2D), 100, 60, kTextureFormatARGB32, false, 1},
    {"rgb24-mips", ClassID(Texture2D), 16, 16, kTextureFormatRGB24, true, 1},
    {"alpha8-npot-mips", ClassID(Texture2D), 9, 5, kTextureFormatAlpha8, true, 1},
    {"argb4444", ClassID(Texture2D), 5, 3, kTextureFormatARGB4444, false, 1},
    {"rgb565-mips", ClassID(Texture2D), 8, 2, kTextureFormatRGB565, true, 1},
    {"argbfloat", ClassID(Texture2D), 2, 2, kTextureFormatARGBFloat, false, 1},
    {"pvrtc4-mips", ClassID(Texture2D), 16, 16, kTextureFormatPVRTC_RGBA4, true, 1},
    {"pvrtc2-npot", ClassID(Texture2D), 24, 8, kTextureFormatPVRTC_RGB2, false, 1},
    {"dxt1", ClassID(Texture2D), 8, 8, kTextureFormatDXT1, false, 1},
    {"cubemap", ClassID(Cubemap), 8, 8, kTextureFormatARGB32, true, 6},
    {"volume", ClassID(Texture3D), 4, 4, kTextureFormatAlpha8, false, 4},
};

Texture2D* MakeTexture(const Seed& seed)
{
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(seed.classID, 0, kMemBaseObject, kCreateOnMainThread));
    texture->Reset();
    texture->SetName(seed.name);
    texture->InitTexture(seed.width, seed.height, seed.format,
                         seed.mipMap ? kTextureInitMipMap : kTextureInitNoMipMap, seed.images);
    const size_t bytes = texture->GetCompleteImageSize() * texture->GetImageCount();
    for (size_t i = 0; i < bytes; ++i)
        texture->GetRawImageData()[i] = static_cast<uint8_t>(i * 37 + 11);
    return texture;
}
// The render texture and procedural records, written field by field as the player stores them.
bool WriteRenderAndProceduralSeeds(const std::string& folder)
{
    SerializedFileWriter writer;
    RenderTexture* target = static_cast<RenderTexture*>(
        Object::Produce(ClassID(RenderTexture), 0, kMemBaseObject, kCreateOnMainThread));
    target->SetWidth(64);
    target->SetHeight(32);
    target->SetColorFormat(kRTFormatRGB565);
    writer.AddObject(1, ClassID(RenderTexture), *target);
    DestroySingleObject(target);

    StoredProceduralTexture texture;
    texture.Bake(8, 4, 4, {ColorRGBA32(10, 20, 30, 255), ColorRGBA32(200, 100, 0, 255)});
    texture.uid = 0x0102030405060708ULL;
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = 2;
    entry.classID = ClassID(ProceduralTexture);
    entry.data = SerializedFileWriter::WriteStoredBytes(texture, kTransferFileForm);
    writer.AddEntry(entry);

    StoredSubstanceInput input;
    input.name = "scale";
    input.group = "shape";
    input.flags = 5;
    input.alteredTexturesUID = {1, 2};
    input.enumValues = {{1, "one"}, {2, "two"}};
    StoredProceduralFields fields;
    fields.inputs = {input, input};
    Object* plain = Object::Produce(ClassID(Material), 0, kMemBaseObject, kCreateOnMainThread);
    std::vector<uint8_t> material = SerializedFileWriter::WriteStoredBytes(
        static_cast<Vektu::Material&>(*plain), kTransferFileForm);
    DestroySingleObject(plain);
    const std::vector<uint8_t> procedural =
        SerializedFileWriter::WriteStoredBytes(fields, kTransferFileForm);
    material.insert(material.end(), procedural.begin(), procedural.end());
    entry.pathID = 3;
    entry.classID = ClassID(ProceduralMaterial);
    entry.data = material;
    writer.AddEntry(entry);

    SubstanceArchive* archive = static_cast<SubstanceArchive*>(
        Object::Produce(ClassID(SubstanceArchive), 0, kMemBaseObject, kCreateOnMainThread));
    writer.AddObject(4, ClassID(SubstanceArchive), *archive);
    DestroySingleObject(archive);

    SerializedFileWriter shortBaked;
    texture.bakedData.resize(texture.bakedData.size() - 3);
    entry.pathID = 1;
    entry.classID = ClassID(ProceduralTexture);
    entry.data = SerializedFileWriter::WriteStoredBytes(texture, kTransferFileForm);
    shortBaked.AddEntry(entry);
    return writer.WriteToFile(folder + "/render-and-procedural") &&
           shortBaked.WriteToFile(folder + "/procedural-short-baked");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: TextureCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    const std::string folder = argv[1];
    bool written = true;
    std::vector<Texture2D*> textures;
    for (const Seed& seed : kSeeds)
    {
        textures.push_back(MakeTexture(seed));
        SerializedFileWriter writer;
        writer.AddObject(1, seed.classID, *textures.back());
        written = writer.WriteToFile(folder + "/" + seed.name) && written;
    }
    SerializedFileWriter several;
    for (size_t i = 0; i < 4; ++i)
        several.AddObject(static_cast<int64_t>(i + 1), kSeeds[i].classID, *textures[i]);
    written = several.WriteToFile(folder + "/several") && written;
    written = WriteRenderAndProceduralSeeds(folder) && written;
    for (Texture2D* texture : textures)
        DestroySingleObject(texture);
    return written ? 0 : 1;
}
