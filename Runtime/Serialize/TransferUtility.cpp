#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>

int FindTypeTreeSeperator(const char* path)
{
    const char* separator = strchr(path, '.');
    return static_cast<int>(separator != nullptr ? separator - path : strlen(path));
}

namespace
{
const TypeTree* FindChild(const TypeTree& node, const char* name, size_t length)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_FieldName.size() == length &&
            child.m_FieldName.compare(0, length, name, length) == 0)
            return &child;
    }
    return nullptr;
}
} // namespace

const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path)
{
    const TypeTree* node = &tree;
    for (;;)
    {
        const size_t length = static_cast<size_t>(FindTypeTreeSeperator(path));
        node = FindChild(*node, path, length);
        if (node == nullptr || path[length] == '\0')
            return node;
        path += length + 1;
    }
}
