/*
 * Holds the one current push service pointer; nothing here deletes the service.
 */
#include "Platform/Social/PushService.h"

namespace social
{
namespace
{
PushService* gPushService = nullptr;
}

PushService* GetPushService()
{
    return gPushService;
}

void SetPushService(PushService* service)
{
    gPushService = service;
}
} // namespace social
