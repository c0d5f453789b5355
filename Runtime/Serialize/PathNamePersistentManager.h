#pragma once

#include "Runtime/Serialize/PersistentManager.h"

#include <map>
#include <string>
#include <vector>

// The persistent manager of the player: it knows files by path alone, compared without regard
// to letter case, and keeps the spelling each path was first registered with.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int options, int cacheBlockCount);
    ~PathNamePersistentManager() override;

protected:
    int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string PathIDToPathNameInternal(int fileIndex) override;
    FileIdentifier PathIDToFileIdentifierInternal(int fileIndex) override;

private:
    std::map<std::string, int> m_LowerCasePathToIndex;
    std::vector<std::string> m_PathNames;
};
