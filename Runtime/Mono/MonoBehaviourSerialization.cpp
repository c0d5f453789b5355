#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"

template <class TransferFunction>
PPtr<MonoScript> MonoBehaviour::TransferEngineData(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
    return script;
}

template <class TransferFunction>
void MonoBehaviour::TransferEngineAndInstance(TransferFunction& transfer)
{
    PPtr<MonoScript> script = TransferEngineData(transfer);
    if (transfer.IsReading())
        SetScript(script);
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsReadingPPtr())
            SetScript(script);
    }
    if (GetInstance() != nullptr)
        TransferWithInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferEngineAndInstance(transfer);
}

void MonoBehaviour::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    // The root lies at the object like every class's, so field offsets stay object-relative.
    transfer.BeginTransfer("Base", "MonoBehaviour", reinterpret_cast<char*>(this),
                           kNoTransferFlags);
    TransferEngineAndInstance(transfer);
    transfer.EndTransfer();
}

template <class TransferFunction>
void MonoBehaviour::TransferWithInstance(TransferFunction&)
{
}
