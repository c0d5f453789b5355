#pragma once

#include <string>

namespace platform
{
// A URL with the user info of its authority taken out, and what it held.
struct URLUserInfo
{
    // The URL without user info; the given URL unchanged when it had none or is not a URL.
    std::string url;
    // Percent-decoded; empty when absent.
    std::string user;
    std::string password;
    bool hadUserInfo = false;
};

// Reads the user name and password of a URL ("scheme://user:password@host/...") with the
// transfer library's own URL parser, so that only an '@' of the authority counts: one in the path
// or the query ("?mail=a@b.c") is part of them. The URL loader refuses URLs that still carry user
// info; its requests take the credential separately.
URLUserInfo SplitURLUserInfo(const std::string& url);
} // namespace platform
