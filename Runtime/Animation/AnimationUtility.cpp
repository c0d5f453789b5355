#include "Runtime/Animation/AnimationUtility.h"

void SampleAnimation(Vektu::GameObject&, Object&, float) {}
