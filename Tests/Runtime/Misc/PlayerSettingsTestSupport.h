#pragma once

#include "Runtime/Misc/PlayerSettings.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

// Values of the stored fields that tests vary; the others keep their defaults.
struct StoredPlayerSettingsValues
{
    int defaultScreenOrientation = PlayerSettings::kPortrait;
    int webScreenWidth = 960;
    int renderingPath = 1;
    int colorSpace = 0;
    bool allowed[4] = {true, true, true, true};
    bool runInBackground = false;
    std::string productName;
};

// The stored record of the player settings, spelled out field by field.
inline ByteBuilder
StoredPlayerSettings(const StoredPlayerSettingsValues& values = StoredPlayerSettingsValues())
{
    ByteBuilder bytes;
    bytes.UInt8(0).Zeros(3);
    bytes.Int32(values.defaultScreenOrientation).Int32(2).Int32(1).Int32(0).Int32(60);
    AppendString(bytes, "");
    AppendString(bytes, values.productName);
    bytes.Int32(1024).Int32(768).Int32(values.webScreenWidth).Int32(600);
    bytes.Int32(values.renderingPath).Int32(values.colorSpace).UInt8(1).Zeros(3);
    bytes.Int32(-1).Int32(-1).Int32(1);
    for (bool allowed : values.allowed)
        bytes.UInt8(allowed ? 1 : 0);
    bytes.UInt8(1).UInt8(0).UInt8(0).Zeros(1);
    bytes.UInt8(0).UInt8(values.runInBackground ? 1 : 0).UInt8(0).UInt8(0).UInt8(1).UInt8(1);
    bytes.UInt8(0).UInt8(0).UInt8(0).UInt8(0).Zeros(2);
    bytes.Int32(-1).Int32(0).Float(1).Float(1).Float(1).Float(1).Int32(1000);
    AppendString(bytes, "");
    bytes.Float(0).Float(0).Float(0).Float(0);
    bytes.UInt8(1).UInt8(1).UInt8(1).UInt8(1).UInt8(1).Zeros(3);
    return bytes;
}

// As the persistent manager loads it: read, then awoken as loaded from a file.
inline PlayerSettings*
LoadPlayerSettings(const StoredPlayerSettingsValues& values = StoredPlayerSettingsValues())
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    const dynamic_array<unsigned char> bytes = StoredPlayerSettings(values).Array();
    EXPECT_EQ(ReadObject(*settings, bytes), bytes.size());
    settings->AwakeFromLoad(kDidLoadFromDisk);
    return settings;
}
