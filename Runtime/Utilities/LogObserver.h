#pragma once

#include <string>

// Installs, or with null removes, the one observer of every logged message's text, for headless
// runs that wait for a line. It runs on the thread that logs.
typedef void (*LogObserver)(const std::string& message);
void RegisterLogObserver(LogObserver observer);
