// Reverb zones on the manual output: their stored settings and ranges, the record the kit's
// reverb receives for a table preset and for the user's own settings, when a preset change
// reaches the kit, and the reverb's life with the zone's game object and the kit.
#include "Tests/Runtime/Audio/AudioClipFixture.h"

#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cstring>
#include <limits>

namespace
{
// Drives a reverb zone on a real game object and compares two views of it: the values the zone's
// getters return and the record read back from its kit reverb. AddZone builds the pair and keeps
// the game object in m_GameObjects until TearDown, so a returned zone stays usable for the whole
// test. KitProperties asks the kit, which lets a test tell a changed field from a pushed one. One
// test goes without a game object: it feeds a hand-built record to a bare zone and destroys that
// zone itself.
class AudioReverbZoneTest : public AudioClipFixture
{
protected:
    // The game objects are destroyed before the base teardown, the reverse of the order of setup,
    // so the zones and their reverbs are gone before the fixture takes down its own part.
    void TearDown() override
    {
        for (Vektu::GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject, true);
        m_GameObjects.clear();
        AudioClipFixture::TearDown();
    }

    AudioReverbZone& AddZone()
    {
        Vektu::GameObject& gameObject = CreateGameObject("Hall", "Transform", nullptr);
        // Recorded before the component is added, so TearDown destroys the game object even if
        // adding the zone fails.
        m_GameObjects.push_back(&gameObject);
        std::string error;
        Vektu::Component* zone =
            AddComponent(gameObject, ClassID(AudioReverbZone), nullptr, &error);
        EXPECT_EQ("", error);
        return *static_cast<AudioReverbZone*>(zone);
    }
    // Reads the record from the kit's reverb, not from the zone's fields. After a setter that does
    // not push, the two differ until the next push.
    static audiokit::ReverbProperties KitProperties(const AudioReverbZone& zone)
    {
        audiokit::ReverbProperties properties = {};
        EXPECT_EQ(audiokit::kResultOK, zone.GetKitReverb().getProperties(&properties));
        return properties;
    }

    std::vector<Vektu::GameObject*> m_GameObjects;
};

TEST_F(AudioReverbZoneTest, ANewZoneHoldsTheGenericRoomAndItsKitReverbHasIt)
{
    AudioReverbZone& zone = AddZone();
    EXPECT_EQ(10.0F, zone.GetMinDistance());
    EXPECT_EQ(15.0F, zone.GetMaxDistance());
    EXPECT_EQ(1, zone.GetReverbPreset());
    EXPECT_EQ(-1000, zone.GetRoom());
    EXPECT_EQ(-100, zone.GetRoomHF());
    EXPECT_EQ(1.49F, zone.GetDecayTime());
    EXPECT_EQ(-2602, zone.GetReflections());
    EXPECT_EQ(0.007F, zone.GetReflectionsDelay());
    EXPECT_EQ(100.0F, zone.GetDiffusion());
    EXPECT_EQ(0.0F, zone.GetRoomRolloffFactor());
    ASSERT_FALSE(zone.GetKitReverb().isNull());
    bool active = false;
    zone.GetKitReverb().getActive(&active);
    EXPECT_TRUE(active);
    EXPECT_EQ(-1000, KitProperties(zone).room);
    // The kit's environment is one below the preset number here: preset 1 gives 0, and preset 8
    // gives 7 in a later test.
    EXPECT_EQ(0, KitProperties(zone).environment);
}

TEST_F(AudioReverbZoneTest, StoredAndScriptedValuesAreHeldWithinTheirRanges)
{
    AudioReverbZone& zone = AddZone();
    dynamic_array<unsigned char> bytes = WriteObject(zone);
    const float distances[2] = {10.0F, 15.0F};
    const float damaged[2] = {-5.0F, -10.0F};
    // Finds the stored distances by their value, 10 then 15, so the test needs no fixed offset.
    // The step is 4 because the fields are four bytes wide, and the bound keeps the eight-byte
    // compare inside the buffer. Only the first match is overwritten.
    for (size_t at = 0; at + sizeof(distances) <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, distances, sizeof(distances)) == 0)
        {
            std::memcpy(bytes.data() + at, damaged, sizeof(damaged));
            break;
        }
    ReadObject(zone, bytes);
    // Reading keeps the stored -5 as it is; the range is applied by CheckConsistency, which has to
    // run after a read.
    EXPECT_EQ(-5.0F, zone.GetMinDistance());
    zone.CheckConsistency();
    EXPECT_EQ(0.0F, zone.GetMinDistance());
    EXPECT_EQ(0.0F, zone.GetMaxDistance());

    zone.SetReflectionsDelay(0.05F);
    EXPECT_EQ(0.05F, zone.GetReflectionsDelay());
    zone.SetReflectionsDelay(0.5F);
    EXPECT_EQ(0.3F, zone.GetReflectionsDelay());
    zone.SetReverbDelay(0.02F);
    EXPECT_EQ(0.02F, zone.GetReverbDelay());
    zone.SetDiffusion(50.0F);
    EXPECT_EQ(50.0F, zone.GetDiffusion()) << "a percentage, as the kit takes it";
    zone.SetDecayTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(1.49F, zone.GetDecayTime()) << "NaN takes the generic value";
    zone.SetRoom(5000);
    EXPECT_EQ(0, zone.GetRoom());
    // Infinity is not clamped to an end of the range but replaced by the default, 15, just as NaN
    // is for the decay time above.
    zone.SetMaxDistance(std::numeric_limits<float>::infinity());
    EXPECT_EQ(15.0F, zone.GetMaxDistance());
}

TEST_F(AudioReverbZoneTest, TheUserPresetSendsTheOffRecordWithTheZonesOwnRoom)
{
    AudioReverbZone& zone = AddZone();
    zone.SetReverbPreset(kUserReverbPreset);
    // With the user preset chosen, the setter reaches the kit at once: -500 is read back with no
    // manager update between.
    zone.SetRoom(-500);
    const audiokit::ReverbProperties sent = KitProperties(zone);
    EXPECT_EQ(-500, sent.room);
    EXPECT_EQ(-1, sent.environment);
    EXPECT_EQ(-100, sent.roomHF) << "the zone's, kept from the generic room";
    EXPECT_EQ(1.49F, sent.decayTime);
    EXPECT_EQ(0x33Fu, sent.flags);
    // Numbers below and above the table take the same path as the user preset, so the zone's room
    // of -500 and environment -1 come back instead of an entry. The zone's own preset is not
    // changed for this; the number is only passed in.
    for (int outside : {-1, 28, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(outside);
        const audiokit::ReverbProperties own = zone.GetReverbProperty(outside);
        EXPECT_EQ(-500, own.room) << "no number reads outside the table";
        EXPECT_EQ(-1, own.environment);
    }
}

TEST_F(AudioReverbZoneTest, APresetChangeRewritesTheFieldsAtOnceAndTheKitAtTheNextPush)
{
    AudioReverbZone& zone = AddZone();
    // The generic room already has a rolloff of 0, so a different value is set first. Otherwise
    // the later check for 0 would pass even if the preset change left this field alone.
    zone.SetRoomRolloffFactor(5.0F);
    zone.SetReverbPreset(8);
    EXPECT_EQ(-500, zone.GetRoomHF());
    EXPECT_EQ(3.92F, zone.GetDecayTime());
    EXPECT_EQ(0.0F, zone.GetRoomRolloffFactor());
    EXPECT_EQ(-100, KitProperties(zone).roomHF) << "not pushed yet";
    // Changing a distance pushes the whole record, not just the distance, so the room HF of preset
    // 8 arrives with it: the kit goes from -100 to -500.
    zone.SetMinDistance(5.0F);
    EXPECT_EQ(-500, KitProperties(zone).roomHF);
    EXPECT_EQ(7, KitProperties(zone).environment);
    // While a table preset is chosen the record comes from the table, so -42 does not replace the
    // -500 already in the kit.
    zone.SetRoomHF(-42);
    EXPECT_EQ(-500, KitProperties(zone).roomHF) << "a table preset sends its own record";
}

TEST_F(AudioReverbZoneTest, TheReverbFollowsItsGameObjectAndLivesWithTheZoneAndTheKit)
{
    AudioReverbZone& zone = AddZone();
    zone.GetGameObject()->QueryComponentT<Transform>()->SetPosition(Vector3f(1.0F, 2.0F, 3.0F));
    // The position is carried to the kit by the manager's update; moving the Transform is followed
    // by one before the kit is asked.
    manager->Update();
    audiokit::Vector3 position = {};
    float minimum = 0.0F;
    float maximum = 0.0F;
    zone.GetKitReverb().get3DAttributes(&position, &minimum, &maximum);
    EXPECT_EQ(2.0F, position.y);
    EXPECT_EQ(3.0F, position.z);
    EXPECT_EQ(10.0F, minimum);
    EXPECT_EQ(15.0F, maximum);

    zone.SetEnabled(false);
    // Starts as the opposite of the expected answer, so a getActive call that wrote nothing would
    // fail the check.
    bool active = true;
    zone.GetKitReverb().getActive(&active);
    EXPECT_FALSE(active);
    zone.GetGameObject()->QueryComponentT<Transform>()->SetPosition(Vector3f(9.0F, 9.0F, 9.0F));
    manager->Update();
    zone.GetKitReverb().get3DAttributes(&position, &minimum, &maximum);
    EXPECT_EQ(2.0F, position.y) << "a disabled zone is not moved";
    zone.SetEnabled(true);
    zone.GetKitReverb().getActive(&active);
    EXPECT_TRUE(active);

    // Keeps the old handle only for comparison. The reload must give the zone a different reverb,
    // and that new one needs its position, distances and properties sent again.
    const audiokit::Reverb before = zone.GetKitReverb();
    manager->ReloadKitSounds();
    ASSERT_FALSE(zone.GetKitReverb().isNull());
    EXPECT_FALSE(zone.GetKitReverb() == before);
    zone.GetKitReverb().get3DAttributes(&position, &minimum, &maximum);
    // The move to 9 was made while the zone was disabled and left the kit at 2. No manager update
    // follows, so enabling or the reload must have brought the current position over.
    EXPECT_EQ(9.0F, position.y);
    EXPECT_EQ(-1000, KitProperties(zone).room);
}
TEST_F(AudioReverbZoneTest, ARecordAtExtremesIsHeldWithinEveryRangeByTheConsistencyCheck)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    // Produced without a game object, so TearDown knows nothing of it and the test has to destroy
    // it at the end.
    AudioReverbZone* zone = static_cast<AudioReverbZone*>(
        Object::Produce(ClassID(AudioReverbZone), 0, kMemBaseObject, kCreateOnMainThread));
    // The behaviour's own fields as the zone writes them, then the zone's at their extremes.
    const dynamic_array<unsigned char> stored = WriteObject(*zone);
    // The zone's 17 fields are four bytes each and stand last in the record. Cutting 68 bytes off
    // the end leaves what the base classes wrote, which is reused unchanged.
    const size_t zoneFieldBytes = 17 * 4;
    ByteBuilder record;
    record.Raw(stored.data(), stored.size() - zoneFieldBytes);
    // The values follow the order in which the zone stores its fields, starting with minimum
    // distance, maximum distance, preset, room and room HF. The three lines add 5, 6 and 6 values,
    // which must total the 17 cut off; a new field needs a value here too.
    record.Float(nan).Float(-infinity).Int32(lowest).Int32(lowest).Int32(highest);
    record.Float(nan).Float(infinity).Int32(highest).Float(-1.0F).Int32(lowest).Float(1e9F);
    record.Float(nan).Float(-infinity).Float(1e9F).Float(-1.0F).Float(0.0F).Int32(highest);
    ReadObject(*zone, record.Array());
    zone->CheckConsistency();
    // Two rules show in the results. NaN and infinities take the field's default, so a maximum
    // distance of minus infinity becomes 15, not 0. Finite values go to the nearest end of the
    // range, so a reverb delay of 1e9 becomes 0.1 and a density of -1 becomes 0.
    EXPECT_EQ(10.0F, zone->GetMinDistance());
    EXPECT_EQ(15.0F, zone->GetMaxDistance());
    EXPECT_EQ(-10000, zone->GetRoom());
    EXPECT_EQ(0, zone->GetRoomHF());
    EXPECT_EQ(1.49F, zone->GetDecayTime());
    EXPECT_EQ(0.83F, zone->GetDecayHFRatio()) << "infinities take the default too";
    EXPECT_EQ(1000, zone->GetReflections());
    EXPECT_EQ(0.0F, zone->GetReflectionsDelay());
    EXPECT_EQ(0.1F, zone->GetReverbDelay());
    EXPECT_EQ(5000.0F, zone->GetHFReference());
    EXPECT_EQ(0.0F, zone->GetRoomRolloffFactor());
    EXPECT_EQ(100.0F, zone->GetDiffusion());
    EXPECT_EQ(0.0F, zone->GetDensity());
    EXPECT_EQ(20.0F, zone->GetLFReference());
    EXPECT_EQ(0, zone->GetRoomLF());
    // A preset of any number gives a record: the user's own room beyond the table.
    EXPECT_EQ(-10000, zone->GetReverbProperty(zone->GetReverbPreset()).room);
    DestroySingleObject(zone);
}
} // namespace
