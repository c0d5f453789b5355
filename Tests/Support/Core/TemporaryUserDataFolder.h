#pragma once

#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <memory>

// A test program's own user data and configuration folders (XDG_DATA_HOME: the player
// preferences, the persistent data, the credentials; XDG_CONFIG_HOME: the credentials' key), set
// up before the first test and removed after the last. Register one per program with
// ::testing::AddGlobalTestEnvironment, so that nothing reads the folders before they are in place.
class TemporaryUserDataFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_Folder.reset(new TemporaryFolder);
        m_Data.reset(new ScopedEnvironment("XDG_DATA_HOME", m_Folder->Path()));
        m_Config.reset(new ScopedEnvironment("XDG_CONFIG_HOME", *m_Folder / "config"));
    }
    void TearDown() override
    {
        m_Config.reset();
        m_Data.reset();
        m_Folder.reset();
    }

private:
    std::unique_ptr<TemporaryFolder> m_Folder;
    std::unique_ptr<ScopedEnvironment> m_Data;
    std::unique_ptr<ScopedEnvironment> m_Config;
};
