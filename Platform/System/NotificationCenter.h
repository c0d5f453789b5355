#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
// The default notification centre: observers register for a name, from any sender or from one,
// and a post calls every matching observer at once, in the order they registered. Main thread
// only. An observer may add or remove observers while it runs: one removed during a post is not
// called afterwards, one added during a post is called from the next post on.
class NotificationCenter
{
public:
    using Observer = std::function<void(const std::string& name, const void* sender)>;
    using ObserverId = uint64_t;

    static NotificationCenter& GetDefault();

    // A null sender observes the name from every sender.
    ObserverId AddObserver(const std::string& name, const void* sender, Observer observer);
    void RemoveObserver(ObserverId id);
    void Post(const std::string& name, const void* sender);

private:
    struct Registration
    {
        ObserverId id;
        std::string name;
        const void* sender;
        Observer observer;
    };

    bool IsRegistered(ObserverId id) const;

    std::vector<Registration> m_Registrations;
    ObserverId m_NextId = 1;
};
} // namespace platform
