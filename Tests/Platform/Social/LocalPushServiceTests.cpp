/*
 * Runs the local push service on a temporary folder, where files dropped into its push folder play
 * the part of arriving notifications. Register only notes the request; the next Poll answers it
 * through the receiver, with a token or an error. Poll also reads the dropped files, hands on the
 * good payloads and removes the files. The tests pass the time to Poll as an argument, so its
 * half-second pace needs no waiting.
 */
#include "Platform/Social/LocalPushService.h"
#include "Platform/Social/PushPayload.h"
#include "Platform/System/AtomicFile.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using social::LocalPushService;
using social::PropertyList;

class RecordingReceiver : public social::PushReceiver
{
public:
    void DidRegister(const std::vector<uint8_t>& token) override { tokens.push_back(token); }
    void DidFailToRegister(const std::string& description) override
    {
        errors.push_back(description);
    }
    void DidReceivePayload(const PropertyList& payload) override { payloads.push_back(payload); }

    std::vector<std::vector<uint8_t>> tokens;
    std::vector<std::string> errors;
    std::vector<PropertyList> payloads;
};

class LocalPushServiceTest : public ::testing::Test
{
protected:
    void Drop(const std::string& name, const std::string& contents)
    {
        ASSERT_TRUE(
            platform::WriteFileAtomically(m_Service.GetPushFolder() + "/" + name, contents));
    }

    // The folder comes first because the service is built from its path.
    TemporaryFolder m_Folder;
    LocalPushService m_Service{m_Folder.Path()};
    RecordingReceiver m_Receiver;
};

TEST_F(LocalPushServiceTest, RegistrationAnswersAtTheNextPollWithOneKeptToken)
{
    m_Service.Register(7);
    EXPECT_TRUE(m_Receiver.tokens.empty());
    EXPECT_EQ(m_Service.GetEnabledTypes(), 0);
    m_Service.Poll(0.0, m_Receiver);
    ASSERT_EQ(m_Receiver.tokens.size(), 1u);
    EXPECT_EQ(m_Receiver.tokens[0].size(), social::kPushTokenLength);
    EXPECT_EQ(m_Service.GetEnabledTypes(), 7);
    m_Service.Poll(0.1, m_Receiver);
    EXPECT_EQ(m_Receiver.tokens.size(), 1u) << "one answer per registration";

    // A second service on the same folder stands for a restart. Its token equals the first one, so
    // the token is kept in the folder and not made afresh for each run.
    LocalPushService restarted(m_Folder.Path());
    restarted.Register(1);
    restarted.Poll(0.0, m_Receiver);
    ASSERT_EQ(m_Receiver.tokens.size(), 2u);
    EXPECT_EQ(m_Receiver.tokens[1], m_Receiver.tokens[0]);
    restarted.Unregister();
    EXPECT_EQ(restarted.GetEnabledTypes(), 0);
}

TEST_F(LocalPushServiceTest, ADamagedTokenIsReplaced)
{
    // Written after the fixture has made the service, so this also shows that the token file is
    // read at registration or later, not on construction.
    ASSERT_TRUE(platform::WriteFileAtomically(m_Folder / "push-token", "short"));
    LogCapture log;
    m_Service.Register(1);
    m_Service.Poll(0.0, m_Receiver);
    ASSERT_EQ(m_Receiver.tokens.size(), 1u);
    EXPECT_EQ(m_Receiver.tokens[0].size(), social::kPushTokenLength);
    EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(LocalPushServiceTest, FailModeAnswersTheError)
{
    ScopedEnvironment mode("VEKTU_PUSH", "fail");
    m_Service.Register(1);
    m_Service.Poll(0.0, m_Receiver);
    EXPECT_TRUE(m_Receiver.tokens.empty());
    ASSERT_EQ(m_Receiver.errors.size(), 1u);
    EXPECT_EQ(m_Receiver.errors[0], "push notifications are not available here");
    EXPECT_EQ(m_Service.GetEnabledTypes(), 0);
}

TEST_F(LocalPushServiceTest, DeliversGoodPayloadsInOrderAndDropsBadOnesWithAWarning)
{
    Drop("1", R"({"aps":{"alert":"first"}})");
    Drop("2", R"({"aps":"wrong"})");
    Drop("3", std::string(social::kMaxPushPayloadBytes + 10, ' '));
    Drop("4", R"({"aps":{"alert":"second"}})");
    LogCapture log;
    m_Service.Poll(0.0, m_Receiver);
    ASSERT_EQ(m_Receiver.payloads.size(), 2u);
    EXPECT_EQ(m_Receiver.payloads[1].Find("aps")->Find("alert")->GetString(), "second");
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains("Push/2\": \"aps\" is not an object"));
    EXPECT_TRUE(log.Contains("Push/3\": larger than 1 MiB"));
    // Bad files are removed like the good ones; one left behind would be read and warned about
    // again.
    for (const char* name : {"1", "2", "3", "4"})
        EXPECT_FALSE(IsFileCreated(m_Service.GetPushFolder() + "/" + name)) << name;
}

TEST_F(LocalPushServiceTest, PollsTheFolderEveryHalfSecondAndTakesLaunchPayloadsFirst)
{
    Drop("launch", R"({"id":1})");
    // Taking the launch payload uses it up, so the poll at 10.0 has nothing to deliver a second
    // time.
    const std::vector<PropertyList> launch = m_Service.TakeLaunchPayloads();
    ASSERT_EQ(launch.size(), 1u);
    m_Service.Poll(10.0, m_Receiver);
    EXPECT_TRUE(m_Receiver.payloads.empty());
    Drop("later", R"({"id":2})");
    // The file is already there, but the folder was last read at 10.0 and 0.4 seconds is too soon.
    // At 10.5 the half second is complete.
    m_Service.Poll(10.4, m_Receiver);
    EXPECT_TRUE(m_Receiver.payloads.empty()) << "not before half a second";
    m_Service.Poll(10.5, m_Receiver);
    EXPECT_EQ(m_Receiver.payloads.size(), 1u);
}
} // namespace
