// Native side of VektuEngine.Texture, Texture2D and Cubemap: the sampling settings and global
// texture settings, textures made by scripts, and pixel access checked where it enters. Every
// pixel member of a 2D texture refuses an unreadable one with the engine exception; the cube
// texture's members leave that to the texture, which logs it. Array lengths, mip levels used as
// shift counts and rectangle values are checked here before the texture sees them.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/PackTextureAtlas.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The placeholder takes the texture's name, which Readable supplies.
const char kNotReadable[] =
    "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
    "make the texture readable in the Texture Import Settings.";

// Short way to the script classes used as element types for the arrays made below: colours, 32-bit
// colours, rectangles and bytes.
const CommonScriptingClasses& Common()
{
    return GetMonoManager().GetCommonClasses();
}

// The gate for the 2D pixel members. Raising leaves the calling binding at once, so a caller can
// use the returned texture directly and nothing after the call runs for an unreadable one. Call it
// before anything is allocated.
Texture2D& Readable(Reference<Texture2D> self)
{
    // The object is resolved first, so a missing texture is reported as such and not as an
    // unreadable one.
    Texture2D& texture = self.GetReference();
    if (!texture.IsReadable())
        RaiseMonoException(kNotReadable, texture.GetName());
    return texture;
}

// A mip level as a shift count: beyond 31 every side is 1, below 0 the level is the whole image
// (the texture reports the level as invalid).
int LevelSide(int side, int mip)
{
    // A side of 256 at mip 3 gives 256 >> 3 = 32, and 5 at mip 1 gives 2. A side of 4 at mip 5
    // shifts down to 0 and is lifted to 1, as mip levels do not shrink below one pixel. The clamp
    // is needed because C++ leaves a shift by a negative count, or by the full width of an int,
    // undefined.
    return std::max(1, side >> std::clamp(mip, 0, 31));
}

// Script rectangles are truncated toward zero; NaN and values beyond an int saturate.
int TruncateToInt(float value)
{
    // Has to come first: NaN compares false with both limits below and would reach the cast, whose
    // result is undefined for it.
    if (std::isnan(value))
        return 0;
    // The largest int, 2147483647, has no exact float and rounds up to 2147483648. That is the
    // first value that no longer fits, which is why the test below uses >= and not >.
    const float limit = static_cast<float>(std::numeric_limits<int>::max());
    if (value >= limit)
        return std::numeric_limits<int>::max();
    // Here -limit is exactly the smallest int, so the value at the boundary gives the same result
    // as the cast would.
    if (value <= -limit)
        return std::numeric_limits<int>::min();
    // Only values that fit an int arrive here: 3.9 becomes 3 and -3.9 becomes -3.
    return static_cast<int>(value);
}

// New pixels start black and transparent, not with what the memory held before.
void ClearPixels(Texture2D& texture)
{
    // Does nothing when the texture has no pixel memory. The size of one image is multiplied by
    // the number of images, so all six faces of a cube texture are cleared and not just the first.
    if (uint8_t* data = texture.GetRawImageData())
        memset(data, 0,
               texture.GetCompleteImageSize() * static_cast<size_t>(texture.GetImageCount()));
}

// The created texture, bound to its twin and awake; raises the engine exception, with the
// texture destroyed, when the size or format cannot make one.
template <class T>
T& CreateScriptTexture(int width, int height, int format, bool mipmap, int imageCount)
{
    // The class ID comes from T itself, so the produced object is a T and the static cast holds.
    T* texture = static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset comes before InitTexture, so that it cannot undo the size and format set there.
    texture->Reset();
    // The image count is 1 for a 2D texture and 6 for a cube texture.
    if (!texture->InitTexture(width, height, format,
                              mipmap ? kTextureInitMipMap : kTextureInitNoMipMap, imageCount))
    {
        // Must precede the raise, which does not come back here. The texture is not yet bound to a
        // script object, so after the raise nothing would be left to destroy it.
        DestroySingleObject(texture);
        RaiseMonoException("Failed to create texture because of invalid parameters.");
    }
    // Runs only after InitTexture has succeeded, when the size of the pixel memory is settled.
    ClearPixels(*texture);
    return *texture;
}

// The last step of both create calls. The script object is bound first and the texture woken
// second, so whatever waking does already finds the two connected. Settings the texture should
// wake with must be made before this call.
void Awake(MonoObject* self, Texture2D& texture)
{
    ConnectScriptingWrapperToObject(self, &texture);
    texture.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// --- Texture -------------------------------------------------------------------------------------

int Texture_Get_Custom_PropMasterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}

void Texture_Set_Custom_PropMasterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit, true);
}

int Texture_Get_Custom_PropAnisotropicFiltering()
{
    return Texture::GetAnisoLimit();
}

void Texture_Set_Custom_PropAnisotropicFiltering(int mode)
{
    // The script's mode number is used directly as the limit. It is a static setting shared by all
    // textures.
    Texture::SetAnisoLimit(mode);
}

int Texture_CUSTOM_Internal_GetWidth(Reference<Texture> texture)
{
    // Reports the data width, the same value from which the pixel members below work out their
    // block limits and array lengths.
    return texture.GetReference().GetDataWidth();
}

int Texture_CUSTOM_Internal_GetHeight(Reference<Texture> texture)
{
    return texture.GetReference().GetDataHeight();
}

int Texture_Get_Custom_PropFilterMode(Reference<Texture> self)
{
    return self.GetReference().GetSettings().m_FilterMode;
}

void Texture_Set_Custom_PropFilterMode(Reference<Texture> self, int mode)
{
    // Getters read the settings structure directly, while the setters go through the texture's own
    // methods, so the texture learns of each change. The other sampling settings below follow the
    // same pattern.
    self.GetReference().SetFilterMode(mode);
}

int Texture_Get_Custom_PropAnisoLevel(Reference<Texture> self)
{
    return self.GetReference().GetSettings().m_Aniso;
}

void Texture_Set_Custom_PropAnisoLevel(Reference<Texture> self, int level)
{
    self.GetReference().SetAnisoLevel(level);
}

int Texture_Get_Custom_PropWrapMode(Reference<Texture> self)
{
    return self.GetReference().GetSettings().m_WrapMode;
}

void Texture_Set_Custom_PropWrapMode(Reference<Texture> self, int mode)
{
    self.GetReference().SetWrapMode(mode);
}

float Texture_Get_Custom_PropMipMapBias(Reference<Texture> self)
{
    return self.GetReference().GetSettings().m_MipBias;
}

void Texture_Set_Custom_PropMipMapBias(Reference<Texture> self, float bias)
{
    self.GetReference().SetMipMapBias(bias);
}

void Texture_CUSTOM_Internal_GetTexelSize(Reference<Texture> texture, Vector2f* size)
{
    // Resolved once for both components. The result is returned through the pointer, which is
    // written without a null test.
    const Texture& resolved = texture.GetReference();
    *size = Vector2f(resolved.GetTexelSizeX(), resolved.GetTexelSizeY());
}

int Texture_CUSTOM_GetNativeTextureID(Reference<Texture> self)
{
    return self.GetReference().GetTextureID();
}

// --- Texture2D -----------------------------------------------------------------------------------

void Texture2D_CUSTOM_Internal_Create(MonoObject* self, int width, int height, int format,
                                      MonoBoolean mipmap, MonoBoolean linear)
{
    Texture2D& texture = CreateScriptTexture<Texture2D>(width, height, format, mipmap != 0, 1);
    // Stored colour spaces: 0 linear, 1 sRGB.
    texture.SetStoredColorSpace(linear != 0 ? 0 : 1);
    // Comes last, so the texture wakes with its stored colour space already set.
    Awake(self, texture);
}

int Texture2D_Get_Custom_PropMipmapCount(Reference<Texture2D> self)
{
    // This count is also the upper bound in IsValidDataMip, so the levels a script may address run
    // from 0 to this value minus 1.
    return self.GetReference().CountDataMipmaps();
}

int Texture2D_Get_Custom_PropFormat(Reference<Texture2D> self)
{
    return self.GetReference().GetTextureFormat();
}

void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(Reference<Texture2D> self, int x, int y,
                                             const ColorRGBAf* color)
{
    // The leading 0 is the image index: a 2D texture has a single image, whereas the cube texture
    // passes a face in that place.
    Readable(self).SetPixel(0, x, y, *color);
}

ColorRGBAf Texture2D_CUSTOM_GetPixel(Reference<Texture2D> self, int x, int y)
{
    return Readable(self).GetPixel(0, x, y);
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(Reference<Texture2D> self, float u, float v)
{
    return Readable(self).GetPixelBilinear(0, u, v);
}

// A null array counts as empty: the texture reports it as too short.
void Texture2D_CUSTOM_SetPixels(Reference<Texture2D> self, int x, int y, int width, int height,
                                MonoArray* colors, int mip)
{
    Texture2D& texture = Readable(self);
    // The safe length gives 0 for a null array, which is what makes null count as empty.
    const size_t count = mono_array_length_safe(colors);
    // The texture takes the length as an int, so larger lengths are capped first. Without the cap,
    // 3000000000 elements would turn into a negative count.
    texture.SetPixels(x, y, width, height,
                      static_cast<int>(std::min<size_t>(count, std::numeric_limits<int>::max())),
                      ScriptingArrayElements<ColorRGBAf>(colors), mip);
}

// The texture reads nothing for a block it refuses, so a refused block gets no elements.
MonoArray* Texture2D_CUSTOM_GetPixels(Reference<Texture2D> self, int x, int y, int width,
                                      int height, int mip)
{
    const Texture2D& texture = Readable(self);
    // Widened before the multiplication: 65536 by 65536 is 4294967296, which overflows an int.
    const int64_t count = static_cast<int64_t>(width) * height;
    // A block with more elements than an int can count gets no array at all. Negative products
    // pass this test and are caught by the next one.
    if (count > std::numeric_limits<int32_t>::max())
        return nullptr;
    // The sums are made in 64 bits so that a large x plus a large width cannot wrap round and seem
    // to fit. For a 256 wide texture at mip 2 the side is 64: x = 60 with width 4 ends at 64 and
    // fits, x = 61 does not. Testing width and height separately also refuses two negative sides,
    // whose product would be positive.
    const bool blockFits =
        width > 0 && height > 0 && x >= 0 && y >= 0 &&
        static_cast<int64_t>(x) + width <= LevelSide(texture.GetDataWidth(), mip) &&
        static_cast<int64_t>(y) + height <= LevelSide(texture.GetDataHeight(), mip);
    // The count is converted to an unsigned size only when the block fits, and is then known to be
    // positive. A refused block gives an empty array, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), Common().color,
                                      blockFits ? static_cast<size_t>(count) : 0);
    // Called for a refused block as well, so that the texture itself sees and rejects the request.
    // Its checks must be at least as strict as blockFits, since an empty array has no room for a
    // single element.
    texture.GetPixels(x, y, width, height, mip, ScriptingArrayElements<ColorRGBAf>(array));
    return array;
}

// With 9 levels, mips 0 to 8 are valid. LevelSide accepts any mip, so this test is what tells a
// real level from a clamped one.
bool IsValidDataMip(const Texture2D& texture, int mip)
{
    return mip >= 0 && mip < texture.CountDataMipmaps();
}

// The whole level is read from the array, so a shorter one is refused before anything is
// written.
void Texture2D_CUSTOM_SetPixels32(Reference<Texture2D> self, MonoArray* colors, int mip)
{
    Texture2D& texture = Readable(self);
    // The length matters only when there is a level to write to. Without pixel memory, or with a
    // level that does not exist, the call goes straight on and the texture deals with it.
    if (texture.GetRawImageData() != nullptr && IsValidDataMip(texture, mip))
    {
        // An 8 by 4 texture at mip 1 needs 4 * 2 = 8 elements. Each side is widened before the
        // multiplication so that the product is not formed in int.
        const size_t needed = static_cast<size_t>(LevelSide(texture.GetDataWidth(), mip)) *
                              static_cast<size_t>(LevelSide(texture.GetDataHeight(), mip));
        // A level has at least one pixel, so a null array, with length 0, is refused here too. A
        // longer array is accepted and its extra elements are ignored.
        if (mono_array_length_safe(colors) < needed)
        {
            ErrorString("Array size must be at least width*height");
            return;
        }
    }
    // The call passes no length, so the texture cannot notice a short array by itself. The test
    // above has to stay in front of it.
    texture.SetPixels32(mip, ScriptingArrayElements<ColorRGBA32>(colors));
}

MonoArray* Texture2D_CUSTOM_GetPixels32(Reference<Texture2D> self, int mip)
{
    const Texture2D& texture = Readable(self);
    // The array covers the whole level, because GetPixels32 below is told the mip but not how much
    // room there is. A mip outside the range still gives at least one element, through the clamp
    // in LevelSide.
    const size_t count = static_cast<size_t>(LevelSide(texture.GetDataWidth(), mip)) *
                         static_cast<size_t>(LevelSide(texture.GetDataHeight(), mip));
    MonoArray* array = mono_array_new(mono_domain_get(), Common().color32, count);
    texture.GetPixels32(mip, ScriptingArrayElements<ColorRGBA32>(array));
    return array;
}

// Any bytes a script hands over: the decoders check them; a null array is an empty file.
MonoBoolean Texture2D_CUSTOM_LoadImage(Reference<Texture2D> self, MonoArray* data)
{
    // Resolved without the readability test, so an unreadable texture is not turned away at this
    // point.
    Texture2D& texture = self.GetReference();
    // The format the texture has before loading decides: a DXT texture asks for a compressed
    // result, any other format for an uncompressed one.
    const LoadImageCompression compression = IsDXTTextureFormat(texture.GetTextureFormat())
                                                 ? kLoadImageCompressed
                                                 : kLoadImageUncompressed;
    return LoadMemoryBufferIntoTexture(texture, ScriptingArrayElements<unsigned char>(data),
                                       mono_array_length_safe(data), compression, false);
}

void Texture2D_CUSTOM_Apply(Reference<Texture2D> self, MonoBoolean updateMipmaps,
                            MonoBoolean makeNoLongerReadable)
{
    // Tested before the flag is cleared below, so a call that makes the texture unreadable still
    // completes. The next Apply on the same texture then raises.
    Texture2D& texture = Readable(self);
    if (makeNoLongerReadable != 0)
    {
        // Both flags are set ahead of the upload, so they are already in place when the update
        // below runs.
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    // A compressed texture takes the second branch even when the script asks for new mipmaps: its
    // levels are uploaded as they are and not rebuilt from the top one.
    if (!IsAnyCompressedTextureFormat(texture.GetTextureFormat()) && updateMipmaps != 0)
        texture.UpdateImageData();
    else
        texture.UpdateImageDataDontTouchMipmap();
}

MonoBoolean Texture2D_CUSTOM_INTERNAL_CALL_Resize(Reference<Texture2D> self, int width, int height,
                                                  int format, MonoBoolean hasMipMap)
{
    Texture2D& texture = self.GetReference();
    // A failed resize returns before the clear, so pixels are zeroed only after the new size has
    // been accepted.
    if (!texture.Resize(width, height, format, hasMipMap != 0))
        return false;
    ClearPixels(texture);
    return true;
}

MonoBoolean Texture2D_CUSTOM_Internal_ResizeWH(Reference<Texture2D> self, int width, int height)
{
    // Unlike the resize that takes a format, this one insists on a readable texture. It keeps the
    // present format and the present choice of mipmaps.
    Texture2D& texture = Readable(self);
    if (!texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap()))
        return false;
    ClearPixels(texture);
    return true;
}

void Texture2D_CUSTOM_INTERNAL_CALL_Compress(Reference<Texture2D> self, MonoBoolean highQuality)
{
    self.GetReference().Compress(highQuality != 0);
}

// The atlas is resolved first, so that nothing is held when it raises. A negative padding or
// maximum would let the placement hand out rectangles beyond the atlas.
MonoArray* Texture2D_CUSTOM_PackTextures(Reference<Texture2D> self, MonoArray* textures,
                                         int padding, int maximumAtlasSize,
                                         MonoBoolean makeNoLongerReadable)
{
    Texture2D& atlas = self.GetReference();
    if (padding < 0 || maximumAtlasSize < 1)
    {
        ErrorString("PackTextures needs a padding of at least 0 and a maximum atlas size of at "
                    "least 1");
        return nullptr;
    }
    // A null array counts as an empty list; the loop is skipped and the packing is still called,
    // with a count of 0.
    const size_t count = mono_array_length_safe(textures);
    std::vector<Texture2D*> sources(count);
    for (size_t i = 0; i < count; ++i)
    {
        // GetPtr is used here and not GetReference, so an empty entry in the script's array
        // becomes a null pointer instead of an error that would end the call.
        Texture2D* texture =
            Reference<Texture2D>(mono_array_get(textures, MonoObject*, i)).GetPtr();
        // An unreadable source is reported and then treated like an empty entry; the remaining
        // textures are still packed.
        if (texture != nullptr && !texture->IsReadable())
        {
            ErrorString("Texture atlas needs textures to have Readable flag set!");
            texture = nullptr;
        }
        // The slot is filled even when the texture was dropped, so index i means the same texture
        // in the script's array, in sources and in rects.
        sources[i] = texture;
    }
    // One rectangle for each entry, including the null ones, because the packing writes results by
    // the same index.
    std::vector<Rectf> rects(count);
    if (!PackTextureAtlasSimple(&atlas, maximumAtlasSize, static_cast<int>(count), sources.data(),
                                rects.data(), padding, true, makeNoLongerReadable != 0))
        return nullptr;
    // The returned array is as long as the input, so a script can pair rects[i] with textures[i].
    return CreateScriptingArray(rects.data(), count, Common().rect);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(Reference<Texture2D> self, const Rectf* source,
                                               int destX, int destY, MonoBoolean recalculateMipMaps)
{
    Texture2D& texture = Readable(self);
    // The permission is tested before the device, so a refused script gets the security exception
    // whether or not there is a screen.
    if (!Texture2D::s_ScreenReadAllowed)
        RaiseSecurityException("Reading from the screen is not allowed when you have used a "
                               "downloaded texture without proper crossdomain.xml authorization");
    // A player without a graphics device (a tool, a test) has no screen to read.
    if (GetGfxDevicePtr() == nullptr)
    {
        ErrorString("Texture2D.ReadPixels: there is no graphics device to read from");
        // Returns without touching the pixels; the script sees a logged error and no exception.
        return;
    }
    // Asked only after the null test above, since it needs a live device. The answer tells the
    // texture whether the rows have to be read upside down.
    const bool flipped = GetGfxDevice().GetInvertProjectionMatrix();
    // The rectangle comes in floats and is converted value by value: an x of 10.7 reads from 10,
    // and a width of 1e10 becomes the largest int. The destination is already given in ints and is
    // passed on unchanged.
    texture.ReadPixels(0, TruncateToInt(source->x), TruncateToInt(source->y),
                       TruncateToInt(source->width), TruncateToInt(source->height), destX, destY,
                       flipped, recalculateMipMaps != 0);
}

MonoArray* Texture2D_CUSTOM_EncodeToPNG(Reference<Texture2D> self)
{
    Texture2D& texture = Readable(self);
    std::vector<unsigned char> png;
    // A failed encoding gives the script null and not an empty array, so the two can be told
    // apart.
    if (!texture.EncodeToPNG(png))
        return nullptr;
    // The bytes are handed over as a script array, because the local vector ends with this call.
    return CreateScriptingArray(png.data(), png.size(), Common().byte);
}

// --- Cubemap -------------------------------------------------------------------------------------

void Cubemap_CUSTOM_Internal_Create(MonoObject* self, int size, int format, MonoBoolean mipmap)
{
    // One size serves as width and height, so the faces are square, and the 6 asks for one image
    // per face. No colour space is chosen here, unlike for the 2D texture.
    Awake(self, CreateScriptTexture<Cubemap>(size, size, format, mipmap != 0, 6));
}

int Cubemap_Get_Custom_PropFormat(Reference<Cubemap> self)
{
    return self.GetReference().GetTextureFormat();
}

void Cubemap_CUSTOM_INTERNAL_CALL_SetPixel(Reference<Cubemap> self, int face, int x, int y,
                                           const ColorRGBAf* color)
{
    // Uses GetReference and not Readable, as do the other cube members, so no exception about
    // readability is raised at this level.
    self.GetReference().SetPixel(face, x, y, *color);
}

ColorRGBAf Cubemap_CUSTOM_GetPixel(Reference<Cubemap> self, int face, int x, int y)
{
    return self.GetReference().GetPixel(face, x, y);
}

// Faces outside 0 to 5 are refused by the texture, which then reads and writes nothing.
MonoArray* Cubemap_CUSTOM_GetPixels(Reference<Cubemap> self, int face, int mip)
{
    const Cubemap& cubemap = self.GetReference();
    // Faces are square, so the width alone gives both sides of the level.
    const size_t side = static_cast<size_t>(LevelSide(cubemap.GetDataWidth(), mip));
    // For faces of 64 at mip 2 the side is 16 and the array gets 16 * 16 = 256 elements, one whole
    // level of one face.
    MonoArray* array = mono_array_new(mono_domain_get(), Common().color, side * side);
    // The face is the last argument here but the first in SetPixel and GetPixel. The compiler
    // cannot notice a mix-up, as face and mip are both ints.
    cubemap.GetPixels(0, 0, static_cast<int>(side), static_cast<int>(side), mip,
                      ScriptingArrayElements<ColorRGBAf>(array), face);
    return array;
}

void Cubemap_CUSTOM_SetPixels(Reference<Cubemap> self, MonoArray* colors, int face, int mip)
{
    Cubemap& cubemap = self.GetReference();
    // The block is the full level starting at 0, 0; there is no way to write part of a face
    // through this member.
    const int side = LevelSide(cubemap.GetDataWidth(), mip);
    const size_t count = mono_array_length_safe(colors);
    // The capped length goes along with the array, so the texture can compare it with side * side.
    // A null array arrives with length 0.
    cubemap.SetPixels(0, 0, side, side,
                      static_cast<int>(std::min<size_t>(count, std::numeric_limits<int>::max())),
                      ScriptingArrayElements<ColorRGBAf>(colors), mip, face);
}

void Cubemap_CUSTOM_Apply(Reference<Cubemap> self, MonoBoolean updateMipmaps)
{
    Cubemap& cubemap = self.GetReference();
    // The script's wish alone decides about the mipmaps; there is no test for compressed formats
    // as in the 2D Apply, and no way to give up readability.
    if (updateMipmaps != 0)
        cubemap.UpdateImageData();
    else
        cubemap.UpdateImageDataDontTouchMipmap();
}

// Grouped by script class, in the same order as the table below, which makes a missing entry easy
// to spot. Members with the same name in different classes, such as GetPixel, stay apart because
// the class is part of the generated name.
VEKTU_ENGINE_REGISTRAR(Texture, get_masterTextureLimit, Texture_Get_Custom_PropMasterTextureLimit)
VEKTU_ENGINE_REGISTRAR(Texture, set_masterTextureLimit, Texture_Set_Custom_PropMasterTextureLimit)
VEKTU_ENGINE_REGISTRAR(Texture, get_anisotropicFiltering,
                       Texture_Get_Custom_PropAnisotropicFiltering)
VEKTU_ENGINE_REGISTRAR(Texture, set_anisotropicFiltering,
                       Texture_Set_Custom_PropAnisotropicFiltering)
VEKTU_ENGINE_REGISTRAR(Texture, Internal_GetWidth, Texture_CUSTOM_Internal_GetWidth)
VEKTU_ENGINE_REGISTRAR(Texture, Internal_GetHeight, Texture_CUSTOM_Internal_GetHeight)
VEKTU_ENGINE_REGISTRAR(Texture, get_filterMode, Texture_Get_Custom_PropFilterMode)
VEKTU_ENGINE_REGISTRAR(Texture, set_filterMode, Texture_Set_Custom_PropFilterMode)
VEKTU_ENGINE_REGISTRAR(Texture, get_anisoLevel, Texture_Get_Custom_PropAnisoLevel)
VEKTU_ENGINE_REGISTRAR(Texture, set_anisoLevel, Texture_Set_Custom_PropAnisoLevel)
VEKTU_ENGINE_REGISTRAR(Texture, get_wrapMode, Texture_Get_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(Texture, set_wrapMode, Texture_Set_Custom_PropWrapMode)
VEKTU_ENGINE_REGISTRAR(Texture, get_mipMapBias, Texture_Get_Custom_PropMipMapBias)
VEKTU_ENGINE_REGISTRAR(Texture, set_mipMapBias, Texture_Set_Custom_PropMipMapBias)
VEKTU_ENGINE_REGISTRAR(Texture, Internal_GetTexelSize, Texture_CUSTOM_Internal_GetTexelSize)
VEKTU_ENGINE_REGISTRAR(Texture, GetNativeTextureID, Texture_CUSTOM_GetNativeTextureID)

VEKTU_ENGINE_REGISTRAR(Texture2D, Internal_Create, Texture2D_CUSTOM_Internal_Create)
VEKTU_ENGINE_REGISTRAR(Texture2D, get_mipmapCount, Texture2D_Get_Custom_PropMipmapCount)
VEKTU_ENGINE_REGISTRAR(Texture2D, get_format, Texture2D_Get_Custom_PropFormat)
VEKTU_ENGINE_REGISTRAR(Texture2D, INTERNAL_CALL_SetPixel, Texture2D_CUSTOM_INTERNAL_CALL_SetPixel)
VEKTU_ENGINE_REGISTRAR(Texture2D, GetPixel, Texture2D_CUSTOM_GetPixel)
VEKTU_ENGINE_REGISTRAR(Texture2D, GetPixelBilinear, Texture2D_CUSTOM_GetPixelBilinear)
VEKTU_ENGINE_REGISTRAR(Texture2D, SetPixels, Texture2D_CUSTOM_SetPixels)
VEKTU_ENGINE_REGISTRAR(Texture2D, GetPixels, Texture2D_CUSTOM_GetPixels)
VEKTU_ENGINE_REGISTRAR(Texture2D, SetPixels32, Texture2D_CUSTOM_SetPixels32)
VEKTU_ENGINE_REGISTRAR(Texture2D, GetPixels32, Texture2D_CUSTOM_GetPixels32)
VEKTU_ENGINE_REGISTRAR(Texture2D, LoadImage, Texture2D_CUSTOM_LoadImage)
VEKTU_ENGINE_REGISTRAR(Texture2D, Apply, Texture2D_CUSTOM_Apply)
VEKTU_ENGINE_REGISTRAR(Texture2D, INTERNAL_CALL_Resize, Texture2D_CUSTOM_INTERNAL_CALL_Resize)
VEKTU_ENGINE_REGISTRAR(Texture2D, Internal_ResizeWH, Texture2D_CUSTOM_Internal_ResizeWH)
VEKTU_ENGINE_REGISTRAR(Texture2D, INTERNAL_CALL_Compress, Texture2D_CUSTOM_INTERNAL_CALL_Compress)
VEKTU_ENGINE_REGISTRAR(Texture2D, PackTextures, Texture2D_CUSTOM_PackTextures)
VEKTU_ENGINE_REGISTRAR(Texture2D, INTERNAL_CALL_ReadPixels,
                       Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels)
VEKTU_ENGINE_REGISTRAR(Texture2D, EncodeToPNG, Texture2D_CUSTOM_EncodeToPNG)

VEKTU_ENGINE_REGISTRAR(Cubemap, Internal_Create, Cubemap_CUSTOM_Internal_Create)
VEKTU_ENGINE_REGISTRAR(Cubemap, get_format, Cubemap_Get_Custom_PropFormat)
VEKTU_ENGINE_REGISTRAR(Cubemap, INTERNAL_CALL_SetPixel, Cubemap_CUSTOM_INTERNAL_CALL_SetPixel)
VEKTU_ENGINE_REGISTRAR(Cubemap, GetPixel, Cubemap_CUSTOM_GetPixel)
VEKTU_ENGINE_REGISTRAR(Cubemap, GetPixels, Cubemap_CUSTOM_GetPixels)
VEKTU_ENGINE_REGISTRAR(Cubemap, SetPixels, Cubemap_CUSTOM_SetPixels)
VEKTU_ENGINE_REGISTRAR(Cubemap, Apply, Cubemap_CUSTOM_Apply)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Texture_get_masterTextureLimit,
    Register_VektuEngine_Texture_set_masterTextureLimit,
    Register_VektuEngine_Texture_get_anisotropicFiltering,
    Register_VektuEngine_Texture_set_anisotropicFiltering,
    Register_VektuEngine_Texture_Internal_GetWidth,
    Register_VektuEngine_Texture_Internal_GetHeight,
    Register_VektuEngine_Texture_get_filterMode,
    Register_VektuEngine_Texture_set_filterMode,
    Register_VektuEngine_Texture_get_anisoLevel,
    Register_VektuEngine_Texture_set_anisoLevel,
    Register_VektuEngine_Texture_get_wrapMode,
    Register_VektuEngine_Texture_set_wrapMode,
    Register_VektuEngine_Texture_get_mipMapBias,
    Register_VektuEngine_Texture_set_mipMapBias,
    Register_VektuEngine_Texture_Internal_GetTexelSize,
    Register_VektuEngine_Texture_GetNativeTextureID,
    Register_VektuEngine_Texture2D_Internal_Create,
    Register_VektuEngine_Texture2D_get_mipmapCount,
    Register_VektuEngine_Texture2D_get_format,
    Register_VektuEngine_Texture2D_INTERNAL_CALL_SetPixel,
    Register_VektuEngine_Texture2D_GetPixel,
    Register_VektuEngine_Texture2D_GetPixelBilinear,
    Register_VektuEngine_Texture2D_SetPixels,
    Register_VektuEngine_Texture2D_GetPixels,
    Register_VektuEngine_Texture2D_SetPixels32,
    Register_VektuEngine_Texture2D_GetPixels32,
    Register_VektuEngine_Texture2D_LoadImage,
    Register_VektuEngine_Texture2D_Apply,
    Register_VektuEngine_Texture2D_INTERNAL_CALL_Resize,
    Register_VektuEngine_Texture2D_Internal_ResizeWH,
    Register_VektuEngine_Texture2D_INTERNAL_CALL_Compress,
    Register_VektuEngine_Texture2D_PackTextures,
    Register_VektuEngine_Texture2D_INTERNAL_CALL_ReadPixels,
    Register_VektuEngine_Texture2D_EncodeToPNG,
    Register_VektuEngine_Cubemap_Internal_Create,
    Register_VektuEngine_Cubemap_get_format,
    Register_VektuEngine_Cubemap_INTERNAL_CALL_SetPixel,
    Register_VektuEngine_Cubemap_GetPixel,
    Register_VektuEngine_Cubemap_GetPixels,
    Register_VektuEngine_Cubemap_SetPixels,
    Register_VektuEngine_Cubemap_Apply,
};
// Summed by class: 16 for Texture, 18 for Texture2D and 7 for Cubemap, 41 in all. Raise the number
// of the right class when a member is added, together with its registrar line and table entry.
static_assert(std::size(kRegistrars) == 16 + 18 + 7, "every texture binding is registered");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the one table that covers all three classes, from outside the namespace that holds it.
VEKTU_BINDING_UNIT(kRegistrars);
