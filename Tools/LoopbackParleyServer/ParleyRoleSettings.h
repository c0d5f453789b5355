#pragma once

#include "Tools/LoopbackParleyServer/ParleyConnection.h"

#include <cstdint>
#include <set>
#include <string>

// What both roles share: the settings tests change and the server's counters. Guarded by the
// server's lock like everything the roles hold.
struct ParleyRoleSettings
{
    std::set<std::string> refusedApplications;
    // Above 0: authentication answers with this queue position.
    int queuePosition = 0;
    // Where the master sends clients for their rooms: "address:port".
    std::string gameAddress;
    int roomsCreated = 0;
    int64_t eventsRaised = 0;
};

// The operations both roles answer alike. Each returns whether the request was one of them.
namespace ParleyCommonOperations
{
// Authenticate: 0 (with the queue position when one is set), or a refusal of the application.
// `succeeded` tells the caller whether to follow up.
bool Authenticate(const ParleyRoleSettings& settings, ParleyConnection& connection,
                  const ParleyOperationRequest& request, const ParleyRequestContext& context,
                  bool* succeeded);
// Operation 1: answers 0 with the request's own parameters.
bool Echo(ParleyConnection& connection, const ParleyOperationRequest& request,
          const ParleyRequestContext& context);
void Answer(ParleyConnection& connection, uint8_t code, int16_t returnCode,
            const ParleyRequestContext& context, const char* debugMessage = nullptr);
} // namespace ParleyCommonOperations
