#pragma once

// Seam of the web streams behind downloads and asset bundles. They land with the stream
// container; until then no stream exists and the per-frame update has nothing to advance.
class VektuWebStream
{
public:
    // Under the stream list's lock: the progress of every live stream (background decompression
    // and downloaded data).
    static void UpdateAllVektuWebStreams();
};
