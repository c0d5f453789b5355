#pragma once

#include "PlatformDependent/zIzedoRadiru/iPhoneADError.h"
#include "Runtime/Math/Vector2f.h"

#include <vector>

// An ad banner over the game view. The ad service is not built yet: the record answers as on a
// system without ad classes (nothing loaded or visible, no error, sizes and positions of 0).
class iPhoneADBannerView
{
public:
    void Show() {}
    void Hide() {}
    bool IsLoaded() const { return false; }
    bool IsVisible() const { return false; }
    bool IsActionInProgress() const { return false; }
    void CancelAction() {}
    // Null without an error.
    const iPhoneADError* GetError() const { return nullptr; }
    void SetAutoSize(bool) {}
    bool IsAutoSize() const { return false; }
    void SetAutoPosition(int) {}
    int GetAutoPosition() const { return 0; }
    void SetPosition(const Vector2f&) {}
    Vector2f GetPosition() const { return Vector2f(0.0f, 0.0f); }
    void SetCurrentSizeIdentifier(int) {}
    int GetCurrentSizeIdentifier() const { return 0; }
    void SetRequiredSizeIdentifiers(const std::vector<unsigned>&) {}
    std::vector<unsigned> GetRequiredSizeIdentifiers() const { return {}; }
    static Vector2f GetSizeFromSizeIdentifier(int) { return Vector2f(0.0f, 0.0f); }
};
