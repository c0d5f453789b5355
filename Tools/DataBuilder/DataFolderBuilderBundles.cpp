/*
 * Turns the described bundles into asset bundle writers and later writes each of them to the "Raw"
 * folder. MakeBundles checks the names, fills one writer per accepted bundle with either a level
 * or a set of assets, and keeps it in m_BundleWriters. WriteBundles only goes through that list,
 * so it has to run after MakeBundles. Mistakes in a description are reported with their line, and
 * the remaining bundles are still made, while a failed write ends the writing.
 */
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <algorithm>

namespace
{
const char kRawFolder[] = "Raw";

// A bundle's name is a file name of "Raw".
bool IsFileName(const std::string& name)
{
    // Both kinds of slash are refused on every platform: "ui/menu" is rejected, "ui.menu" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}
} // namespace

void DataFolderBuilder::MakeBundles()
{
    std::vector<std::string> names;
    for (const BundleDescription& bundle : m_Description.bundles)
    {
        if (!IsFileName(bundle.name))
        {
            Error(bundle.line, "a bundle's name must be a file name");
            continue;
        }
        // The name alone decides the output paths, so a second bundle of the same name would be
        // written over the first. The first one is kept.
        if (std::find(names.begin(), names.end(), bundle.name) != names.end())
        {
            Error(bundle.line, "the bundle \"" + bundle.name + "\" is described twice");
            continue;
        }
        names.push_back(bundle.name);
        auto writer = std::make_unique<AssetBundleWriter>(
            bundle.level ? AssetBundleWriter::kLevel : AssetBundleWriter::kAssets, bundle.name);
        writer->SetBuildSettings(static_cast<const BuildSettings*>(m_BuildSettings));
        if (bundle.level)
            MakeLevelBundle(bundle, *writer);
        else
            MakeAssetBundle(bundle, *writer);
        m_BundleWriters.push_back(std::move(writer));
    }
}

void DataFolderBuilder::MakeAssetBundle(const BundleDescription& bundle, AssetBundleWriter& writer)
{
    // The last value is the index of the file's name in the writer, here 0; the shared file of a
    // level bundle uses 1 for both.
    StoredFile file{writer.GetFileNames()[0], {}, 1, &writer, 0};
    // Objects are made in a first pass and get their fields in a second, so every asset that could
    // be made exists before any field is set, also one described further down.
    std::vector<std::pair<const AssetDescription*, Object*>> made;
    for (const AssetDescription& asset : bundle.assets)
    {
        const bool known =
            std::any_of(made.begin(), made.end(),
                        [&](const auto& entry) { return entry.first->name == asset.name; });
        // An asset that could not be made is left out of the list, so it gets no fields, is not
        // added to the writer and cannot be the main asset.
        if (Object* object = MakeNamedAsset(file, asset, known))
            made.emplace_back(&asset, object);
    }
    for (const auto& [asset, object] : made)
    {
        SetAssetFields(*object, *asset);
        writer.AddAsset(asset->name, *object);
    }
    if (bundle.mainAsset.empty())
        return;
    const auto main =
        std::find_if(made.begin(), made.end(),
                     [&](const auto& entry) { return entry.first->name == bundle.mainAsset; });
    if (main == made.end())
        Error(bundle.mainAssetLine, "the bundle has no asset named \"" + bundle.mainAsset + "\"");
    else
        writer.SetMainAsset(*main->second);
}

void DataFolderBuilder::MakeLevelBundle(const BundleDescription& bundle, AssetBundleWriter& writer)
{
    StoredFile level{writer.GetFileNames()[0], {}, 1, &writer, 0};
    MakeLevelGameObjects(level, bundle.gameObjects);
    RefuseOcclusionMarks();
    // The level's preload list, empty, as for the levels of the build.
    StoredFile shared{writer.GetFileNames()[1], {}, 1, &writer, 1};
    if (CanMake(ClassID(PreloadData)))
        MakeNext(shared, ClassID(PreloadData));
    // Navigation goes into the bundle with its own settings; a bundle level without any gets
    // the default settings when it loads.
    if (!HasLevelNavigation())
        return;
    // The settings stay null when the build cannot make their class, and the navigation is baked
    // all the same.
    Object* settings =
        CanMake(ClassID(NavMeshSettings)) ? MakeNext(level, ClassID(NavMeshSettings)) : nullptr;
    BakeLevelNavigation(shared, bundle.name, {}, bundle.line, settings);
}

bool DataFolderBuilder::WriteBundles(const std::string& folder)
{
    // Without bundles the "Raw" folder is not created, and that counts as success.
    if (m_BundleWriters.empty())
        return true;
    const std::string raw = AppendPathName(folder, kRawFolder);
    if (!IsDirectoryCreated(raw) && !CreateDirectoryRecursive(raw))
    {
        m_Errors->push_back(raw + ": cannot be created");
        return false;
    }
    for (const std::unique_ptr<AssetBundleWriter>& writer : m_BundleWriters)
    {
        const std::string base = AppendPathName(raw, writer->GetName());
        // Each bundle is written twice: "menu" gives Raw/menu.bundle, compressed, and
        // Raw/menu.raw.bundle, uncompressed. The first failure returns at once, and files already
        // written stay.
        for (const auto& [compressed, path] :
             {std::pair{true, base + ".bundle"}, std::pair{false, base + ".raw.bundle"}})
        {
            if (!writer->WriteToFile(compressed, path))
            {
                m_Errors->push_back(path + ": cannot be written");
                return false;
            }
        }
    }
    return true;
}
