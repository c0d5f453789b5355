#include "Runtime/Camera/Culler.h"

// Left empty until the culling lands.
void Culler::FlushAll() {}
