#pragma once

// Seam of the messages a hosting web page sends to scripts. Nothing hosts the player here, so the
// queue stays empty until the web layer lands and fills it.
class WebScripting
{
public:
    // Delivers every queued message to the object its transform path names, then empties the
    // queue.
    static void ProcessSendMessages();
};
