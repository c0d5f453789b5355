/*
 * Keeps fingers that closed a social view from reaching the game, by remembering their identifiers
 * until they lift.
 */
#include "Classes/ShownViewCover.h"

#include "Platform/Social/SocialService.h"

shell::TouchSet ShownViewCover::TakeBegan(const shell::TouchSet& touches)
{
    social::SocialService* service = social::GetSocialService();
    if (service == nullptr || !service->CloseShownView())
        return Uncovered(touches);
    // Holding the whole event lets Uncovered drop these fingers' later moves too.
    for (const shell::Touch* touch : touches)
        m_Held.insert(touch->identifier);
    return {};
}

shell::TouchSet ShownViewCover::Uncovered(const shell::TouchSet& touches) const
{
    if (m_Held.empty())
        return touches;
    shell::TouchSet uncovered;
    for (const shell::Touch* touch : touches)
        if (m_Held.count(touch->identifier) == 0)
            uncovered.push_back(touch);
    return uncovered;
}

void ShownViewCover::Lifted(const shell::TouchSet& touches)
{
    // Filter ended touches through Uncovered first; once erased, a held finger counts as
    // uncovered.
    for (const shell::Touch* touch : touches)
        m_Held.erase(touch->identifier);
}
