#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Deterministic bytes for the files of test and benchmark containers: words from a small
// vocabulary mixed with numbers and noise, so that LZMA finds matches and literals as in stored
// data. The same size and seed always give the same bytes.
std::vector<uint8_t> SampleContent(size_t size, uint32_t seed);
