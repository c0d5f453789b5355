/*
 * Reads integer state and drains pending errors of the current GL context.
 */
#include "Platform/Shell/GLState.h"

namespace shell
{
GLint GetGLInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void ClearGLErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
} // namespace shell
