#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

// The queue is empty until the web layer lands.
void WebScripting::ProcessSendMessages() {}
