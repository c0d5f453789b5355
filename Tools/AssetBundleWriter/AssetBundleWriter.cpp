/*
 * Builds the objects of a bundle, writes them into one serialized file per file name and packs
 * those files into a stream container. Make creates objects under the instance IDs that the
 * persistent manager gives for their file and path ID, and m_Objects owns them until the
 * destructor. AddAsset and SetMainAsset describe them in the bundle object. WriteToFile calls
 * Write, which calls WriteFiles, and an empty result carries a failure back up. Objects and assets
 * therefore have to be complete before the first of these calls.
 */
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <algorithm>
#include <cstdio>
#include <set>

AssetBundleWriter::AssetBundleWriter(Kind kind, const std::string& name, int64_t bundlePathID)
    : m_Name(name)
    , m_BundlePathID(bundlePathID)
{
    if (kind == kLevel)
    {
        // A level bundle has two files and no bundle object. m_Bundle stays null, so AddAsset and
        // SetMainAsset are for asset bundles only.
        m_FileNames = {kLevelBundlePrefix + name, kLevelBundlePrefix + name + ".sharedAssets"};
        m_NextPathIDs = {1, 1};
        return;
    }
    m_FileNames = {kAssetBundlePrefix + name};
    m_NextPathIDs = {1};
    const int bundleID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(
        m_FileNames[0], static_cast<LocalIdentifierInFileType>(bundlePathID));
    m_Bundle = static_cast<AssetBundle*>(
        Object::Produce(ClassID(AssetBundle), bundleID, kMemBaseObject, kCreateOnMainThread));
    m_Bundle->Reset();
    m_Objects.push_back({0, bundlePathID, m_Bundle});
}

AssetBundleWriter::~AssetBundleWriter()
{
    // Goes backwards through the order of creation, so the bundle object, which the constructor
    // stored first, is destroyed last.
    for (auto stored = m_Objects.rbegin(); stored != m_Objects.rend(); ++stored)
        DestroySingleObject(stored->object);
}

Object* AssetBundleWriter::Make(size_t fileIndex, int classID)
{
    // Keeps the bundle object's path ID free. With 1 reserved, the first object gets 2; with 2
    // reserved, the objects get 1, 3, 4.
    if (m_Bundle != nullptr && fileIndex == 0 && m_NextPathIDs[0] == m_BundlePathID)
        ++m_NextPathIDs[0];
    const int64_t pathID = m_NextPathIDs[fileIndex]++;
    const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(
        m_FileNames[fileIndex], static_cast<LocalIdentifierInFileType>(pathID));
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateOnMainThread);
    object->Reset();
    m_Objects.push_back({fileIndex, pathID, object});
    return object;
}

AssetBundle::AssetInfo AssetBundleWriter::MakeInfo(Object& asset,
                                                   const std::vector<Object*>& dependencies)
{
    AssetBundle::AssetInfo info;
    // Taken before the table grows, so the range begins with the asset itself. In an empty table
    // an asset with two dependencies gets index 0 and size 3, and the next range starts at 3.
    info.preloadIndex = static_cast<int32_t>(m_Bundle->m_PreloadTable.size());
    info.preloadSize = static_cast<int32_t>(dependencies.size() + 1);
    info.asset = PPtr<Object>(asset.GetInstanceID());
    m_Bundle->m_PreloadTable.push_back(info.asset);
    for (Object* dependency : dependencies)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(dependency->GetInstanceID()));
    return info;
}

void AssetBundleWriter::AddAsset(const std::string& path, Object& asset,
                                 const std::vector<Object*>& dependencies)
{
    m_Bundle->m_Container.insert({ToLower(path), MakeInfo(asset, dependencies)});
}

void AssetBundleWriter::SetMainAsset(Object& asset, const std::vector<Object*>& dependencies)
{
    // A second call replaces the main asset, but the range of the first stays in the preload
    // table.
    m_Bundle->m_MainAsset = MakeInfo(asset, dependencies);
}

void AssetBundleWriter::FillCompatibility()
{
    // The sets give one record per class, in ascending order of class ID, and one per script, even
    // when several behaviours share it or it is stored as an asset too.
    std::set<int> classes;
    std::set<MonoScript*> scripts;
    for (const Stored& stored : m_Objects)
    {
        classes.insert(stored.object->GetClassID());
        if (MonoScript* script = dynamic_pptr_cast<MonoScript>(stored.object))
            scripts.insert(script);
        else if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(stored.object))
            if (MonoScript* used = behaviour->GetScript())
                scripts.insert(used);
    }
    const BuildSettings* settings =
        m_BuildSettings != nullptr ? m_BuildSettings : GetBuildSettingsPtr();
    // Emptied first, so that writing the same bundle again does not double the records.
    m_Bundle->m_ClassCompatibility.clear();
    for (int classID : classes)
        m_Bundle->m_ClassCompatibility.emplace_back(
            classID, m_Damage.classHash.value_or(
                         settings != nullptr ? settings->GetHashOfClass(classID) : 0));
    m_Bundle->m_ScriptCompatibility.clear();
    for (MonoScript* script : scripts)
        m_Bundle->m_ScriptCompatibility.push_back(
            {script->GetScriptClassName(), script->GetNameSpace(), script->GetAssemblyName(),
             m_Damage.scriptHash.value_or(script->GetPropertiesHash())});
}

std::vector<std::vector<uint8_t>> AssetBundleWriter::WriteFiles()
{
    // Must come before the loop: the records belong to the bundle object, which is itself written
    // there.
    if (m_Bundle != nullptr)
        FillCompatibility();
    // Sorts a copy, because the destructor relies on the order of creation in m_Objects. A bundle
    // object at path ID 2 moves between the objects at 1 and 3.
    std::vector<Stored> order = m_Objects;
    std::stable_sort(order.begin(), order.end(),
                     [](const Stored& a, const Stored& b) { return a.pathID < b.pathID; });

    std::vector<std::vector<uint8_t>> files;
    for (size_t index = 0; index < m_FileNames.size(); ++index)
    {
        SerializedFileWriter writer;
        SerializedFileReferenceScope scope(*GetPersistentManager(), m_FileNames[index]);
        if (!scope.IsActive())
            return {};
        for (const Stored& stored : order)
            if (stored.fileIndex == index)
                writer.AddObject(stored.pathID, stored.object->GetClassID(), *stored.object);
        scope.AddExternalsTo(writer);
        files.push_back(writer.Write());
    }
    return files;
}

std::vector<uint8_t> AssetBundleWriter::Write(bool compressed)
{
    const std::vector<std::vector<uint8_t>> files = WriteFiles();
    // A failure in one file makes WriteFiles return no files at all, which this count detects.
    if (files.size() != m_FileNames.size())
        return {};
    StreamContainerWriter container(compressed);
    for (size_t i = 0; i < files.size(); ++i)
        container.AddFile(m_FileNames[i], files[i]);
    container.EndLevel();
    // Serialized files are aligned from where their reader starts: a plain container read from
    // memory starts at the payload, one read from disk at the container's start. A header of a
    // multiple of 16 bytes aligns both.
    if (!compressed)
    {
        // This write only measures the header. For 59 bytes, 59 % 16 = 11 and 5 extra bytes make
        // 64; the outer % 16 turns 16 into 0 when the header is aligned already.
        const uint32_t headerSize = container.Write().headerSize;
        container.SetExtraHeaderBytes((16 - headerSize % 16) % 16);
    }
    return container.Write().bytes;
}

bool AssetBundleWriter::WriteToFile(bool compressed, const std::string& path)
{
    const std::vector<uint8_t> bytes = Write(compressed);
    // Opening with "wb" empties an existing file, so the path is left alone when there are no
    // bytes to write.
    FILE* file = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes the file before looking at the result, so that it is closed after a short write too.
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
    if (file != nullptr && std::fclose(file) != 0)
        return false;
    if (!written)
        std::printf("%s: the bundle cannot be written\n", path.c_str());
    return written;
}
