/*
 * Finds locations in a trace by plain text search. ExtractLineAndPath moves a cursor from one
 * location to the next. ExceptionToLineAndPath drives it, first for the top frame and then, if
 * that frame lies outside the project, until a relative path turns up.
 */
#include "Runtime/Scripting/StackTraceLocation.h"

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kLocationOpener[] = "(at ";
}

bool ExtractLineAndPath(const std::string& stackTrace, size_t& position, int& line,
                        std::string& path)
{
    const size_t opener = stackTrace.find(kLocationOpener, position);
    if (opener == std::string::npos)
        return false;
    // sizeof counts the terminating zero, so one is taken off to skip just the four characters of
    // the opener.
    const size_t pathStart = opener + sizeof(kLocationOpener) - 1;
    const size_t colon = stackTrace.find(':', pathStart);
    if (colon == std::string::npos)
        return false;
    path = stackTrace.substr(pathStart, colon - pathStart);
    ConvertSeparatorsToVektu(path);
    line = static_cast<int>(StringToInt(stackTrace.c_str() + colon + 1));
    // Leaving the cursor past this opener keeps the next search from finding the same location
    // again.
    position = colon;
    return true;
}

bool IsScriptAssetPath(const std::string& path)
{
    const std::string currentDirectory = File::GetCurrentDirectory();
    // An empty directory would be a prefix of every path, so it is ruled out before the
    // comparison.
    return !IsAbsoluteFilePath(path) ||
           (!currentDirectory.empty() && BeginsWith(path, currentDirectory));
}

bool ExceptionToLineAndPath(const std::string& stackTrace, int& line, std::string& path)
{
    line = -1;
    path.clear();
    size_t position = 0;
    if (!ExtractLineAndPath(stackTrace, position, line, path) || IsScriptAssetPath(path))
        return false;

    int laterLine = -1;
    std::string laterPath;
    while (ExtractLineAndPath(stackTrace, position, laterLine, laterPath))
    {
        if (!IsAbsoluteFilePath(laterPath))
        {
            line = laterLine;
            path = laterPath;
            break;
        }
    }
    return true;
}
