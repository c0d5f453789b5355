/*
 * Stands in for movie playback: the presenter keeps a record per movie and hands out a player that
 * writes each request into it, while the main run loop delivers the preload and timed finish
 * callbacks. Queued callbacks share a flag that the player's destructor clears, so one that runs
 * late does nothing. Players hold references to the presenter and the record, so both must outlive
 * them.
 */
#include "Tests/Support/Runtime/MoviePresenterForTests.h"

#include "Platform/Shell/RunLoop.h"

MoviePlayerForTests::MoviePlayerForTests(MoviePresenterForTests& presenter, PlayedMovie& record)
    : m_Presenter(presenter)
    , m_Record(record)
{
    if (presenter.viewControllerKind)
        return;
    // The error is read now, but the delegate only when the loop runs this, so the owner can set
    // it after construction.
    shell::RunLoop::GetMain()->PerformOnLoopThread(
        [this, alive = m_Alive, error = presenter.preloadError]
        {
            // The flag comes first: m_Delegate lies inside the player and cannot be read once that
            // is gone.
            if (!*alive || m_Delegate == nullptr)
                return;
            const std::string text = error != nullptr ? error : "";
            m_Delegate->MoviePreloadDidFinish(error != nullptr ? &text : nullptr);
        },
        false);
}

void MoviePlayerForTests::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Record.color[0] = r;
    m_Record.color[1] = g;
    m_Record.color[2] = b;
    m_Record.color[3] = a;
}

void MoviePlayerForTests::Play()
{
    m_Record.played = true;
    FinishAfterDuration();
}

void MoviePlayerForTests::Present()
{
    m_Record.presented = true;
    FinishAfterDuration();
}

void MoviePlayerForTests::Stop()
{
    m_Record.stopped = true;
    // Reported within this call, unlike the timed finish, which comes from the run loop.
    if (m_Delegate != nullptr)
        m_Delegate->MoviePlaybackDidFinish();
}

void MoviePlayerForTests::ExitFullscreen()
{
    if (m_Delegate != nullptr)
        m_Delegate->MovieDidExitFullscreen();
}

void MoviePlayerForTests::FinishAfterDuration()
{
    shell::RunLoop::GetMain()->PerformAfterDelay(m_Presenter.duration,
                                                 [this, alive = m_Alive]
                                                 {
                                                     if (*alive && m_Delegate != nullptr)
                                                         m_Delegate->MoviePlaybackDidFinish();
                                                 });
}

std::unique_ptr<platform::MoviePlayerController>
MoviePresenterForTests::CreatePlayer(const std::string& location, bool url)
{
    // A refused movie leaves no record and does not change current.
    if (failCreation)
        return nullptr;
    // Held by pointer, so the player's reference to its record survives growth of the vector.
    movies.push_back(std::make_unique<PlayedMovie>());
    movies.back()->location = location;
    movies.back()->url = url;
    movies.back()->createdAt = shell::RunLoop::GetMain()->GetClock().Now();
    auto player = std::make_unique<MoviePlayerForTests>(*this, *movies.back());
    // Only observes: the caller owns the player, so current is usable just as long as the caller
    // keeps it.
    current = player.get();
    return player;
}
