/*
 * Tests whether a colour layout can be rendered to by building a small framebuffer and asking for
 * its status. The constructor saves the current framebuffer and renderbuffer bindings and leaves
 * its own bound, and a check relies on that because it attaches to whatever framebuffer is bound.
 * Checks can follow one another, since each redefines the same texture. The destructor detaches,
 * restores the saved bindings and deletes the objects.
 */
#include "Runtime/GfxDevice/opengles/FBColorFormatCheckerGLES.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
const int kCheckSize = 8;
} // namespace

FBColorFormatCheckerGLES::FBColorFormatCheckerGLES()
    : m_SavedFramebuffer(0)
    , m_SavedRenderbuffer(0)
    , m_Framebuffer(0)
    , m_DepthRenderbuffer(0)
    , m_Texture(0)
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_SavedFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &m_SavedRenderbuffer);
    glGenFramebuffersOES(1, &m_Framebuffer);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_Framebuffer);
    glGenRenderbuffersOES(1, &m_DepthRenderbuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_DepthRenderbuffer);
    // Colour and depth share kCheckSize because this extension counts attachments of different
    // sizes as incomplete.
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, kCheckSize, kCheckSize);
    glGenTextures(1, &m_Texture);
}

bool FBColorFormatCheckerGLES::CheckFormatSupported(int internalFormat, int format, int type)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default minification filter reads mipmaps, but only level 0 is defined here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kCheckSize, kCheckSize, 0, format, type,
                 nullptr);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                              m_Texture, 0);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                 m_DepthRenderbuffer);
    const GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    glBindTexture(GL_TEXTURE_2D, 0);
    return status == GL_FRAMEBUFFER_COMPLETE_OES;
}

FBColorFormatCheckerGLES::~FBColorFormatCheckerGLES()
{
    // Detaching acts on the bound framebuffer, so it comes before the saved one is bound again.
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                 0);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_SavedFramebuffer));
    glDeleteFramebuffersOES(1, &m_Framebuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(m_SavedRenderbuffer));
    glDeleteRenderbuffersOES(1, &m_DepthRenderbuffer);
    glDeleteTextures(1, &m_Texture);
}
