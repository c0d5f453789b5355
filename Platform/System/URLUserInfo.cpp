#include "Platform/System/URLUserInfo.h"

#include <curl/curl.h>

namespace platform
{
namespace
{
// The part, percent-decoded; empty when the URL has none.
std::string GetDecodedPart(CURLU* url, CURLUPart part, bool* present)
{
    char* value = nullptr;
    if (curl_url_get(url, part, &value, CURLU_URLDECODE) != CURLUE_OK || value == nullptr)
        return std::string();
    *present = true;
    std::string text = value;
    curl_free(value);
    return text;
}
} // namespace

URLUserInfo SplitURLUserInfo(const std::string& url)
{
    URLUserInfo split;
    split.url = url;
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return split;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        split.user = GetDecodedPart(parsed, CURLUPART_USER, &split.hadUserInfo);
        split.password = GetDecodedPart(parsed, CURLUPART_PASSWORD, &split.hadUserInfo);
        char* rest = nullptr;
        if (split.hadUserInfo && curl_url_set(parsed, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
            curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_URL, &rest, 0) == CURLUE_OK)
        {
            split.url = rest;
            curl_free(rest);
        }
    }
    curl_url_cleanup(parsed);
    return split;
}
} // namespace platform
