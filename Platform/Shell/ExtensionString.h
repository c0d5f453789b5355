#pragma once

namespace shell
{
// Whether a space-separated extension string (GL or EGL) names `extension` as a whole word.
bool ExtensionStringNames(const char* extensions, const char* extension);
} // namespace shell
