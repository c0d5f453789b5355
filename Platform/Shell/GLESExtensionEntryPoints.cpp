/*
 * Defines the GL extension functions under their own names, each passing its arguments to a driver
 * function pointer. One macro list is expanded three times: to declare the pointers, to define the
 * forwarders and to load the pointers by name. The pointers are shared by the whole process, so a
 * later load replaces them for every context.
 */
#include "Platform/Shell/GLESExtensionEntryPoints.h"

#include "Platform/Shell/GLESExtensionFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
// Each pointer starts null, so a call before the load takes the forwarder's missing-function path.
#define VEKTU_DECLARE_POINTER(type, name, result, parameters, arguments) type s_##name = nullptr;
VEKTU_GLES_EXTENSION_FUNCTIONS(VEKTU_DECLARE_POINTER)
#undef VEKTU_DECLARE_POINTER

void ReportMissingFunction(const char* name)
{
    ErrorString(std::string("The GL driver has no function ") + name + "; the call does nothing");
}
} // namespace

// The reported flag is a static inside each generated function, so one missing function does not
// silence the report of another. For void functions result() is still a valid return expression.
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
