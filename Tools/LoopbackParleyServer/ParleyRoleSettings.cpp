/*
 * Answers two operations that need nothing of a role's own state. Authenticate and Echo first
 * compare the operation code: on a mismatch they return false with nothing sent, on a match they
 * send one response and return true, so a caller can try them in turn. Answer sends a bare return
 * code with an optional message.
 */
#include "Tools/LoopbackParleyServer/ParleyRoleSettings.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"

namespace ParleyCommonOperations
{
bool Authenticate(const ParleyRoleSettings& settings, ParleyConnection& connection,
                  const ParleyOperationRequest& request, const ParleyRequestContext& context,
                  bool* succeeded)
{
    *succeeded = false;
    if (request.code != ParleyOperation::Authenticate)
        return false;
    // Without an application id the request is accepted: refusal needs an id that is in the
    // refused set.
    const std::string* application = request.parameters.FindString(ParleyParameter::ApplicationId);
    if (application != nullptr && settings.refusedApplications.count(*application) != 0)
    {
        Answer(connection, request.code, ParleyReturnCode::ApplicationRefused, context,
               "application refused");
        // True although refused, because the request has had its answer; `succeeded` stays false
        // to stop the follow-up.
        return true;
    }
    ParleyOperationResponse response;
    response.code = request.code;
    // With no queue the parameter is left out, not sent as 0.
    if (settings.queuePosition > 0)
        response.parameters.Set(ParleyParameter::Position,
                                ParleyValue::Integer(settings.queuePosition));
    connection.SendResponse(response, context);
    *succeeded = true;
    return true;
}

bool Echo(ParleyConnection& connection, const ParleyOperationRequest& request,
          const ParleyRequestContext& context)
{
    if (request.code != ParleyOperation::Echo)
        return false;
    ParleyOperationResponse response;
    response.code = request.code;
    response.parameters = request.parameters;
    connection.SendResponse(response, context);
    return true;
}

void Answer(ParleyConnection& connection, uint8_t code, int16_t returnCode,
            const ParleyRequestContext& context, const char* debugMessage)
{
    ParleyOperationResponse response;
    response.code = code;
    response.returnCode = returnCode;
    if (debugMessage != nullptr)
        response.debugMessage = debugMessage;
    connection.SendResponse(response, context);
}
} // namespace ParleyCommonOperations
