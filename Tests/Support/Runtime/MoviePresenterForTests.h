#pragma once

#include "Platform/Devices/MoviePresenter.h"

#include <memory>
#include <string>
#include <vector>

// What the test presenter was given for one movie.
struct PlayedMovie
{
    std::string location;
    bool url = false;
    float color[4] = {};
    std::vector<int> controlModes;
    std::vector<int> controlStyles;
    int scalingMode = -1;
    bool played = false;
    bool presented = false;
    bool stopped = false;
    double createdAt = 0.0;
};

class MoviePresenterForTests;

// Preloads on the main run loop (the legacy kind), then plays for the presenter's duration and
// finishes, as a movie of that length does.
class MoviePlayerForTests : public platform::MoviePlayerController
{
public:
    MoviePlayerForTests(MoviePresenterForTests& presenter, PlayedMovie& record);
    ~MoviePlayerForTests() override { *m_Alive = false; }

    void SetBackgroundColor(float r, float g, float b, float a) override;
    void SetControlMode(int mode) override { m_Record.controlModes.push_back(mode); }
    void SetControlStyle(int style) override { m_Record.controlStyles.push_back(style); }
    void SetScalingMode(int mode) override { m_Record.scalingMode = mode; }
    void Play() override;
    void Present() override;
    void Pause() override {}
    void Stop() override;
    // As the player's Done control of the view-controller kind leaves full screen.
    void ExitFullscreen();

private:
    void FinishAfterDuration();

    MoviePresenterForTests& m_Presenter;
    PlayedMovie& m_Record;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// A presenter that records every movie it is given and plays each for a set time on the main
// run loop; its kind, a failure to make players and a preload error are the test's to choose.
class MoviePresenterForTests : public platform::MoviePresenter
{
public:
    bool OffersViewControllerKind() const override { return viewControllerKind; }
    std::unique_ptr<platform::MoviePlayerController> CreatePlayer(const std::string& location,
                                                                  bool url) override;

    bool viewControllerKind = false;
    bool failCreation = false;
    const char* preloadError = nullptr;
    double duration = 2.0;
    std::vector<std::unique_ptr<PlayedMovie>> movies;
    MoviePlayerForTests* current = nullptr;
};
