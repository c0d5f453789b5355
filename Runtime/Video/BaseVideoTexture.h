#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// The base of textures whose pixels arrive frame by frame from a producer (camera capture,
// movies). It owns a frame buffer of 32-bit pixels and a device texture at the next powers of
// two, into which each frame is copied with a one-texel border (its last row and column
// repeated), so bilinear sampling at the frame's edge sees the edge again; the UV scale maps the
// frame into the texture. Every video texture is on one list, through which the player loop
// updates the playing ones each frame, level loading pauses and quitting stops them all. Not a
// class of its own in files: subclasses register theirs. Main thread only.
class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    int GetRuntimeMemorySize() const override;
    TextureDimension GetDimension() const override { return kTexDimension2D; }
    // The current frame copied into the destination.
    bool ExtractImage(ImageReference* destination, int imageIndex) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    void Reload() override {}

    // Fetches the next frame into the buffer and uploads it.
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    // The format of the frame buffer's pixels.
    virtual int GetBufferTextureFormat() const { return kTextureFormatARGB32; }

    // Makes the frame buffer and the device texture for frames of this size, all opaque black;
    // a producer whose frame size changes releases the old buffer first. A buffer too large to
    // address is reported and not made.
    void InitVideoMemory(int width, int height);
    // Repeats the frame's last row and column into the border and uploads the buffer.
    void UploadTextureData();
    void ReleaseVideoMemory();

    // The frame buffer: GetPaddedWidth pixels a row, GetPaddedHeight rows; null before
    // InitVideoMemory.
    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }

    // Clears every video texture's updated-this-frame flag and lets each playing one update, in
    // the order they were made.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();

private:
    int m_VideoWidth;
    int m_VideoHeight;
    int m_TextureWidth;
    int m_TextureHeight;
    int m_PaddedWidth;
    int m_PaddedHeight;
    uint32_t* m_ImageBuffer;
    uint32_t* m_ImageAllocation;
    bool m_IsPlaying;
    bool m_DidUpdateThisFrame;
};
