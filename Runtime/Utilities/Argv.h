#pragma once

// Whether a person operates the program rather than an automated run. The player parses no
// command line, so nothing can say otherwise.
bool IsHumanControllingUs();
