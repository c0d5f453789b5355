#pragma once

#include "Runtime/Serialize/FileIdentifier.h"

#include <string>
#include <vector>

class PersistentManager;
class SerializedFileWriter;

// While it lives, objects written for the serialized file at path store their references in
// their file form, as the persistent manager knows the referenced objects (give them the IDs
// GetInstanceIDFromPathAndFileID hands out): a reference into the file itself becomes
// (0, path ID), one into another file (n, path ID) with that file as the n-th external. It holds
// the manager's mutex and, under the path, an empty stand-in file that gathers the externals the
// references need; AddExternalsTo copies them into the writer. No file of that path may be open.
// Tooling: the player never links it.
class SerializedFileReferenceScope
{
public:
    SerializedFileReferenceScope(PersistentManager& manager, const std::string& path);
    ~SerializedFileReferenceScope();
    SerializedFileReferenceScope(const SerializedFileReferenceScope&) = delete;
    SerializedFileReferenceScope& operator=(const SerializedFileReferenceScope&) = delete;

    // False when the stand-in could not be opened: references then store as (0, 0).
    bool IsActive() const { return m_Active; }
    // Adds the externals the references needed, in their order; the writer must hold no
    // externals of its own.
    void AddExternalsTo(SerializedFileWriter& writer) const;

private:
    PersistentManager& m_Manager;
    std::string m_Path;
    std::vector<unsigned char> m_StandIn;
    std::vector<unsigned char*> m_Blocks;
    bool m_Active;
};
