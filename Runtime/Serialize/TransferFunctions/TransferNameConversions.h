#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

// The stored field names and type names that may stand for newer ones, registered once at
// start-up (by the class initialisations and the persistent manager) and only ever growing. The
// binary reader matches fields by position and consults neither table; a reader that matched
// fields by name would answer from them. The tables hold the pointers they are given: callers
// pass string literals.

struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

struct smaller_cstring_pair
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        const int first = strcmp(a.first, b.first);
        return first != 0 ? first < 0 : strcmp(a.second, b.second) < 0;
    }
};

// (class name, new field name) -> the old field names.
typedef std::map<std::pair<const char*, const char*>, std::set<const char*, smaller_cstring>,
                 smaller_cstring_pair>
    AllowNameConversions;
// Old type name -> new type names, in registration order.
typedef std::multimap<const char*, const char*, smaller_cstring> AllowTypeNameConversions;

extern AllowNameConversions gAllowNameConversion;
extern AllowTypeNameConversions gAllowTypeNameConversions;

void RegisterAllowNameConversion(const char* className, const char* oldName, const char* newName);
void RegisterAllowTypeNameConversion(const char* oldTypeName, const char* newTypeName);
