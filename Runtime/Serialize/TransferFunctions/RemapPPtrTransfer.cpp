#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

RemapPPtrTransfer::RemapPPtrTransfer(int options, bool writeBack)
    : TransferBase(options)
    , m_Functor(nullptr)
    , m_CurrentFlags(kNoTransferFlags)
    , m_WriteBack(writeBack)
{
    m_FlagStack.reserve(4);
    m_FlagStack.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    m_FlagStack.push_back(flags | m_FlagStack.back());
    m_CurrentFlags = m_FlagStack.back();
}

void RemapPPtrTransfer::PopMetaFlag()
{
    // The bottom entry stays: popping more than was pushed is a caller's fault.
    if (m_FlagStack.size() > 1)
        m_FlagStack.pop_back();
    m_CurrentFlags = m_FlagStack.back();
}
