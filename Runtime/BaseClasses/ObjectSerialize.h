#pragma once

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

// Defines the transfer redirections declared by DECLARE_OBJECT_SERIALIZE, in the class's source
// file and namespace. The write kind runs the class's Transfer template directly; the read,
// remap and type-tree kinds transfer the object as the root field "Base", whose type name is the
// class name, and so run the template inside it.
#define IMPLEMENT_OBJECT_SERIALIZE(TYPE)                                                           \
    void TYPE::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)                       \
    {                                                                                              \
        Transfer(transfer);                                                                        \
    }                                                                                              \
    void TYPE::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)                        \
    {                                                                                              \
        transfer.Transfer(*this, "Base");                                                          \
    }                                                                                              \
    void TYPE::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)                                \
    {                                                                                              \
        transfer.Transfer(*this, "Base");                                                          \
    }                                                                                              \
    void TYPE::VirtualRedirectTransfer(ProxyTransfer& transfer)                                    \
    {                                                                                              \
        transfer.Transfer(*this, "Base");                                                          \
    }
