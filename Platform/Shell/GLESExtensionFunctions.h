#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

// The OpenGL ES extension functions the shell defines under their GL names (framebuffer objects,
// multisample framebuffers with resolve, framebuffer discard, vertex array objects), as one list of
// the type of the driver's function, name, return type, parameters, arguments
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
      (target, numAttachments, attachments))                                                       \
    X(PFNGLBINDVERTEXARRAYOESPROC, glBindVertexArrayOES, void, (GLuint array), (array))            \
    X(PFNGLDELETEVERTEXARRAYSOESPROC, glDeleteVertexArraysOES, void,                               \
      (GLsizei n, const GLuint* arrays), (n, arrays))                                              \
    X(PFNGLGENVERTEXARRAYSOESPROC, glGenVertexArraysOES, void, (GLsizei n, GLuint * arrays),       \
      (n, arrays))                                                                                 \
    X(PFNGLISVERTEXARRAYOESPROC, glIsVertexArrayOES, GLboolean, (GLuint array), (array))
