#pragma once

#include <string>

class ToolProcess;

// The "host:port" the network services program says the service listens on, read from its next
// line; empty, with a test failure, when the line says anything else.
std::string ServiceListeningAt(ToolProcess& services, const std::string& service);
