/*
 * Registers the test texture class during static initialisation and makes instances by hand in the
 * order produce, reset, size, awake, so that the size is in place before AwakeFromLoad runs.
 */
#include "Tests/Runtime/Graphics/TextureTestSupport.h"

IMPLEMENT_CLASS(TestTexture)

namespace
{
const int kRegisteredTestTexture = RegisterClass_TestTexture();
} // namespace

TestTexture::TestTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

TestTexture& TestTexture::Make(int width, int height)
{
    TestTexture* texture = static_cast<TestTexture*>(
        Object::Produce(ClassID(TestTexture), 0, kMemBaseObject, kCreateOnMainThread));
    texture->Reset();
    texture->width = width;
    texture->height = height;
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return *texture;
}
