#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

SerializedFileReferenceScope::SerializedFileReferenceScope(PersistentManager& manager,
                                                           const std::string& path)
    : m_Manager(manager)
    , m_Path(path)
    , m_Active(false)
{
    const std::vector<uint8_t> empty = SerializedFileWriter().Write();
    // The stand-in lies in one block of the size memory streams are read in.
    m_StandIn.assign(SerializedFile::kMemoryBlockSize, 0);
    std::copy(empty.begin(), empty.end(), m_StandIn.begin());
    m_Blocks.push_back(m_StandIn.data());
    m_Manager.Lock();
    // Only the written length is announced, not the zero padding of the block.
    m_Active = m_Manager.LoadMemoryBlockStream(path, m_Blocks.data(), 0, empty.size());
    if (m_Active)
        m_Manager.PushActiveNameSpace(m_Manager.InsertPathName(path, true));
}

SerializedFileReferenceScope::~SerializedFileReferenceScope()
{
    if (m_Active)
    {
        m_Manager.PopActiveNameSpace();
        m_Manager.UnloadStream(m_Path);
    }
    // Outside the condition, since the constructor locks even when loading fails.
    m_Manager.Unlock();
}

void SerializedFileReferenceScope::AddExternalsTo(SerializedFileWriter& writer) const
{
    if (!m_Active)
        return;
    const SerializedFile* standIn = m_Manager.GetSerializedFileInternal(m_Path);
    const FileIdentifiers& externals = standIn->GetExternalRefs();
    for (size_t i = 0; i < externals.size(); ++i)
        writer.AddExternal(externals[i]);
}
