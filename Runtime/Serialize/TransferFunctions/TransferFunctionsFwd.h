#pragma once

// The four transfer kinds that drive every class's Transfer template: read stored fields, write
// them, visit and rewrite object references, and describe them as a type tree. Only the
// non-swapping binary kinds exist.
template <bool kSwap>
class StreamedBinaryRead;
template <bool kSwap>
class StreamedBinaryWrite;
class RemapPPtrTransfer;
class ProxyTransfer;
