#include "Runtime/Filters/Pipeline.h"

IMPLEMENT_CLASS(Pipeline)
