#pragma once

#include "Platform/AudioKit/Output.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
// The test hooks' driver list, in place of every output's own while it is set.
bool FakeDriversActive();
int FakeDriverCount();
bool FakeDriver(int id, DriverDescription* driver);
// Changes with every new list.
uint32_t FakeDriverListVersion();
} // namespace detail
} // namespace audiokit
