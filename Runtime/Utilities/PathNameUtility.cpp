#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/Word.h"

std::string AppendPathName(const std::string& base, const std::string& name)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    const bool baseEndsWithSlash = base.back() == '/';
    const bool nameStartsWithSlash = name.front() == '/';
    if (baseEndsWithSlash && nameStartsWithSlash)
        return base + name.substr(1);
    if (baseEndsWithSlash || nameStartsWithSlash)
        return base + name;
    return base + "/" + name;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

namespace
{
// Position of the last "." of the last path component, or npos.
size_t FindExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool StartsWithPath(const std::string& path, const std::string& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ToLower(path[i]) != ToLower(prefix[i]))
            return false;
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/';
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length,
                                                     char separator)
{
    std::vector<std::string> components;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                components.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return components;
}

void ConvertSeparatorsToVektu(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}
