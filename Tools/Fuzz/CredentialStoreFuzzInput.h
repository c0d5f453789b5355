#pragma once

#include "Platform/System/CredentialStore.h"

// The install key the credential store fuzzer and its seeds share, so that mutated files still
// carry records that open.
inline platform::CredentialKey FuzzCredentialKey()
{
    platform::CredentialKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i * 7 + 3);
    return key;
}
