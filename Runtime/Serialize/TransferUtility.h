#pragma once

#include "Runtime/Serialize/TypeTree.h"

// Operations that put the transfer kinds to work on whole values and their type trees.

// The number of characters of path before its first '.' or its end.
int FindTypeTreeSeperator(const char* path);
// The node that a dotted path of field names names below tree (the first name is a child of
// tree, which itself is never matched), or null. Array elements cannot be named.
const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path);
