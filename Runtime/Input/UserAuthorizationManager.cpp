/*
 * Keeps the granted permission bits and runs at most one request for more. A request stores the
 * wanted bits and hands out an operation that polls them; GetAuthorizationDialog supplies the user
 * interface meanwhile, and the reply clears the bits, which is what turns the operation done. The
 * manager and the caller each hold a reference to the operation, so it can outlive the request and
 * must be detached from the manager first.
 */
#include "Runtime/Input/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kAllModes = UserAuthorizationManager::kWebCam | UserAuthorizationManager::kMicrophone;
// The dialog's game object and its script class share the name.
const char kDialogName[] = "UserAuthorizationDialog";

// A request refused or answered at once.
class UserAuthorizationManagerErrorOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0F; }
};
} // namespace

// A pending request: done once its manager has nothing requested, or has given it up (after
// which a later request of the manager is not this one's).
class UserAuthorizationManagerOperation : public AsyncOperation
{
public:
    explicit UserAuthorizationManagerOperation(const UserAuthorizationManager& manager)
        : m_Manager(&manager)
    {
    }
    // Polls the manager instead of keeping a flag, so clearing the request there is enough to
    // finish the operation.
    bool IsDone() override
    {
        return m_Manager == nullptr || m_Manager->GetAuthorizationRequestMode() == 0;
    }
    float GetProgress() override { return 0.0F; }
    void Detach() { m_Manager = nullptr; }

private:
    const UserAuthorizationManager* m_Manager;
};

// The operation pointer must be null before Reset runs, because Reset releases whatever it points
// to. Reset sets the remaining integers.
UserAuthorizationManager::UserAuthorizationManager()
    : m_AuthorizationOperation(nullptr)
{
    Reset();
}

// Detaches an operation that a caller may still hold, so that it does not read a destroyed
// manager.
UserAuthorizationManager::~UserAuthorizationManager()
{
    ReleasePendingOperation();
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizationMode = kAllModes;
    ReleasePendingOperation();
    m_AuthorizationRequest = 0;
}

void UserAuthorizationManager::ReleasePendingOperation()
{
    UserAuthorizationManagerOperation* operation = m_AuthorizationOperation;
    if (operation == nullptr)
        return;
    m_AuthorizationOperation = nullptr;
    // Detach comes before Release, which may drop the last reference and destroy the operation.
    operation->Detach();
    operation->Release();
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_AuthorizationOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return VEKTU_NEW(UserAuthorizationManagerErrorOperation, kMemDefault)();
    }
    // Mode 0 asks for nothing and counts as granted, so a request that goes pending is always
    // nonzero; IsDone depends on that. With mask 3, mode 1 is answered here, as 3 & 1 == 1.
    if (HasUserAuthorization(mode))
        return VEKTU_NEW(UserAuthorizationManagerErrorOperation, kMemDefault)();
    m_AuthorizationRequest = mode;
    m_AuthorizationOperation = VEKTU_NEW(UserAuthorizationManagerOperation, kMemDefault)(*this);
    // This second reference belongs to the manager and is given back in ReleasePendingOperation.
    m_AuthorizationOperation->Retain();
    return m_AuthorizationOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool)
{
    // A refusal leaves earlier grants as they were, and with no request pending this adds no bits.
    if (reply)
        m_AuthorizationMode |= m_AuthorizationRequest;
    m_AuthorizationRequest = 0;
    if (Vektu::GameObject* dialog = m_AuthorizationDialog)
        DestroyObjectHighLevel(dialog);
    m_AuthorizationDialog = PPtr<Vektu::GameObject>();
    if (m_AuthorizationOperation == nullptr)
        return;
    // The request is already 0 here, so the operation reports done to whatever the coroutine call
    // resumes.
    m_AuthorizationOperation->InvokeCoroutine();
    ReleasePendingOperation();
}

Vektu::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    if (m_AuthorizationRequest == 0)
        return nullptr;
    Vektu::GameObject* dialog = m_AuthorizationDialog;
    // Later calls during the same request find the stored dialog and do not create another.
    if (dialog == nullptr)
    {
        dialog = &CreateGameObjectWithHideFlags(kDialogName, true, Object::kHidden, "Transform",
                                                kDialogName, nullptr);
        m_AuthorizationDialog = PPtr<Vektu::GameObject>(dialog);
    }
    return dialog->QueryComponentImplementation(ClassID(MonoBehaviour));
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
