/*
 * Holds the current service in an atomic pointer, shareable between threads; nothing here deletes
 * the service.
 */
#include "Platform/Social/SocialService.h"

#include <atomic>

namespace social
{
namespace
{
std::atomic<SocialService*> gService{nullptr};
} // namespace

SocialService* GetSocialService()
{
    return gService.load();
}

void SetSocialService(SocialService* service)
{
    gService.store(service);
}
} // namespace social
