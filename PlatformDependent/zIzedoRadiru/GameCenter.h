#pragma once

// Seam of the social platform's callbacks to scripts. They land with Game Center; until then no
// callback is ever queued.
namespace iphone
{
// Under the callback queue's lock: calls the oldest queued callback's script method, if any; at
// most one per frame.
void ExecuteGameCenterCallbacks();
} // namespace iphone
