#pragma once

#include <string>

namespace platform
{
// Hands a URL to the desktop's handler for it (xdg-open), which leaves the game for a browser or a
// mail program. Only http, https and mailto URLs are handed on, and the URL reaches the handler as
// one argument with no shell in between, so no text of it can become a command or an option. The
// handler runs in its own session without the game's files or input, and is reaped when it ends.
// False when the URL is refused or the handler cannot be started. With VEKTU_OPEN_URL_LOG naming a
// file, an accepted URL is appended to it as a line instead, and nothing is started.
bool OpenURLInSystemHandler(const std::string& url);
// Whether the URL is one that OpenURLInSystemHandler hands on: an allowed scheme (any case) and no
// control characters.
bool IsOpenableURL(const std::string& url);
} // namespace platform
