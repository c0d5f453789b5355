#pragma once

// The result word of every fallible operation of the navigation library: a failure, success or
// in-progress bit, and detail bits saying why. A caller tests failure by the failure bit, success
// by the success bit.
typedef unsigned int NavStatus;

static const NavStatus kStatusFailure = 1u << 31;
static const NavStatus kStatusSuccess = 1u << 30;
static const NavStatus kStatusInProgress = 1u << 29;
static const NavStatus kStatusDetailMask = 0x0ffffff;

static const NavStatus kStatusWrongMagic = 1 << 0;
static const NavStatus kStatusWrongVersion = 1 << 1;
static const NavStatus kStatusOutOfMemory = 1 << 2;
static const NavStatus kStatusInvalidParam = 1 << 3;
static const NavStatus kStatusBufferTooSmall = 1 << 4;
static const NavStatus kStatusOutOfNodes = 1 << 5;
static const NavStatus kStatusPartialResult = 1 << 6;
// Stands only with the failure bit: an off-mesh connection carries no instance ID.
static const NavStatus kStatusNotSet = 1 << 7;

inline bool wmStatusSucceed(NavStatus status)
{
    return (status & kStatusSuccess) != 0;
}

inline bool wmStatusFailed(NavStatus status)
{
    return (status & kStatusFailure) != 0;
}

inline bool wmStatusInProgress(NavStatus status)
{
    return (status & kStatusInProgress) != 0;
}

inline bool wmStatusDetail(NavStatus status, NavStatus detail)
{
    return (status & detail) != 0;
}
