/*
 * Copies the ad service's error into a record with its own strings.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneADError.h"

#include "Platform/Social/AdService.h"

iPhoneADError MakeADError(const social::AdError& error)
{
    return iPhoneADError{error.code, error.localizedDescription, error.localizedFailureReason};
}
