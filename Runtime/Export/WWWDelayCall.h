#pragma once

#include "Runtime/Export/WWW.h"

// One pending completion callback of a download (WWW::CallWhenDone): a delayed call that asks
// every frame whether the download is done and then runs the callback once. It holds a reference
// on the download until its clean-up, which also runs the user's clean-up.
struct WWWDelayCall
{
    WWWDelayCall(WWW* download, WWW::CallWhenDoneCallback* callback, Object* object, void* userData,
                 WWW::CleanupCallback* cleanup);

    // The delayed call's function, clean-up and match (this very record).
    static void Callback(Object* object, void* userData);
    static void Cleanup(void* userData);
    static bool MatchForCancel(void* entryUserData, void* matchUserData);

    WWW* www;
    WWW::CallWhenDoneCallback* callback;
    Object* object;
    void* userData;
    WWW::CleanupCallback* cleanup;
};
