// vektu-databuilder DESCRIPTION DATA_FOLDER: writes the data folder a description describes.
// Exit status 0 when every file was written, 1 with the mistakes on standard error otherwise.

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <cstdio>
#include <memory>

namespace
{
// The object model as the player's start-up brings it up, without managers: the builder makes
// the managers it writes itself.
void StartObjectModel()
{
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
}

int Fail(const std::vector<std::string>& errors)
{
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vektu-databuilder DESCRIPTION DATA_FOLDER\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string folder = argv[2];
    std::string text;
    if (!ReadStringFromFile(&text, source))
        return Fail({source + ": cannot be read"});
    if (!IsDirectoryCreated(folder) && !CreateDirectoryRecursive(folder))
        return Fail({folder + ": cannot be created"});

    std::vector<std::string> errors;
    DataDescription description;
    if (!DataDescriptionParser::Parse(text, source, &description, &errors))
        return Fail(errors);

    StartObjectModel();
    // The player's script runtime over the folder's assemblies. It is not shut down at exit: its
    // clean-up waits seconds for its threads, and the builder runs in every build.
    const std::string managed = AppendPathName(folder, "Managed");
    const char* arguments[] = {""};
    if (!InitializeMonoFromMain({managed}, managed, 1, arguments))
        return Fail({"the script runtime cannot start"});
    auto persistentManager = std::make_unique<PathNamePersistentManager>(0, 2);
    {
        DataFolderBuilder builder(description, source);
        if (!builder.Build(folder, &errors))
            return Fail(errors);
    }
    std::printf("vektu-databuilder: %s written from %s\n", folder.c_str(), source.c_str());
    return 0;
}
