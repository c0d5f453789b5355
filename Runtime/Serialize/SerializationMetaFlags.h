#pragma once

#include <cstdint>

// The 32-bit flag set every field is transferred with. The flags travel into type trees and into
// the remapping transfer's flag stack; apart from the ones marked below nothing branches on them,
// but a class passes the same value to a field in every transfer kind. Plain numbers are accepted
// wherever flags are, so the values may be written either way.
typedef uint32_t TransferMetaFlags;

enum : TransferMetaFlags
{
    kNoTransferFlags = 0,
    kMetaHidden = 1 << 0,
    kMetaReadOnly = 1 << 4,
    kMetaGradientKey = 1 << 5,
    // The reference keeps its target with the referring object: dependency collection follows
    // only such references.
    kMetaStrongReference = 1 << 6,
    kMetaCheckBox = 1 << 8,
    kMetaSimpleView = 1 << 11,
    // Set by the type-tree transfer on the field after which the stored form pads to 4 bytes.
    kMetaAlignAfter = 1 << 14,
    // Set by the type-tree transfer on a node whose subtree holds a kMetaAlignAfter field.
    kMetaChildAligns = 1 << 15,
    kMetaHierarchyLink = 1 << 16,
    kMetaBitMask = 1 << 22,
};

// The options of one transfer object (its instruction flags), fixed when it is created.
enum TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    // Object references travel as (file index, path ID) pairs of a serialized file rather than
    // as bare instance IDs.
    kTransferFileForm = 1 << 0,
    // The stored numbers are big-endian and need swapping.
    kTransferSwapEndianess = 1 << 9,
    // Object cloning: the object model's structural links are not transferred.
    kTransferCloning = 1 << 14,
    // The object is being created on the loading thread.
    kTransferLoadingThread = 1 << 23,
    // The file read is the built-in resources: its objects are hidden and it is not checked
    // against the engine version.
    kTransferBuiltinResources = 1 << 24,
};
