#pragma once

#include <cstdint>
#include <cstring>

// One input of the raw PCM fuzzer: this header, then the PCM bytes. The declared length and
// offset are the creation record's (cut to the bytes that follow unless they overflow 32 bits,
// which the kit must refuse unread); the lock region, pitch and pan say how the sound is then
// locked and played.
struct AudioRawPcmRecord
{
    uint8_t flags;
    int8_t channels;
    uint8_t format;
    int8_t pan;
    uint32_t frequency;
    uint32_t length;
    uint32_t offset;
    uint16_t lockOffset;
    uint16_t lockLength;
    int16_t pitchPercent;
    uint16_t reserved;
};
static_assert(sizeof(AudioRawPcmRecord) == 24, "the record is read from the input as it stands");

enum AudioRawPcmFlags : uint8_t
{
    kAudioRawPcmStream = 1,
    kAudioRawPcm3D = 2,
    kAudioRawPcmLoop = 4,
};
