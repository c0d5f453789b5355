/*
 * Gives the screenless window a GL context that needs no surface.
 */
#include "Platform/Shell/HeadlessWindow.h"

#include "Platform/Shell/SurfacelessGLContext.h"

namespace shell
{
std::unique_ptr<GLContext> HeadlessWindow::CreateContext()
{
    return SurfacelessGLContext::Create();
}
} // namespace shell
