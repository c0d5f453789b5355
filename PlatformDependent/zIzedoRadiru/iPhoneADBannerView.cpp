/*
 * Wraps the ad service's banner view and ties it to the player. The constructor creates the view
 * hidden and attaches a delegate and a rotation observer; after that the service's callbacks place
 * the banner, record errors and pause the player. Changes to automatic size or position are stored
 * and then announced with the rotation notification, which leaves the layout to its observers. The
 * delegate exists whenever the view does, so a test of the view covers both.
 */
#include "PlatformDependent/zIzedoRadiru/iPhoneADBannerView.h"

#include "Platform/Shell/Orientation.h"
#include "PlatformDependent/zIzedoRadiru/ADSizeIdentifiers.h"
#include "PlatformDependent/zIzedoRadiru/AdShell.h"

#include <set>

// --- delegate ------------------------------------------------------------------------------------

void iPhoneADBannerViewDelegate::BannerViewDidLoadAd(social::AdBannerView& banner)
{
    ResetError();
    // Later ads arrive in a banner that is already placed. Without a GL view the banner stays
    // unattached, and the next load tries again.
    if (banner.GetSuperview() != nullptr)
        return;
    if (shell::GLView* view = AdShellGLView())
        banner.AddToView(*view);
}

void iPhoneADBannerViewDelegate::BannerViewDidFailToReceiveAd(social::AdBannerView&,
                                                              const social::AdError& error)
{
    // Replaces an earlier error; it stays until the next ad loads.
    m_Error = std::make_unique<iPhoneADError>(MakeADError(error));
}

bool iPhoneADBannerViewDelegate::BannerViewActionShouldBegin(social::AdBannerView&,
                                                             bool willLeaveApplication)
{
    // An action that leaves the application is not paused for here. For one that stays inside, the
    // flag tells the banner's destructor that a resume is still owed.
    if (!willLeaveApplication)
    {
        AdShellPause(true);
        m_PausedForAction = true;
    }
    return true;
}

void iPhoneADBannerViewDelegate::BannerViewActionDidFinish(social::AdBannerView&)
{
    AdShellPause(false);
    m_PausedForAction = false;
}

// --- banner --------------------------------------------------------------------------------------

iPhoneADBannerView::iPhoneADBannerView()
{
    social::AdService* service = social::GetAdService();
    // The service can exist without offering banners, so both are tested; m_BannerView then stays
    // null and turns the other methods into no-ops.
    if (service == nullptr || !service->HasClass("ADBannerView"))
        return;
    m_BannerView = service->CreateBannerView(shell::Rect{});
    if (m_BannerView == nullptr)
        return;
    // Hidden until Show, even if an ad loads earlier.
    m_BannerView->SetHidden(true);
    m_Delegate = std::make_unique<iPhoneADBannerViewDelegate>();
    // The view gets a plain pointer while this object keeps ownership, so the destructor has to
    // detach it before the delegate goes.
    m_BannerView->SetDelegate(m_Delegate.get());
    m_RotationObserver = std::make_unique<ADBannerViewObserver>(*this);
}

// A banner destroyed during its action would otherwise leave the player paused for good.
iPhoneADBannerView::~iPhoneADBannerView()
{
    if (m_BannerView == nullptr)
        return;
    // Read now, because the delegate that holds the answer is destroyed before the player is
    // resumed.
    const bool resume = m_Delegate->IsPausedForAction();
    // Detached first, so that the view cannot call a deleted delegate while it is being taken
    // down.
    m_BannerView->SetDelegate(nullptr);
    m_Delegate.reset();
    // The observer was given a reference to this object and goes while the view still exists.
    m_RotationObserver.reset();
    m_BannerView->RemoveFromSuperview();
    m_BannerView.reset();
    if (resume)
        AdShellPause(false);
}

void iPhoneADBannerView::Show()
{
    if (m_BannerView != nullptr)
        m_BannerView->SetHidden(false);
}

void iPhoneADBannerView::Hide()
{
    if (m_BannerView != nullptr)
        m_BannerView->SetHidden(true);
}

bool iPhoneADBannerView::IsLoaded() const
{
    return m_BannerView != nullptr && m_BannerView->IsBannerLoaded();
}

bool iPhoneADBannerView::IsVisible() const
{
    return m_BannerView != nullptr && !m_BannerView->IsHidden();
}

bool iPhoneADBannerView::IsActionInProgress() const
{
    return m_BannerView != nullptr && m_BannerView->IsBannerViewActionInProgress();
}

void iPhoneADBannerView::CancelAction()
{
    if (m_BannerView != nullptr)
        m_BannerView->CancelBannerViewAction();
}

// The error belongs to the delegate: the pointer is good only until the next load or failure, or
// until the banner is destroyed.
const iPhoneADError* iPhoneADBannerView::GetError() const
{
    return m_Delegate != nullptr ? m_Delegate->GetError() : nullptr;
}

void iPhoneADBannerView::SetAutoSize(bool autoSize)
{
    if (m_BannerView == nullptr)
        return;
    // Stored before the post, so that a layout it sets off finds the new value.
    m_AutoSize = autoSize;
    PostLayout();
}

void iPhoneADBannerView::SetAutoPosition(int mode)
{
    if (m_BannerView == nullptr)
        return;
    m_AutoPosition = mode;
    PostLayout();
}

// Every banner's observer hears it, as after a rotation.
void iPhoneADBannerView::PostLayout()
{
    platform::NotificationCenter::GetDefault().Post(shell::kViewDidRotateNotification, nullptr);
}

void iPhoneADBannerView::SetPosition(const Vector2f& position)
{
    if (m_BannerView == nullptr)
        return;
    // Works on a copy of the frame and changes only its origin, which keeps the size.
    shell::Rect frame = m_BannerView->GetFrame();
    frame.x = position.x;
    frame.y = position.y;
    m_BannerView->SetFrame(frame);
}

Vector2f iPhoneADBannerView::GetPosition() const
{
    if (m_BannerView == nullptr)
        return Vector2f(0.0f, 0.0f);
    const shell::Rect& frame = m_BannerView->GetFrame();
    return Vector2f(frame.x, frame.y);
}

void iPhoneADBannerView::SetCurrentSizeIdentifier(int code)
{
    if (m_BannerView == nullptr)
        return;
    // An unknown code has no identifier, and the view is then given an empty one.
    const std::string* identifier = IntegerToSizeIdentifier(code);
    m_BannerView->SetCurrentContentSizeIdentifier(identifier != nullptr ? *identifier
                                                                        : std::string());
}

int iPhoneADBannerView::GetCurrentSizeIdentifier() const
{
    if (m_BannerView == nullptr)
        return kADSizeUnknown;
    return SizeIdentifierToInteger(m_BannerView->GetCurrentContentSizeIdentifier());
}

void iPhoneADBannerView::SetRequiredSizeIdentifiers(const std::vector<unsigned>& codes)
{
    if (m_BannerView == nullptr)
        return;
    // A set, so a code given twice counts once. The view's previous set is replaced as a whole; if
    // no code is known, it becomes empty.
    std::set<std::string> identifiers;
    for (unsigned code : codes)
        if (const std::string* identifier = IntegerToSizeIdentifier(static_cast<int>(code)))
            identifiers.insert(*identifier);
    m_BannerView->SetRequiredContentSizeIdentifiers(std::move(identifiers));
}

std::vector<unsigned> iPhoneADBannerView::GetRequiredSizeIdentifiers() const
{
    std::vector<unsigned> codes;
    if (m_BannerView == nullptr)
        return codes;
    // Identifiers without a code are left out, so the result can be shorter than the view's set.
    // Its order follows that set, not the order in which the codes were given.
    for (const std::string& identifier : m_BannerView->GetRequiredContentSizeIdentifiers())
        if (const int code = SizeIdentifierToInteger(identifier); code != kADSizeUnknown)
            codes.push_back(static_cast<unsigned>(code));
    return codes;
}

// Needs no banner object, so it tests for the service and its banner class itself.
Vector2f iPhoneADBannerView::GetSizeFromSizeIdentifier(int code)
{
    const social::AdService* service = social::GetAdService();
    const std::string* identifier = IntegerToSizeIdentifier(code);
    if (service == nullptr || !service->HasClass("ADBannerView") || identifier == nullptr)
        return Vector2f(0.0f, 0.0f);
    const social::AdSize size = service->GetSizeFromContentSizeIdentifier(*identifier);
    return Vector2f(size.width, size.height);
}
