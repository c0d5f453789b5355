#pragma once

#include <GLES/gl.h>

// Every OpenGL ES 1.1 core entry point of Debian's <GLES/gl.h>, as one list of the return type,
// name, parameters and arguments, for the tests' GL call counting.
#define VEKTU_GLES_CORE_FUNCTIONS(X)                                                               \
    X(void, glAlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                  \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),               \
      (red, green, blue, alpha))                                                                   \
    X(void, glClearDepthf, (GLfloat d), (d))                                                       \
    X(void, glClipPlanef, (GLenum p, const GLfloat* eqn), (p, eqn))                                \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),                  \
      (red, green, blue, alpha))                                                                   \
    X(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))                                         \
    X(void, glFogf, (GLenum pname, GLfloat param), (pname, param))                                 \
    X(void, glFogfv, (GLenum pname, const GLfloat* params), (pname, params))                       \
    X(void, glFrustumf, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),        \
      (l, r, b, t, n, f))                                                                          \
    X(void, glGetClipPlanef, (GLenum plane, GLfloat * equation), (plane, equation))                \
    X(void, glGetFloatv, (GLenum pname, GLfloat * data), (pname, data))                            \
    X(void, glGetLightfv, (GLenum light, GLenum pname, GLfloat * params), (light, pname, params))  \
    X(void, glGetMaterialfv, (GLenum face, GLenum pname, GLfloat * params), (face, pname, params)) \
    X(void, glGetTexEnvfv, (GLenum target, GLenum pname, GLfloat * params),                        \
      (target, pname, params))                                                                     \
    X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat * params),                  \
      (target, pname, params))                                                                     \
    X(void, glLightModelf, (GLenum pname, GLfloat param), (pname, param))                          \
    X(void, glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                \
    X(void, glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))          \
    X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params),                        \
      (light, pname, params))                                                                      \
    X(void, glLineWidth, (GLfloat width), (width))                                                 \
    X(void, glLoadMatrixf, (const GLfloat* m), (m))                                                \
    X(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))         \
    X(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params),                      \
      (face, pname, params))                                                                       \
    X(void, glMultMatrixf, (const GLfloat* m), (m))                                                \
    X(void, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q),        \
      (target, s, t, r, q))                                                                        \
    X(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))                        \
    X(void, glOrthof, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),          \
      (l, r, b, t, n, f))                                                                          \
    X(void, glPointParameterf, (GLenum pname, GLfloat param), (pname, param))                      \
    X(void, glPointParameterfv, (GLenum pname, const GLfloat* params), (pname, params))            \
    X(void, glPointSize, (GLfloat size), (size))                                                   \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                     \
    X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))         \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                \
    X(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))       \
    X(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params),                      \
      (target, pname, params))                                                                     \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
    X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),                \
      (target, pname, params))                                                                     \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                            \
    X(void, glActiveTexture, (GLenum texture), (texture))                                          \
    X(void, glAlphaFuncx, (GLenum func, GLfixed ref), (func, ref))                                 \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                        \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                     \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                     \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),        \
      (target, size, data, usage))                                                                 \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),  \
      (target, offset, size, data))                                                                \
    X(void, glClear, (GLbitfield mask), (mask))                                                    \
    X(void, glClearColorx, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha),              \
      (red, green, blue, alpha))                                                                   \
    X(void, glClearDepthx, (GLfixed depth), (depth))                                               \
    X(void, glClearStencil, (GLint s), (s))                                                        \
    X(void, glClientActiveTexture, (GLenum texture), (texture))                                    \
    X(void, glClipPlanex, (GLenum plane, const GLfixed* equation), (plane, equation))              \
    X(void, glColor4ub, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha),                 \
      (red, green, blue, alpha))                                                                   \
    X(void, glColor4x, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha),                  \
      (red, green, blue, alpha))                                                                   \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),        \
      (red, green, blue, alpha))                                                                   \
    X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),        \
      (size, type, stride, pointer))                                                               \
    X(void, glCompressedTexImage2D,                                                                \
      (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,           \
       GLint border, GLsizei imageSize, const void* data),                                         \
      (target, level, internalformat, width, height, border, imageSize, data))                     \
    X(void, glCompressedTexSubImage2D,                                                             \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,    \
       GLenum format, GLsizei imageSize, const void* data),                                        \
      (target, level, xoffset, yoffset, width, height, format, imageSize, data))                   \
    X(void, glCopyTexImage2D,                                                                      \
      (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,         \
       GLsizei height, GLint border),                                                              \
      (target, level, internalformat, x, y, width, height, border))                                \
    X(void, glCopyTexSubImage2D,                                                                   \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,  \
       GLsizei height),                                                                            \
      (target, level, xoffset, yoffset, x, y, width, height))                                      \
    X(void, glCullFace, (GLenum mode), (mode))                                                     \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                     \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                  \
    X(void, glDepthFunc, (GLenum func), (func))                                                    \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                 \
    X(void, glDepthRangex, (GLfixed n, GLfixed f), (n, f))                                         \
    X(void, glDisable, (GLenum cap), (cap))                                                        \
    X(void, glDisableClientState, (GLenum array), (array))                                         \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))         \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),        \
      (mode, count, type, indices))                                                                \
    X(void, glEnable, (GLenum cap), (cap))                                                         \
    X(void, glEnableClientState, (GLenum array), (array))                                          \
    X(void, glFinish, (void), ())                                                                  \
    X(void, glFlush, (void), ())                                                                   \
    X(void, glFogx, (GLenum pname, GLfixed param), (pname, param))                                 \
    X(void, glFogxv, (GLenum pname, const GLfixed* param), (pname, param))                         \
    X(void, glFrontFace, (GLenum mode), (mode))                                                    \
    X(void, glFrustumx, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f),        \
      (l, r, b, t, n, f))                                                                          \
    X(void, glGetBooleanv, (GLenum pname, GLboolean * data), (pname, data))                        \
    X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint * params),                 \
      (target, pname, params))                                                                     \
    X(void, glGetClipPlanex, (GLenum plane, GLfixed * equation), (plane, equation))                \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                             \
    X(void, glGenTextures, (GLsizei n, GLuint * textures), (n, textures))                          \
    X(GLenum, glGetError, (void), ())                                                              \
    X(void, glGetFixedv, (GLenum pname, GLfixed * params), (pname, params))                        \
    X(void, glGetIntegerv, (GLenum pname, GLint * data), (pname, data))                            \
    X(void, glGetLightxv, (GLenum light, GLenum pname, GLfixed * params), (light, pname, params))  \
    X(void, glGetMaterialxv, (GLenum face, GLenum pname, GLfixed * params), (face, pname, params)) \
    X(void, glGetPointerv, (GLenum pname, void** params), (pname, params))                         \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                          \
    X(void, glGetTexEnviv, (GLenum target, GLenum pname, GLint * params), (target, pname, params)) \
    X(void, glGetTexEnvxv, (GLenum target, GLenum pname, GLfixed * params),                        \
      (target, pname, params))                                                                     \
    X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint * params),                    \
      (target, pname, params))                                                                     \
    X(void, glGetTexParameterxv, (GLenum target, GLenum pname, GLfixed * params),                  \
      (target, pname, params))                                                                     \
    X(void, glHint, (GLenum target, GLenum mode), (target, mode))                                  \
    X(GLboolean, glIsBuffer, (GLuint buffer), (buffer))                                            \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                                 \
    X(GLboolean, glIsTexture, (GLuint texture), (texture))                                         \
    X(void, glLightModelx, (GLenum pname, GLfixed param), (pname, param))                          \
    X(void, glLightModelxv, (GLenum pname, const GLfixed* param), (pname, param))                  \
    X(void, glLightx, (GLenum light, GLenum pname, GLfixed param), (light, pname, param))          \
    X(void, glLightxv, (GLenum light, GLenum pname, const GLfixed* params),                        \
      (light, pname, params))                                                                      \
    X(void, glLineWidthx, (GLfixed width), (width))                                                \
    X(void, glLoadIdentity, (void), ())                                                            \
    X(void, glLoadMatrixx, (const GLfixed* m), (m))                                                \
    X(void, glLogicOp, (GLenum opcode), (opcode))                                                  \
    X(void, glMaterialx, (GLenum face, GLenum pname, GLfixed param), (face, pname, param))         \
    X(void, glMaterialxv, (GLenum face, GLenum pname, const GLfixed* param), (face, pname, param)) \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                   \
    X(void, glMultMatrixx, (const GLfixed* m), (m))                                                \
    X(void, glMultiTexCoord4x, (GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q),       \
      (texture, s, t, r, q))                                                                       \
    X(void, glNormal3x, (GLfixed nx, GLfixed ny, GLfixed nz), (nx, ny, nz))                        \
    X(void, glNormalPointer, (GLenum type, GLsizei stride, const void* pointer),                   \
      (type, stride, pointer))                                                                     \
    X(void, glOrthox, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f),          \
      (l, r, b, t, n, f))                                                                          \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                            \
    X(void, glPointParameterx, (GLenum pname, GLfixed param), (pname, param))                      \
    X(void, glPointParameterxv, (GLenum pname, const GLfixed* params), (pname, params))            \
    X(void, glPointSizex, (GLfixed size), (size))                                                  \
    X(void, glPolygonOffsetx, (GLfixed factor, GLfixed units), (factor, units))                    \
    X(void, glPopMatrix, (void), ())                                                               \
    X(void, glPushMatrix, (void), ())                                                              \
    X(void, glReadPixels,                                                                          \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), \
      (x, y, width, height, format, type, pixels))                                                 \
    X(void, glRotatex, (GLfixed angle, GLfixed x, GLfixed y, GLfixed z), (angle, x, y, z))         \
    X(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))                  \
    X(void, glSampleCoveragex, (GLclampx value, GLboolean invert), (value, invert))                \
    X(void, glScalex, (GLfixed x, GLfixed y, GLfixed z), (x, y, z))                                \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))   \
    X(void, glShadeModel, (GLenum mode), (mode))                                                   \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))               \
    X(void, glStencilMask, (GLuint mask), (mask))                                                  \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))          \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),     \
      (size, type, stride, pointer))                                                               \
    X(void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))         \
    X(void, glTexEnvx, (GLenum target, GLenum pname, GLfixed param), (target, pname, param))       \
    X(void, glTexEnviv, (GLenum target, GLenum pname, const GLint* params),                        \
      (target, pname, params))                                                                     \
    X(void, glTexEnvxv, (GLenum target, GLenum pname, const GLfixed* params),                      \
      (target, pname, params))                                                                     \
    X(void, glTexImage2D,                                                                          \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,            \
       GLint border, GLenum format, GLenum type, const void* pixels),                              \
      (target, level, internalformat, width, height, border, format, type, pixels))                \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))   \
    X(void, glTexParameterx, (GLenum target, GLenum pname, GLfixed param), (target, pname, param)) \
    X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params),                  \
      (target, pname, params))                                                                     \
    X(void, glTexParameterxv, (GLenum target, GLenum pname, const GLfixed* params),                \
      (target, pname, params))                                                                     \
    X(void, glTexSubImage2D,                                                                       \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,    \
       GLenum format, GLenum type, const void* pixels),                                            \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                      \
    X(void, glTranslatex, (GLfixed x, GLfixed y, GLfixed z), (x, y, z))                            \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),       \
      (size, type, stride, pointer))                                                               \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))  \
    X(void, glPointSizePointerOES, (GLenum type, GLsizei stride, const void* pointer),             \
      (type, stride, pointer))
