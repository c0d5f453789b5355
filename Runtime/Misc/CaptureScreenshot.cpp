/*
 * Captures queued screenshots from the bound framebuffer and writes them as PNG files on a
 * separate thread. QueueScreenshot checks the name and fills a single pending slot;
 * UpdateCaptureScreenshot empties the slot, builds an RGBA32 image from one readback or from many
 * shifted renders, and hands it to the writer. The image belongs to the capturing code until
 * StartWriting and to the writer afterwards. A super-sized capture changes camera and texture
 * state, so its renders have to lie between SaveSceneForSuperSize and RestoreScene.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include "Platform/Shell/FramebufferPixels.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/File/ApplicationFolders.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Readbacks and captured images are RGBA32; alpha is dropped only when the file is written.
const int kBytesPerPixel = 4;

// The one request slot. A default-constructed value means that nothing is queued, and assigning
// one empties the slot.
struct PendingScreenshot
{
    bool queued = false;
    std::string path;
    // 0 and 1 both mean a plain copy of the frame; from 2 on the scene is rendered again.
    int superSize = 0;
};
PendingScreenshot gPending;

// What the writer thread owns: the file's path and the captured image.
struct ScreenshotRequest
{
    std::string path;
    Image* image;
};

Thread& GetWriterThread()
{
    // One thread object serves all writes, so waiting for it covers whichever write came last.
    static Thread writer;
    return writer;
}

struct SavedCameraData
{
    // Held as a PPtr so that a camera destroyed during the capture resolves to null and is
    // skipped.
    PPtr<Camera> camera;
    Rectf normalizedViewportRect;
};

struct SavedTextureData
{
    PPtr<Texture> texture;
    // The bias before the capture; it is put back as stored, not recomputed.
    float mipMapBias;
};

// What a super-sized capture changes and puts back afterwards.
struct SavedScene
{
    std::vector<SavedCameraData> cameras;
    std::vector<SavedTextureData> textures;
    int minimumAniso = 1;
    int maximumAniso = 16;
};

// Compares whole components: "shots/a.png" and "a..b.png" pass, "shots/../../a.png" does not.
bool StaysInsideFolder(const std::string& fileName)
{
    if (fileName.empty() || fileName[0] == '/')
        return false;
    for (const std::string& component :
         FindSeparatedPathComponents(fileName.c_str(), fileName.size(), '/'))
        if (component == "..")
            return false;
    return true;
}

// Body of the writer thread. It owns the request and its image and deletes both, whether or not
// the file could be stored.
void* WriteScreenshot(void* data)
{
    ScreenshotRequest* request = static_cast<ScreenshotRequest*>(data);
    Image& image = *request->image;
    image.ReformatImage(image.GetWidth(), image.GetHeight(), kTextureFormatRGB24);
    if (!ConvertImageToPNGFile(image, request->path))
        ErrorString("Failed to store screen shot");
    VEKTU_DELETE(request->image, kMemNewDelete);
    VEKTU_DELETE(request, kMemNewDelete);
    return nullptr;
}

// Takes ownership of the image. When an earlier write is still running, the caller blocks here
// until it ends.
void StartWriting(const std::string& path, Image* image)
{
    ScreenshotRequest* request = VEKTU_NEW(ScreenshotRequest, kMemNewDelete){path, image};
    Thread& writer = GetWriterThread();
    // The same thread object is started again below, so its previous run must be over first.
    writer.WaitForExit(true);
    writer.Run(WriteScreenshot, request);
}

// A new RGBA32 image, or null (reported) when its pixels cannot be had.
Image* NewCaptureImage(int width, int height)
{
    Image* image = VEKTU_NEW(Image, kMemNewDelete)(width, height, kTextureFormatRGBA32);
    if (image != nullptr && image->GetImageData() == nullptr)
    {
        ErrorString(
            Format("Failed to capture screen shot: no memory for a %d x %d image", width, height));
        VEKTU_DELETE(image, kMemNewDelete);
        image = nullptr;
    }
    return image;
}

Image* CaptureFrame(GLuint framebuffer, int width, int height)
{
    std::vector<uint8_t> pixels;
    if (!shell::ReadFramebufferPixels(framebuffer, 0, 0, width, height, &pixels))
        return nullptr;
    Image* image = NewCaptureImage(width, height);
    if (image != nullptr)
        std::memcpy(image->GetImageData(), pixels.data(), pixels.size());
    return image;
}

// Records the state before changing it. The result must go to RestoreScene, or the changed
// anisotropy limits and mip biases stay in force after the capture.
SavedScene SaveSceneForSuperSize(int superSize)
{
    SavedScene saved;
    if (RenderManager* renderManager = GetRenderManagerPtr())
        for (const PPtr<Camera>& camera : renderManager->GetOnscreenCameras())
            if (Camera* object = camera)
                saved.cameras.push_back({camera, object->GetNormalizedViewportRect()});
    std::vector<Object*> textures;
    Object::FindObjectsOfType(ClassID(Texture), &textures, false);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        saved.textures.push_back({PPtr<Texture>(texture), texture->GetSettings().m_MipBias});
    }
    TextureSettings::GetAnisoLimits(saved.minimumAniso, saved.maximumAniso);
    TextureSettings::SetAnisoLimits(16, 16);
    // Sharper mip levels, as each sample covers a fraction of a screen pixel.
    const float biasChange = 1.0f + std::log2(static_cast<float>(superSize));
    // A super size of 4 gives a change of 1 + 2 = 3, so a bias of 0.5 becomes -2.5. Settings are
    // applied after the limits were set, and also for textures without mip maps.
    for (const SavedTextureData& entry : saved.textures)
    {
        Texture* texture = entry.texture;
        if (texture->HasMipMap())
            texture->GetSettings().m_MipBias -= biasChange;
        texture->ApplySettings();
    }
    return saved;
}

void RenderSuperSizeSample(const SavedScene& saved, int x, int y, int superSize)
{
    for (const SavedCameraData& entry : saved.cameras)
    {
        Camera* camera = entry.camera;
        if (camera == nullptr)
            continue;
        // Starts from the camera's own projection; without the reset the offsets of earlier
        // samples would add up.
        camera->ResetProjectionMatrix();
        const Rectf viewport = camera->GetScreenViewportRect();
        Matrix4x4f projection = camera->GetProjectionMatrix();
        OffsetProjectionForSuperSize(projection, camera->GetOrthographic(), x, y, superSize,
                                     viewport.width, viewport.height);
        camera->SetProjectionMatrix(projection);
    }
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->RenderCameras();
    // Repainted after the cameras so that the GUI lies over the scene in each sample.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->Repaint();
}

void RestoreScene(const SavedScene& saved)
{
    // Restored first, so that the textures below are applied under the old limits.
    TextureSettings::SetAnisoLimits(saved.minimumAniso, saved.maximumAniso);
    for (const SavedTextureData& entry : saved.textures)
        if (Texture* texture = entry.texture)
        {
            texture->GetSettings().m_MipBias = entry.mipMapBias;
            texture->ApplySettings();
        }
    for (const SavedCameraData& entry : saved.cameras)
        if (Camera* camera = entry.camera)
        {
            camera->SetNormalizedViewportRect(entry.normalizedViewportRect);
            // Drops the shifted projection that the last sample left behind.
            camera->ResetProjectionMatrix();
        }
}

// Null, with an error, when the image would be larger than a screenshot may be.
Image* NewSuperSizedImage(int width, int height, int superSize)
{
    // Computed in 64 bits so that the size test sees the true product. A 1920 x 1080 frame at
    // super size 4 needs 126 MiB and is accepted; at 6 it needs 284 MiB and is refused.
    const uint64_t resultWidth = uint64_t(width) * superSize;
    const uint64_t resultHeight = uint64_t(height) * superSize;
    const uint64_t bytes = resultWidth * resultHeight * kBytesPerPixel;
    if (bytes > kMaxScreenshotImageBytes)
    {
        ErrorString(Format("Screen shot not taken: super size %d of a %d x %d frame needs a %llu x "
                           "%llu image (%llu MiB); a screen shot may take at most %llu MiB",
                           superSize, width, height, static_cast<unsigned long long>(resultWidth),
                           static_cast<unsigned long long>(resultHeight),
                           static_cast<unsigned long long>(bytes >> 20),
                           static_cast<unsigned long long>(kMaxScreenshotImageBytes >> 20)));
        return nullptr;
    }
    // The byte limit allows at most 67108864 pixels, so each side fits an int.
    return NewCaptureImage(static_cast<int>(resultWidth), static_cast<int>(resultHeight));
}

Image* CaptureSuperSized(GLuint framebuffer, int width, int height, int superSize)
{
    // Allocated before the scene is touched, so a refusal leaves nothing to restore.
    Image* result = NewSuperSizedImage(width, height, superSize);
    if (result == nullptr)
        return nullptr;
    const SavedScene saved = SaveSceneForSuperSize(superSize);
    std::vector<uint8_t> frame;
    bool captured = true;
    // Both loops end at the first failed readback but still fall through to RestoreScene, which a
    // return from inside them would skip.
    for (int y = 0; y < superSize && captured; ++y)
        for (int x = 0; x < superSize && captured; ++x)
        {
            // Each sample is read back and spread into the result before the next one is rendered
            // to the same framebuffer. Super size 2 takes four rounds.
            RenderSuperSizeSample(saved, x, y, superSize);
            captured = shell::ReadFramebufferPixels(framebuffer, 0, 0, width, height, &frame);
            if (captured)
                InterleaveSuperSizeSample(ImageReference(width, height, width * kBytesPerPixel,
                                                         kTextureFormatRGBA32, frame.data()),
                                          x, y, superSize, *result);
        }
    RestoreScene(saved);
    if (!captured)
    {
        VEKTU_DELETE(result, kMemNewDelete);
        return nullptr;
    }
    return result;
}
} // namespace

void QueueScreenshot(const std::string& fileName, int superSize)
{
    if (!StaysInsideFolder(fileName))
    {
        ErrorString(Format("Screen shot not queued: the file name \"%s\" must name a file inside "
                           "the persistent data folder",
                           fileName.c_str()));
        return;
    }
    const std::string folder = GetPersistentDataPathApplicationSpecific();
    if (folder.empty())
    {
        ErrorString("Screen shot not queued: there is no persistent data folder");
        return;
    }
    // The slot changes only after both tests, so a refused name leaves an earlier request in
    // place.
    gPending.queued = true;
    gPending.path = AppendPathName(folder, fileName);
    gPending.superSize = std::clamp(superSize, 0, kMaxScreenshotSuperSize);
}

bool IsScreenshotQueued()
{
    return gPending.queued;
}

void UpdateCaptureScreenshot()
{
    if (!gPending.queued)
        return;
    // The slot is emptied before the capture, so a failed capture is not repeated every frame, and
    // a request queued while the scene is rendered again is kept for the next call.
    const PendingScreenshot pending = gPending;
    gPending = PendingScreenshot();
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    if (!shell::GetBoundFramebufferSize(&framebuffer, &width, &height))
    {
        ErrorString("Failed to capture screen shot: no framebuffer to read");
        return;
    }
    Image* image = pending.superSize <= 1
                       ? CaptureFrame(framebuffer, width, height)
                       : CaptureSuperSized(framebuffer, width, height, pending.superSize);
    if (image != nullptr)
        StartWriting(pending.path, image);
}

// Covers writes already started; a request that is still queued stays queued.
void FinishAllCaptureScreenshot()
{
    GetWriterThread().WaitForExit(true);
}

// Clip space is 2 units wide, so one pixel is 2 / width. With S = 2 and a viewport 100 wide, x = 0
// gives dx = -0.5 / 50 = -0.01 and x = 1 gives 0.
void OffsetProjectionForSuperSize(Matrix4x4f& projection, bool orthographic, int x, int y,
                                  int superSize, float viewportWidth, float viewportHeight)
{
    const float size = static_cast<float>(superSize);
    const float dx = (static_cast<float>(x) / size - 0.5f) / (viewportWidth * 0.5f);
    const float dy = (static_cast<float>(y) / size - 0.5f) / (viewportHeight * 0.5f);
    if (orthographic)
    {
        projection.Get(0, 3) -= dx;
        projection.Get(1, 3) -= dy;
    }
    else
    {
        // This column is multiplied by the view-space z. Where the projection's w is -z, the
        // divide turns the added dx * z into -dx, the same shift as in the orthographic case.
        projection.Get(0, 2) += dx;
        projection.Get(1, 2) += dy;
    }
}

// With S = 2, pixel 3 of a row in sample x = 1 lands in column 1 + 2 * 3 = 7. In a result S times
// the frame's size, the S x S samples together fill each pixel exactly once.
void InterleaveSuperSizeSample(const ImageReference& frame, int x, int y, int superSize,
                               const ImageReference& result)
{
    if (frame.GetImageData() == nullptr || result.GetImageData() == nullptr)
        return;
    // Counts the columns x, x + S, ... inside the result, rounding up: a result 5 wide with S = 2
    // takes 3 columns for x = 0 and 2 for x = 1. This keeps the copy within both images when their
    // sizes do not match.
    const int width =
        std::min(frame.GetWidth(), (result.GetWidth() - x + superSize - 1) / superSize);
    const int height =
        std::min(frame.GetHeight(), (result.GetHeight() - y + superSize - 1) / superSize);
    for (int j = 0; j < height; ++j)
    {
        const uint8_t* from = frame.GetRowPtr(j);
        uint8_t* to = result.GetRowPtr(y + superSize * j);
        for (int k = 0; k < width; ++k)
            std::memcpy(to + static_cast<size_t>(x + superSize * k) * kBytesPerPixel,
                        from + static_cast<size_t>(k) * kBytesPerPixel, kBytesPerPixel);
    }
}
