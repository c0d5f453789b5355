#pragma once

#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"

// Where a stored object lives, in the persistent manager's terms: the number the manager gave its
// file (-1 for none) and its identifier in that file. Ordered by file, then by identifier.
struct SerializedObjectIdentifier
{
    int serializedFileIndex = -1;
    LocalIdentifierInFileType localIdentifierInFile = 0;

    SerializedObjectIdentifier() = default;
    SerializedObjectIdentifier(int fileIndex, LocalIdentifierInFileType identifier)
        : serializedFileIndex(fileIndex)
        , localIdentifierInFile(identifier)
    {
    }

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const = default;
};
