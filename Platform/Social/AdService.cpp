/*
 * Holds the one ad service pointer that the application shares, and fits a banner's frame to the
 * size the service gives for its identifier.
 */
#include "Platform/Social/AdService.h"

namespace social
{
namespace
{
AdService* gAdService = nullptr;
} // namespace

AdBannerView::AdBannerView(const AdService& service, const shell::Rect& frame,
                           const std::string& currentSizeIdentifier)
    : shell::View(frame)
    , m_Service(service)
{
    SetCurrentContentSizeIdentifier(currentSizeIdentifier);
}

void AdBannerView::SetCurrentContentSizeIdentifier(const std::string& identifier)
{
    m_CurrentSizeIdentifier = identifier;
    const AdSize size = m_Service.GetSizeFromContentSizeIdentifier(identifier);
    // An unknown identifier is still stored, but the frame keeps its old size.
    if (size.width <= 0.0f || size.height <= 0.0f)
        return;
    shell::Rect frame = GetFrame();
    frame.width = size.width;
    frame.height = size.height;
    SetFrame(frame);
}

AdService* GetAdService()
{
    return gAdService;
}

void SetAdService(AdService* service)
{
    // Only the pointer is kept; nothing here deletes the service.
    gAdService = service;
}
} // namespace social
