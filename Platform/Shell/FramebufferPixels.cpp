/*
 * Reads RGBA pixels from a framebuffer and finds the size of the one currently bound. Both
 * functions query the GL bindings they change and put them back, so the caller's state survives.
 * They need a current GL context.
 */
#include "Platform/Shell/FramebufferPixels.h"

#include "Platform/Shell/GLState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/glext.h>

namespace shell
{
bool ReadFramebufferPixels(GLuint framebuffer, int x, int y, int width, int height,
                           std::vector<uint8_t>* pixels)
{
    pixels->clear();
    if (width <= 0 || height <= 0 || x < 0 || y < 0)
    {
        ErrorString("Reading framebuffer pixels needs a rectangle inside the framebuffer");
        return false;
    }
    const GLint previous = GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    bool read = false;
    if (glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        ErrorString("Reading framebuffer pixels from an incomplete framebuffer");
    else
    {
        // Errors pending from earlier calls would otherwise be taken for a failure of this read.
        ClearGLErrors();
        const GLint alignment = GetGLInteger(GL_PACK_ALIGNMENT);
        // With alignment 1 the rows are packed without padding, matching the buffer size below; an
        // alignment of 8 would stretch a 3-pixel row from 12 to 16 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        pixels->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // GL delivers the bottom row first.
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        read = glGetError() == GL_NO_ERROR;
        if (!read)
            ErrorString("The GL driver refused to read the framebuffer's pixels");
    }
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    // A failed read leaves the vector empty rather than filled with undefined pixels.
    if (!read)
        pixels->clear();
    return read;
}

bool GetBoundFramebufferSize(GLuint* framebuffer, int* width, int* height)
{
    const GLint bound = GetGLInteger(GL_FRAMEBUFFER_BINDING_OES);
    // Framebuffer 0 is the default one and has no attachment object to query.
    if (bound == 0)
        return false;
    GLint type = 0;
    GLint colorbuffer = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    // A texture or a missing attachment ends here, with the outputs untouched.
    if (type != GL_RENDERBUFFER_OES)
        return false;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES,
                                             &colorbuffer);
    // The size can only be queried from the bound renderbuffer, hence the temporary binding.
    const GLint previous = GetGLInteger(GL_RENDERBUFFER_BINDING_OES);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(colorbuffer));
    GLint renderbufferWidth = 0;
    GLint renderbufferHeight = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES,
                                    &renderbufferWidth);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES,
                                    &renderbufferHeight);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previous));
    *framebuffer = static_cast<GLuint>(bound);
    *width = renderbufferWidth;
    *height = renderbufferHeight;
    // The outputs are already written when a zero size makes this false.
    return renderbufferWidth > 0 && renderbufferHeight > 0;
}
} // namespace shell
