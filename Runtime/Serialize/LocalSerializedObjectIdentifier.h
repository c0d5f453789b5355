#pragma once

#include <cstdint>

// An object's identifier inside its serialized file (its path ID).
typedef int32_t LocalIdentifierInFileType;

// Where a referenced object is stored, as seen from the file being read or written: the index of
// its file in the current file's list of external files (0 is the current file) and the object's
// identifier in that file. Stored as "m_FileID" and "m_PathID".
struct LocalSerializedObjectIdentifier
{
    int localSerializedFileIndex = 0;
    LocalIdentifierInFileType localIdentifierInFile = 0;
};
