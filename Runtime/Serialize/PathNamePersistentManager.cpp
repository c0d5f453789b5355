/*
 * Numbers files by path: a file's index is its place in m_PathNames, and a map from the lower-case
 * path finds it again. Entries are added but not removed, so an index stays valid for the
 * manager's lifetime.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Utilities/Word.h"

PathNamePersistentManager::PathNamePersistentManager(int options, int cacheBlockCount)
    : PersistentManager(options, cacheBlockCount)
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier,
                                                            bool create)
{
    return InsertPathNameInternal(identifier.pathName, create);
}

int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    const std::string lowerCase = ToLower(path);
    std::map<std::string, int>::const_iterator found = m_LowerCasePathToIndex.find(lowerCase);
    if (found != m_LowerCasePathToIndex.end())
        return found->second;
    // -1 tells the caller that the path is unknown, without registering it.
    if (!create)
        return -1;
    const int fileIndex = static_cast<int>(m_PathNames.size());
    m_PathNames.push_back(path);
    m_LowerCasePathToIndex.emplace(lowerCase, fileIndex);
    // Adds the base class's slot for the file, so that its per-file lists stay as long as
    // m_PathNames and share the index.
    AddStream();
    return fileIndex;
}

std::string PathNamePersistentManager::PathIDToPathNameInternal(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_PathNames.size())
        return std::string();
    return m_PathNames[fileIndex];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathNameInternal(fileIndex);
    return identifier;
}
