/*
 * Tracks which GL context is current on each thread and lets one renderbuffer at a time take its
 * colour storage from a layer and be presented. RenderbufferStorageFromLayer records the bound
 * renderbuffer and its size; PresentRenderbuffer later shows it only while it is bound again.
 * Binding to the thread, showing and function look-up are left to the derived class.
 */
#include "Platform/Shell/GLContext.h"

#include "Platform/Shell/ExtensionString.h"
#include "Platform/Shell/GLESExtensionEntryPoints.h"
#include "Platform/Shell/GLState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/glext.h>

namespace shell
{
namespace
{
thread_local GLContext* s_CurrentContext = nullptr;

} // namespace

GLContext::~GLContext()
{
    // Without this, GetCurrentContext on the destroying thread would return a dangling pointer.
    if (s_CurrentContext == this)
        s_CurrentContext = nullptr;
}

bool GLContext::SetCurrentContext(GLContext* context)
{
    if (context == s_CurrentContext)
        return true;
    if (context == nullptr)
    {
        // The equality test above has already returned for null against null, so s_CurrentContext
        // is not null here.
        s_CurrentContext->BindToThread(false);
        s_CurrentContext = nullptr;
        return true;
    }
    // The pointer moves only after the bind succeeds, so a refusal leaves the earlier context
    // recorded.
    if (!context->BindToThread(true))
        return false;
    s_CurrentContext = context;
    return true;
}

GLContext* GLContext::GetCurrentContext()
{
    return s_CurrentContext;
}

bool GLContext::RenderbufferStorageFromLayer(GLenum target, GLLayer* layer)
{
    if (layer == nullptr)
    {
        // When the bound renderbuffer is not the recorded one, nothing is released and the result
        // is still true.
        if (m_LayerRenderbuffer != 0 &&
            static_cast<GLuint>(GetGLInteger(GL_RENDERBUFFER_BINDING_OES)) == m_LayerRenderbuffer)
        {
            m_LayerRenderbuffer = 0;
            m_LayerWidth = m_LayerHeight = 0;
            LayerStorageChanged(0, 0, 0);
        }
        return true;
    }
    const int width = layer->GetDrawableWidth();
    const int height = layer->GetDrawableHeight();
    const GLuint renderbuffer = static_cast<GLuint>(GetGLInteger(GL_RENDERBUFFER_BINDING_OES));
    if (width <= 0 || height <= 0 || renderbuffer == 0)
    {
        ErrorString("No drawable storage for an empty layer or without a bound renderbuffer");
        return false;
    }
    // An older pending error would otherwise make this allocation look refused.
    ClearGLErrors();
    glRenderbufferStorageOES(target, layer->UsesRGBA8Color() ? GL_RGBA8_OES : GL_RGB565_OES, width,
                             height);
    if (glGetError() != GL_NO_ERROR)
    {
        ErrorString("The GL driver refused the layer's colour storage");
        return false;
    }
    m_LayerRenderbuffer = renderbuffer;
    m_LayerWidth = width;
    m_LayerHeight = height;
    LayerStorageChanged(renderbuffer, width, height);
    return true;
}

bool GLContext::PresentRenderbuffer(GLenum)
{
    if (m_LayerRenderbuffer == 0 ||
        static_cast<GLuint>(GetGLInteger(GL_RENDERBUFFER_BINDING_OES)) != m_LayerRenderbuffer)
        return false;
    if (!ShowRenderbuffer(m_LayerRenderbuffer, m_LayerWidth, m_LayerHeight))
        return false;
    ++m_PresentCount;
    return true;
}

bool GLContext::HasExtension(const char* extension) const
{
    // glGetString answers for the context current on this thread, whichever object this is called
    // on.
    return ExtensionStringNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                                extension);
}

void GLContext::FinishCreation()
{
    LoadGLESExtensionEntryPoints([this](const char* name) { return LookUpProcAddress(name); });
}
} // namespace shell
