/*
 * Checks the pool that lends out temporary render textures: what it makes, when it reuses a
 * released texture, how it ages free ones and what cleanup destroys. Every test starts with a new
 * pool, so names count up from "TempBuffer 1", and a name tells whether a texture was newly made
 * or reused. A request takes a texture until it is released, and a released one becomes available
 * to later requests of the same description. Screen-sized requests also depend on the render
 * manager's current camera and window.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Graphics/RenderTextureTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <string>

namespace
{
// A fresh pool per test on the headless device, emptied afterwards.
class RenderBufferManagerTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        // Replacing the manager, not just emptying it, is what restarts the name numbering; the
        // expected names rely on this.
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        m_ColorSpace = GetActiveColorSpace();
    }

    void TearDown() override
    {
        // The render manager must let go of the camera before its object is destroyed, or it would
        // keep a pointer to a dead component.
        GetRenderManager().SetCurrentCamera(nullptr);
        if (m_CameraObject != nullptr)
            DestroyObjectHighLevel(m_CameraObject);
        Pool().Cleanup();
        SetActiveColorSpace(m_ColorSpace);
        RenderTextureTest::TearDown();
    }

    static RenderBufferManager& Pool() { return GetRenderBufferManager(); }

    static RenderTexture* Get(int width, int height, DepthBufferFormat depth = kDepthFormat24,
                              RenderTextureFormat format = kRTFormatARGB32, bool cubemap = false,
                              RenderTextureReadWrite readWrite = kRTReadWriteDefault)
    {
        return Pool().GetTempBuffer(width, height, depth, format, cubemap, false, readWrite);
    }

    // A camera over the whole window, current in the render manager.
    void MakeCurrentCamera(float windowWidth, float windowHeight)
    {
        // This size is what a side of -1 resolves to. The base fixture saved the previous
        // rectangle and puts it back.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, windowWidth, windowHeight));
        m_CameraObject = &CreateGameObject("Pool camera", "Camera", nullptr);
        GetRenderManager().SetCurrentCamera(&m_CameraObject->GetComponentT<Camera>());
    }

    // The pool measures age in collections, not in time, so calling this n times ages it by n.
    static void Collect(int times)
    {
        for (int i = 0; i < times; ++i)
            Pool().GarbageCollect();
    }

private:
    Vektu::GameObject* m_CameraObject = nullptr;
    ColorSpace m_ColorSpace = kUnsetColorSpace;
};
} // namespace

TEST_F(RenderBufferManagerTest, MadeTexturesAreHiddenNumberedAndDescribedAsAsked)
{
    RenderTexture* first = Get(64, 32, kDepthFormat16, kRTFormatRGB565);
    RenderTexture* second = Get(64, 32, kDepthFormat16, kRTFormatRGB565);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the first is still taken";
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");
    EXPECT_EQ(first->GetHideFlags(), 4);
    EXPECT_EQ(first->GetDataWidth(), 64);
    EXPECT_EQ(first->GetDataHeight(), 32);
    EXPECT_EQ(first->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(first->GetColorFormat(), kRTFormatRGB565);
    EXPECT_FALSE(first->IsCreated()) << "surfaces come with the first activation";
    EXPECT_TRUE(RenderTexture::SetActive(first));
    EXPECT_TRUE(first->IsCreated());
}

TEST_F(RenderBufferManagerTest, DefaultFormatsAreTheDevices)
{
    // The default formats are placeholders in the request; the texture made must carry the
    // device's concrete format.
    RenderTexture* plain = Get(16, 16, kDepthFormat24, kRTFormatDefault);
    RenderTexture* hdr = Get(16, 16, kDepthFormat24, kRTFormatDefaultHDR);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(plain->GetColorFormat(), device().GetDefaultRTFormat());
    EXPECT_EQ(hdr->GetColorFormat(), device().GetDefaultHDRRTFormat());
}

TEST_F(RenderBufferManagerTest, AReleasedTextureServesTheSameDescriptionOnly)
{
    // Without this capability the mip setting below would not take effect. The base fixture
    // restores the record.
    gGraphicsCaps.hasRenderTextureMipmaps = true;
    RenderTexture* released = Get(512, 512);
    ASSERT_NE(released, nullptr);
    released->SetMipMap(true);
    ASSERT_TRUE(released->HasMipMap());
    RenderTexture* narrow = Get(512, 256);
    RenderTexture* otherDepth = Get(512, 512, kDepthFormat16);
    // The plain 512 x 512 texture is released last but asked for first, so the pool has to match
    // by description and pass over two free entries that do not fit.
    Pool().ReleaseTempBuffer(narrow);
    Pool().ReleaseTempBuffer(otherDepth);
    Pool().ReleaseTempBuffer(released);

    struct Case
    {
        const char* name;
        int width;
        int height;
        DepthBufferFormat depth;
        RenderTexture* expected;
    };
    // Mips were switched on after the first texture was handed out, and a request without them
    // still gets it back.
    const Case cases[] = {
        {"same size and depth, mips not asked", 512, 512, kDepthFormat24, released},
        {"the narrow one", 512, 256, kDepthFormat24, narrow},
        {"the other depth", 512, 512, kDepthFormat16, otherDepth},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Get(c.width, c.height, c.depth), c.expected);
    }
    RenderTexture* fresh = Get(512, 512);
    EXPECT_NE(fresh, released) << "taken again";
    // Three textures were made above and the loop took all three again, so this request makes the
    // fourth.
    EXPECT_STREQ(fresh->GetName(), "TempBuffer 4");
}

TEST_F(RenderBufferManagerTest, ReadWriteFollowsTheColourSpace)
{
    struct Case
    {
        const char* name;
        ColorSpace space;
        RenderTextureReadWrite readWrite;
        bool sRGB;
    };
    // The flag ends up true only in linear space, and there for both the default and the explicit
    // sRGB request; gamma space turns it off whatever is asked.
    const Case cases[] = {
        {"default in gamma", kGammaColorSpace, kRTReadWriteDefault, false},
        {"default in linear", kLinearColorSpace, kRTReadWriteDefault, true},
        {"sRGB in linear", kLinearColorSpace, kRTReadWriteSRGB, true},
        {"linear in linear", kLinearColorSpace, kRTReadWriteLinear, false},
        {"sRGB in gamma", kGammaColorSpace, kRTReadWriteSRGB, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetActiveColorSpace(c.space);
        RenderTexture* texture = Get(32, 32, kDepthFormat24, kRTFormatRGB565, false, c.readWrite);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetSRGBReadWrite(), c.sRGB);
        Pool().ReleaseTempBuffer(texture);
        // In the last row sRGB is asked for but the texture holds false. The repeated request must
        // still find it, or such callers would get a new texture each time.
        EXPECT_EQ(Get(32, 32, kDepthFormat24, kRTFormatRGB565, false, c.readWrite), texture)
            << "the same request finds it again";
        Pool().ReleaseTempBuffer(texture);
    }
}

TEST_F(RenderBufferManagerTest, ScreenSizedAndCubeRequests)
{
    struct Case
    {
        const char* name;
        bool camera;
        int width;
        int height;
        bool cubemap;
        int madeWidth;
        int madeHeight;
    };
    // A made width of 0 stands for a refused request. With a camera, -1 takes that side from the
    // window, each side on its own, and other sides below 1 become 1, so -3 x 0 gives 1 x 1.
    // Without a camera a side of 0 or -1 is refused. Cube maps must be square powers of two, and
    // are refused at screen size even with a camera.
    const Case cases[] = {
        {"screen size without a camera", false, -1, -1, false, 0, 0},
        {"zero without a camera", false, 0, 16, false, 0, 0},
        {"square power-of-two cube", false, 32, 32, true, 32, 32},
        {"cube not square", false, 32, 16, true, 0, 0},
        {"cube not a power of two", false, 24, 24, true, 0, 0},
        {"screen-sized cube", true, -1, -1, true, 0, 0},
        {"screen size with a camera", true, -1, -1, false, 480, 320},
        {"screen width only", true, -1, 64, false, 480, 64},
        {"other sizes kept", true, -3, 0, false, 1, 1},
    };
    MakeCurrentCamera(480.0F, 320.0F);
    Camera* camera = GetRenderManager().GetCurrentCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetRenderManager().SetCurrentCamera(c.camera ? camera : nullptr);
        // Textures made here are not released, so no row can be served by an earlier one; the
        // teardown's cleanup destroys them.
        RenderTexture* texture = Get(c.width, c.height, kDepthFormat24, kRTFormatARGB32, c.cubemap);
        if (c.madeWidth == 0)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.madeWidth);
        EXPECT_EQ(texture->GetDataHeight(), c.madeHeight);
    }
}

TEST_F(RenderBufferManagerTest, FreeTexturesAreDestroyedSixteenCollectionsAfterTheirRelease)
{
    RenderTexture* texture = Get(16, 16);
    // The ID is kept because the pointer must not be used once the pool has destroyed the texture.
    const int instanceID = texture->GetInstanceID();
    // Collections while the texture is taken must not count towards its age: released at 10, it
    // lives through 25 and goes at 10 + 16 = 26.
    Collect(10);
    Pool().ReleaseTempBuffer(texture);
    Collect(15);
    EXPECT_NE(Object::IDToPointer(instanceID), nullptr) << "count 25";
    Collect(1);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr) << "count 26";
    EXPECT_STREQ(Get(16, 16)->GetName(), "TempBuffer 2");
}

TEST_F(RenderBufferManagerTest, FreeEntriesWhoseTextureIsGoneAreSkipped)
{
    RenderTexture* gone = Get(16, 16);
    Pool().ReleaseTempBuffer(gone);
    // Destroys the texture without telling the pool, whose free entry now refers to nothing and
    // must not be handed out.
    DestroySingleObject(gone);
    RenderTexture* made = Get(16, 16);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "TempBuffer 2");
    // Sixteen collections would destroy a free texture, but this one is still taken.
    Collect(16);
    EXPECT_EQ(Object::IDToPointer(made->GetInstanceID()), made) << "taken textures stay";
}

TEST_F(RenderBufferManagerTest, ReleasingWhatThePoolDidNotHandOutIsReported)
{
    RenderTexture* texture = Get(16, 16);
    Pool().ReleaseTempBuffer(nullptr);
    Pool().ReleaseTempBuffer(texture);
    // Capturing starts after the valid release, so the message can only come from releasing the
    // same texture a second time.
    LogCapture log;
    Pool().ReleaseTempBuffer(texture);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp "
                             "buffer"));
    log.Clear();
    // This texture was made by the fixture and never came from the pool.
    Pool().ReleaseTempBuffer(&MakeRenderTexture());
    EXPECT_TRUE(log.Contains("were not gotten as a temp buffer"));
    // A second release must not add a second free entry, or two callers could be given the same
    // texture.
    EXPECT_EQ(Get(16, 16), texture) << "released once, free once";
}

TEST_F(RenderBufferManagerTest, CleanupDestroysTakenAndFreeTextures)
{
    RenderTexture* taken = Get(16, 16);
    RenderTexture* free = Get(32, 32);
    Pool().ReleaseTempBuffer(free);
    const int takenID = taken->GetInstanceID();
    const int freeID = free->GetInstanceID();
    Pool().Cleanup();
    EXPECT_EQ(Object::IDToPointer(takenID), nullptr);
    EXPECT_EQ(Object::IDToPointer(freeID), nullptr);
    // Cleanup empties the pool but does not restart the numbering, so the next texture made is the
    // third.
    EXPECT_STREQ(Get(32, 32)->GetName(), "TempBuffer 3") << "nothing left to reuse";
}
