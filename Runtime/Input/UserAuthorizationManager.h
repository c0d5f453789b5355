#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class AsyncOperation;
class UserAuthorizationManagerOperation;
namespace Vektu
{
class Component;
class GameObject;
} // namespace Vektu

// The user's permissions for the kinds of authorization a script can ask for (a bit set: 1 and
// 2). A request for kinds not yet granted stays pending, with its operation, until the player's
// dialog (or a script) replies; only one request is pending at a time. Both kinds are granted
// from the start on this device. The operations report progress 0 throughout. Main thread only.
class UserAuthorizationManager
{
public:
    enum Mode
    {
        kWebCam = 1,
        kMicrophone = 2,
    };

    UserAuthorizationManager();
    ~UserAuthorizationManager();
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    // Both kinds granted, nothing requested; the manager gives up a pending operation, which
    // then reports done.
    void Reset();
    // An operation with the caller's reference: done at once when every kind of the mode is
    // granted, or (with an error logged) when a request is pending already; otherwise pending
    // until the reply.
    AsyncOperation* RequestUserAuthorization(int mode);
    // Grants the requested kinds when reply is set; then forgets the request, removes the dialog
    // and completes the pending operation. The remember flag is not used.
    void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    // The dialog's script component while a request is pending, made on first use; null while
    // nothing is requested.
    Vektu::Component* GetAuthorizationDialog();

    bool HasUserAuthorization(int mode) const { return (m_AuthorizationMode & mode) == mode; }
    int GetAuthorizationRequestMode() const { return m_AuthorizationRequest; }

private:
    void ReleasePendingOperation();

    int m_AuthorizationMode;
    int m_AuthorizationRequest;
    UserAuthorizationManagerOperation* m_AuthorizationOperation;
    PPtr<Vektu::GameObject> m_AuthorizationDialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();
