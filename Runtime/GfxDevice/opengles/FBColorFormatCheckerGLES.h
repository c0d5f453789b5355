#pragma once

// Asks the driver whether a framebuffer with a colour texture of a given layout and a 16-bit depth
// renderbuffer is complete. It runs before the device exists and bypasses the state cache: the
// bindings it changes are restored when it dies, and the device invalidates its state after it.
class FBColorFormatCheckerGLES
{
public:
    FBColorFormatCheckerGLES();
    ~FBColorFormatCheckerGLES();
    FBColorFormatCheckerGLES(const FBColorFormatCheckerGLES&) = delete;
    FBColorFormatCheckerGLES& operator=(const FBColorFormatCheckerGLES&) = delete;

    // An 8x8 colour texture of the layout is attached and the framebuffer's status asked.
    bool CheckFormatSupported(int internalFormat, int format, int type);

private:
    int m_SavedFramebuffer;
    int m_SavedRenderbuffer;
    unsigned int m_Framebuffer;
    unsigned int m_DepthRenderbuffer;
    unsigned int m_Texture;
};
