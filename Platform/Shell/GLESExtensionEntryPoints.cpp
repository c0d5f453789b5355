#include "Platform/Shell/GLESExtensionEntryPoints.h"

#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <string>

// type of the driver's function, name, return type, parameters, arguments
#define VEKTU_GLES_EXTENSION_FUNCTIONS(X)                                                          \
    X(PFNGLISRENDERBUFFEROESPROC, glIsRenderbufferOES, GLboolean, (GLuint renderbuffer),           \
      (renderbuffer))                                                                              \
    X(PFNGLBINDRENDERBUFFEROESPROC, glBindRenderbufferOES, void,                                   \
      (GLenum target, GLuint renderbuffer), (target, renderbuffer))                                \
    X(PFNGLDELETERENDERBUFFERSOESPROC, glDeleteRenderbuffersOES, void,                             \
      (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                                \
    X(PFNGLGENRENDERBUFFERSOESPROC, glGenRenderbuffersOES, void,                                   \
      (GLsizei n, GLuint * renderbuffers), (n, renderbuffers))                                     \
    X(PFNGLRENDERBUFFERSTORAGEOESPROC, glRenderbufferStorageOES, void,                             \
      (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),                       \
      (target, internalformat, width, height))                                                     \
    X(PFNGLGETRENDERBUFFERPARAMETERIVOESPROC, glGetRenderbufferParameterivOES, void,               \
      (GLenum target, GLenum pname, GLint * params), (target, pname, params))                      \
    X(PFNGLISFRAMEBUFFEROESPROC, glIsFramebufferOES, GLboolean, (GLuint framebuffer),              \
      (framebuffer))                                                                               \
    X(PFNGLBINDFRAMEBUFFEROESPROC, glBindFramebufferOES, void,                                     \
      (GLenum target, GLuint framebuffer), (target, framebuffer))                                  \
    X(PFNGLDELETEFRAMEBUFFERSOESPROC, glDeleteFramebuffersOES, void,                               \
      (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                                  \
    X(PFNGLGENFRAMEBUFFERSOESPROC, glGenFramebuffersOES, void, (GLsizei n, GLuint * framebuffers), \
      (n, framebuffers))                                                                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSOESPROC, glCheckFramebufferStatusOES, GLenum, (GLenum target),    \
      (target))                                                                                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFEROESPROC, glFramebufferRenderbufferOES, void,                     \
      (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),          \
      (target, attachment, renderbuffertarget, renderbuffer))                                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DOESPROC, glFramebufferTexture2DOES, void,                           \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),           \
      (target, attachment, textarget, texture, level))                                             \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC, glGetFramebufferAttachmentParameterivOES,   \
      void, (GLenum target, GLenum attachment, GLenum pname, GLint * params),                      \
      (target, attachment, pname, params))                                                         \
    X(PFNGLGENERATEMIPMAPOESPROC, glGenerateMipmapOES, void, (GLenum target), (target))            \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC, glRenderbufferStorageMultisampleAPPLE, void,   \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height),      \
      (target, samples, internalformat, width, height))                                            \
    X(PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC, glResolveMultisampleFramebufferAPPLE, void,     \
      (void), ())                                                                                  \
    X(PFNGLDISCARDFRAMEBUFFEREXTPROC, glDiscardFramebufferEXT, void,                               \
      (GLenum target, GLsizei numAttachments, const GLenum* attachments),                          \
      (target, numAttachments, attachments))

namespace
{
#define VEKTU_DECLARE_POINTER(type, name, result, parameters, arguments) type s_##name = nullptr;
VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_DECLARE_POINTER)
#undef VEKTU_DECLARE_POINTER

void ReportMissingFunction(const char* name)
{
    ErrorString(std::string("The GL driver has no function ") + name + "; the call does nothing");
}
} // namespace

#define VEKTU_DEFINE_FORWARDER(type, name, result, parameters, arguments)                          \
    GL_API result GL_APIENTRY name parameters                                                      \
    {                                                                                              \
        if (s_##name == nullptr)                                                                   \
        {                                                                                          \
            static bool reported = false;                                                          \
            if (!reported)                                                                         \
                ReportMissingFunction(#name);                                                      \
            reported = true;                                                                       \
            return result();                                                                       \
        }                                                                                          \
        return s_##name arguments;                                                                 \
    }
VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_DEFINE_FORWARDER)
#undef VEKTU_DEFINE_FORWARDER

namespace shell
{
void LoadGLESExtensionEntryPoints(const GLProcAddressLookUp& lookUp)
{
#define VEKTU_LOAD_POINTER(type, name, result, parameters, arguments)                              \
    s_##name = reinterpret_cast<type>(lookUp(#name));
    VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_LOAD_POINTER)
#undef VEKTU_LOAD_POINTER
}
} // namespace shell
