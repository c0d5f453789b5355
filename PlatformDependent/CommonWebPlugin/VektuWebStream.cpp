#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"

// No stream exists before the stream container lands.
void VektuWebStream::UpdateAllVektuWebStreams() {}
