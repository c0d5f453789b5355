#include "Runtime/Input/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kAllModes = UserAuthorizationManager::kWebCam | UserAuthorizationManager::kMicrophone;

// A request's operation: done once the user replied, or at once when nothing needs asking.
class UserAuthorizationOperation : public AsyncOperation
{
public:
    explicit UserAuthorizationOperation(bool done)
        : m_Done(done)
    {
    }
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0F : 0.0F; }
    void Complete() { m_Done = true; }

private:
    bool m_Done;
};
} // namespace

UserAuthorizationManager::UserAuthorizationManager()
    : m_AuthorizationOperation(nullptr)
{
    Reset();
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizationMode = kAllModes;
    m_AuthorizationRequest = 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_AuthorizationOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return VEKTU_NEW(UserAuthorizationOperation, kMemDefault)(true);
    }
    if (HasUserAuthorization(mode))
        return VEKTU_NEW(UserAuthorizationOperation, kMemDefault)(true);
    m_AuthorizationRequest = mode;
    m_AuthorizationOperation = VEKTU_NEW(UserAuthorizationOperation, kMemDefault)(false);
    m_AuthorizationOperation->Retain();
    return m_AuthorizationOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool)
{
    if (reply)
        m_AuthorizationMode |= m_AuthorizationRequest;
    m_AuthorizationRequest = 0;
    if (Vektu::GameObject* dialog = m_AuthorizationDialog)
        DestroyObjectHighLevel(dialog);
    m_AuthorizationDialog = PPtr<Vektu::GameObject>();
    AsyncOperation* operation = m_AuthorizationOperation;
    if (operation == nullptr)
        return;
    m_AuthorizationOperation = nullptr;
    static_cast<UserAuthorizationOperation*>(operation)->Complete();
    operation->InvokeCoroutine();
    operation->Release();
}

Vektu::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    if (m_AuthorizationRequest == 0)
        return nullptr;
    Vektu::GameObject* dialog = m_AuthorizationDialog;
    if (dialog == nullptr)
    {
        dialog = &CreateGameObjectWithHideFlags("UserAuthorizationDialog", true,
                                                Object::kHideInHierarchy, "Transform",
                                                "UserAuthorizationDialog", nullptr);
        m_AuthorizationDialog = PPtr<Vektu::GameObject>(dialog);
    }
    return dialog->QueryComponentImplementation(ClassID(MonoBehaviour));
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
