#pragma once

#include "Platform/Social/AdService.h"

#include <memory>
#include <string>
#include <vector>

// An ad service whose loads, failures, actions and unloads happen only when a test says so.
// It offers both ad classes unless made without, and the size constants of one of the two
// families the engine looks for, or none. Every ad it makes stays listed (null once destroyed).
class ScriptedAdService : public social::AdService
{
public:
    enum Constants
    {
        kOrientationConstants, // "...Portrait" and "...Landscape"
        kPixelConstants,       // "...320x50" and "...480x32"
        kNoConstants,
    };

    class Banner : public social::AdBannerView
    {
    public:
        Banner(ScriptedAdService& service, const shell::Rect& frame);
        ~Banner() override;

        bool IsBannerLoaded() const override { return m_Loaded; }
        bool IsBannerViewActionInProgress() const override { return m_ActionInProgress; }
        void CancelBannerViewAction() override;

        void Load();
        void Fail(const social::AdError& error);
        // The delegate's answer; the action runs when it is yes.
        bool BeginAction(bool willLeaveApplication);
        void FinishAction();

    private:
        ScriptedAdService& m_Service;
        bool m_Loaded = false;
        bool m_ActionInProgress = false;
    };

    class Interstitial : public social::AdInterstitial
    {
    public:
        explicit Interstitial(ScriptedAdService& service);
        ~Interstitial() override;

        bool IsLoaded() const override { return m_Loaded; }
        bool IsActionInProgress() const override { return m_ActionInProgress; }
        void CancelAction() override { m_ActionInProgress = false; }
        bool PresentInView(shell::GLView* view) override;

        void Load();
        void Unload();
        void Fail(const social::AdError& error);
        bool BeginAction(bool willLeaveApplication);
        int GetPresentationCount() const { return m_Presentations; }
        shell::GLView* GetPresentedView() const { return m_PresentedView; }

    private:
        ScriptedAdService& m_Service;
        bool m_Loaded = false;
        bool m_ActionInProgress = false;
        int m_Presentations = 0;
        shell::GLView* m_PresentedView = nullptr;
    };

    explicit ScriptedAdService(bool hasClasses = true, Constants constants = kOrientationConstants);
    ~ScriptedAdService() override;

    bool HasClass(const std::string& className) const override;
    const std::string* FindSizeIdentifierConstant(const std::string& name) const override;
    social::AdSize GetSizeFromContentSizeIdentifier(const std::string& identifier) const override;
    std::unique_ptr<social::AdBannerView> CreateBannerView(const shell::Rect& frame) override;
    std::unique_ptr<social::AdInterstitial> CreateInterstitialAd() override;

    // The last one made, null before any or once it is destroyed.
    Banner* LastBanner() const;
    Interstitial* LastInterstitial() const;
    int GetBannerCount() const { return static_cast<int>(m_Banners.size()); }
    // In the order made; null once destroyed.
    Banner* BannerAt(int index) const { return m_Banners[static_cast<size_t>(index)]; }

    static const std::string kPortraitIdentifier;
    static const std::string kLandscapeIdentifier;

private:
    bool m_HasClasses;
    Constants m_Constants;
    std::vector<Banner*> m_Banners;
    std::vector<Interstitial*> m_Interstitials;
};

// Installs the service as the application's for its lifetime, restoring the one before.
class ScopedAdService
{
public:
    explicit ScopedAdService(social::AdService* service);
    ~ScopedAdService();
    ScopedAdService(const ScopedAdService&) = delete;
    ScopedAdService& operator=(const ScopedAdService&) = delete;

private:
    social::AdService* m_Previous;
};
