#pragma once

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <set>
#include <vector>

class Object;

// Operations that put the transfer kinds to work on whole objects and their type trees.

// Stores the object's fields into data (emptied first); a failure is reported.
void WriteObjectToVector(Object& object, dynamic_array<unsigned char>* data, int options = 0);
// Loads the object's fields from data. A read past the end is reported by the reader and
// completed with zeros; a read that stops short of the end is not reported.
void ReadObjectFromVector(Object* object, const dynamic_array<unsigned char>& data,
                          int options = 0);
// Gives destination the stored state of source (references travel as bare instance IDs, so
// the copy refers to the same objects), clears the destination's copy-specific properties and
// awakes it as made from code.
void CopySerialized(Object& source, Object& destination);
// Adds to ids the instance ID of object and of every object reachable from it through strongly
// marked references, loading persistent objects on the way. The walk keeps its own stack, so
// deep chains of references cost no call depth.
void CollectPPtrs(Object& object, std::set<int32_t>* ids);
// Fills tree with the object's type tree, the root named "Base" at byte offset 0.
void GenerateTypeTree(Object& object, TypeTree* tree, int options = 0);

// The number of characters of path before its first '.' or its end.
int FindTypeTreeSeperator(const char* path);
// The node that a dotted path of field names names below tree (the first name is a child of
// tree, which itself is never matched), or null. Array elements cannot be named.
const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path);

// The functor of CollectPPtrs: takes the IDs of strongly marked references whose objects exist
// into the set, and queues each object it has not seen for a walk of its own references.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>* ids);

    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags metaFlags) override;
    // Walks the queued objects, and the objects their walks queue, until none is left.
    void WalkQueuedObjects();

private:
    std::set<int32_t>* m_IDs;
    std::vector<int32_t> m_Queued;
};
