using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The character's state packet on Parley's stream: its exact values, the rebuilt state, the
    // time stamps, broken and implausible packets, and the master's rate check.
    public class SharedStateTests
    {
        static object[] Write(Shared shared, double timestamp = 1)
        {
            var stream = new ParleyStream(true, null);
            shared.Serialize(stream, timestamp, true, false);
            return stream.ToArray();
        }

        static void Read(Shared shared, object[] packet, double timestamp)
        {
            shared.Serialize(new ParleyStream(false, packet), timestamp, false, true);
        }

        static object[] Packet(byte direction, short x, short z, short y, short pitch, short yaw)
        {
            return new object[] {direction, x, z, y, pitch, yaw};
        }

        [Test]
        public void TheOwnerWritesTheHeadingPositionAndViewInTheirSteps()
        {
            var cases = new[] {
                new {move = new Vector3(0, 0, 1), at = Vector3.zero, range = 100f, pitch = 0f, yaw = 0f,
                     expected = Packet(1, 0, 0, 0, 0, 0)},
                new {move = new Vector3(1, 0, 0), at = Vector3.zero, range = 100f, pitch = 0f, yaw = 0f,
                     expected = Packet(64, 0, 0, 0, 0, 0)},
                new {move = Vector3.zero, at = new Vector3(250, 1.5f, -40), range = 100f, pitch = 0f, yaw = 0f,
                     expected = Packet(0, 16383, -6553, 245, 0, 0)},
                new {move = Vector3.zero, at = new Vector3(-250, 0, 0), range = 300f, pitch = 0f, yaw = 0f,
                     expected = Packet(0, -13652, 0, 0, 0, 0)},
                new {move = new Vector3(0, 0, -1), at = Vector3.zero, range = 100f, pitch = 30f, yaw = 90f,
                     expected = Packet(128, 0, 0, 0, 2730, 8191)},
            };
            using (var fixture = new CharacterFixture())
            {
                Shared shared = fixture.LocalCharacter();
                foreach (var c in cases)
                {
                    fixture.game.packRange = c.range;
                    shared.move = c.move;
                    shared.pos = c.at;
                    shared.cam.transform.rotation = Quaternion.Euler(c.pitch, c.yaw, 0);
                    object[] packet = Write(shared);
                    Assert.AreSequenceEqual(c.expected, packet, c.move + " at " + c.at);
                    Assert.AreEqual(typeof(byte), packet[0].GetType());
                    for (int i = 1; i < packet.Length; ++i)
                        Assert.AreEqual(typeof(short), packet[i].GetType(), "field " + i);
                }
            }
        }

        [Test]
        public void WithoutTheAnglesThePacketHasFourFields()
        {
            using (var fixture = new CharacterFixture())
            {
                Shared shared = fixture.LocalCharacter();
                shared.syncPitchOn = false;
                shared.syncYawOn = false;
                shared.pos = new Vector3(1, 2, 3);
                Assert.AreSequenceEqual(new object[] {(byte)0, (short)163, (short)491, (short)327}, Write(shared));
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                copy.syncPitchOn = false;
                copy.syncYawOn = false;
                copy.syncYaw = 7;
                Read(copy, Write(shared), 1);
                Assert.IsTrue(copy.synced);
                Assert.AreEqual(7f, copy.syncYaw, "no yaw came");
                Assert.IsTrue(Vector3.Distance(new Vector3(1, 2, 3), copy.syncPos) < 0.01f, copy.syncPos.ToString());
            }
        }

        // The wire bytes of the engine's stream as one character writes them: the heading's byte,
        // then x, z, y and the two angles as big-endian 16-bit words; the same values read back
        // through another character, and Parley's stream carries the same values as objects.
        [Test]
        public void OnTheEngineStreamThePacketIsElevenBytesOrSevenWithoutAngles()
        {
            var cases = new[] {
                new {angles = true, expected = new[] {128, 0x3F, 0xFF, 0xE6, 0x67, 0x00, 0xF5, 0x0A, 0xAA, 0x1F, 0xFF}},
                new {angles = false, expected = new[] {128, 0x3F, 0xFF, 0xE6, 0x67, 0x00, 0xF5}},
            };
            using (var fixture = new CharacterFixture())
            {
                Shared shared = fixture.LocalCharacter();
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                double time = 1;
                foreach (var c in cases)
                {
                    string what = c.angles ? "with the angles" : "without them";
                    shared.syncPitchOn = shared.syncYawOn = copy.syncPitchOn = copy.syncYawOn = c.angles;
                    shared.move = new Vector3(0, 0, -1);
                    shared.pos = new Vector3(250, 1.5f, -40);
                    shared.cam.transform.rotation = Quaternion.Euler(30, 90, 0);
                    BitStream writer = BaseProbe.StreamWriter();
                    shared.Serialize(writer, time, true, false);
                    BaseProbe.StreamClose(writer);
                    Assert.AreEqual(c.expected.Length * 8, BaseProbe.StreamBits(), what);
                    for (int i = 0; i < c.expected.Length; ++i)
                        Assert.AreEqual(c.expected[i], BaseProbe.StreamByte(i), what + ", byte " + i);

                    copy.syncPitch = copy.syncYaw = 7;
                    BitStream reader = BaseProbe.StreamReader();
                    copy.Serialize(reader, time++, false, true);
                    BaseProbe.StreamClose(reader);
                    Assert.IsTrue(copy.synced, what);
                    Assert.IsTrue(Vector3.Distance(new Vector3(100, 1.4954f, -39.999f), copy.syncPos) < 0.001f,
                                  copy.syncPos.ToString());
                    CharacterFixture.Near(180f, Quaternion.LookRotation(copy.syncMove).eulerAngles.y, 1f, what);
                    CharacterFixture.Near(c.angles ? 30f : 7f, copy.syncPitch, 0.01f, what);
                    CharacterFixture.Near(c.angles ? 90f : 7f, copy.syncYaw, 0.01f, what);
                    Assert.AreEqual(c.expected.Length == 11 ? 6 : 4, Write(shared, time).Length, what + " on Parley");
                }
            }
        }

        [Test]
        public void TheReaderRebuildsHeadingPositionAndAngles()
        {
            var cases = new[] {
                new {direction = (byte)1, heading = 0f},
                new {direction = (byte)64, heading = 63f / 254 * 360},
                new {direction = (byte)128, heading = 127f / 254 * 360},
                new {direction = (byte)255, heading = 360f},
            };
            using (var fixture = new CharacterFixture())
            {
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                double time = 1;
                foreach (var c in cases)
                {
                    Read(copy, Packet(c.direction, 16383, -6553, 245, 2730, 8191), time++);
                    float heading = Quaternion.LookRotation(copy.syncMove).eulerAngles.y;
                    Assert.IsTrue(Mathf.Abs(Mathf.DeltaAngle(heading, c.heading)) < 0.01f, c.direction + ": " + heading);
                    CharacterFixture.Near(1f, copy.syncMove.magnitude, 1e-5f);
                    Assert.IsTrue(Vector3.Distance(new Vector3(100, 1.4954f, -39.999f), copy.syncPos) < 0.001f,
                                  copy.syncPos.ToString());
                    CharacterFixture.Near(30f, copy.syncPitch, 0.01f);
                    CharacterFixture.Near(90f, copy.syncYaw, 0.01f);
                }
                Read(copy, Packet(0, 16383, -6553, 245, 0, 0), time);
                Assert.AreEqual(Vector3.zero, copy.syncMove, "no move");
            }
        }

        // An equal, older or non-finite time stamp reads nothing; a replayed old packet does not
        // reopen the window for the packets between.
        [Test]
        public void OnlyNewerTimeStampsAreRead()
        {
            var steps = new[] {
                new {time = 2.0, x = (short)100, read = true},
                new {time = 2.0, x = (short)200, read = false},
                new {time = 1.0, x = (short)300, read = false},
                new {time = 1.5, x = (short)400, read = false},
                new {time = double.NaN, x = (short)500, read = false},
                new {time = double.PositiveInfinity, x = (short)600, read = false},
                new {time = 2.5, x = (short)150, read = true},
            };
            using (var fixture = new CharacterFixture())
            {
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                short last = 0;
                foreach (var step in steps)
                {
                    Read(copy, Packet(1, step.x, 0, 0, 0, 0), step.time);
                    if (step.read)
                        last = step.x;
                    Assert.AreEqual(Shared.UnpackPosition(last, 100), copy.syncPos.x, "at " + step.time);
                }
                Assert.AreEqual(2.5, copy.lastPacketTime);
            }
        }

        // Applied whole or not at all, with one line each and nothing counted as an exception.
        [Test]
        public void ABrokenPacketChangesNothing()
        {
            var cases = new[] {
                new {what = "short", packet = new object[] {(byte)1, (short)5, (short)5}},
                new {what = "empty", packet = new object[0]},
                new {what = "int for short", packet = new object[] {(byte)1, 5, (short)5, (short)5, (short)0, (short)0}},
                new {what = "float angle", packet = new object[] {(byte)1, (short)5, (short)5, (short)5, float.NaN, (short)0}},
                new {what = "null entry", packet = new object[] {(byte)1, (short)5, null, (short)5, (short)0, (short)0}},
                new {what = "int direction", packet = new object[] {1, (short)5, (short)5, (short)5, (short)0, (short)0}},
                new {what = "beyond the range", packet = new object[] {(byte)1, (short)16384, (short)5, (short)5, (short)0, (short)0}},
                new {what = "below the range", packet = new object[] {(byte)1, (short)5, (short)5, short.MinValue, (short)0, (short)0}},
            };
            using (var fixture = new CharacterFixture())
            {
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                Read(copy, Packet(0, 1000, 1000, 1000, 100, 100), 1);
                Vector3 kept = copy.syncPos;
                int exceptions = fixture.match.loader.exceptionCount;
                double time = 2;
                foreach (var c in cases)
                {
                    copy.synced = false;
                    string console = BaseProbe.Console(() => Read(copy, c.packet, time++));
                    Assert.AreEqual(kept, copy.syncPos, c.what);
                    Assert.AreEqual(Vector3.zero, copy.syncMove, c.what);
                    Assert.IsFalse(copy.synced, c.what);
                    Assert.AreEqual(1.0, copy.lastPacketTime, c.what);
                    Assert.AreEqual(1, console.Split(new[] {"state packet was dropped"}, StringSplitOptions.None).Length - 1,
                                    c.what + ": " + console);
                }
                Assert.AreEqual(exceptions, fixture.match.loader.exceptionCount);
            }
        }

        // 30 units a second of the time stamps plus 3; a teleport lets the next packet land
        // anywhere, once.
        [Test]
        public void AnImplausibleMoveIsRefused()
        {
            var steps = new[] {
                new {time = 1.0, x = 0f, allowJump = false, accepted = true},
                new {time = 2.0, x = 33f, allowJump = false, accepted = true},
                new {time = 3.0, x = 66.5f, allowJump = false, accepted = false},
                new {time = 3.1, x = 39f, allowJump = false, accepted = true},
                new {time = 3.2, x = 90f, allowJump = true, accepted = true},
                new {time = 3.3, x = 0f, allowJump = false, accepted = false},
            };
            using (var fixture = new CharacterFixture())
            {
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                float last = 0;
                foreach (var step in steps)
                {
                    if (step.allowJump)
                        copy.AllowJump();
                    Read(copy, Packet(0, Shared.PackPosition(step.x, 100), 0, 0, 0, 0), step.time);
                    if (step.accepted)
                        last = step.x;
                    CharacterFixture.Near(last, copy.syncPos.x, 0.01f, "at " + step.time);
                }
            }
        }

        static string Blocks(Shared copy, double start, double blockSeconds, int blocks)
        {
            return BaseProbe.Console(() => {
                double time = start;
                for (int block = 0; block < blocks; ++block)
                {
                    for (int i = 0; i < Shared.RateBlock; ++i)
                    {
                        time += blockSeconds / Shared.RateBlock;
                        Read(copy, Packet(0, 0, 0, 0, 0, 0), time);
                    }
                }
            });
        }

        // The first block starts the clock; later blocks are measured by the packets' own time
        // stamps, so a burst after a lag is no flood.
        [Test]
        public void TheMasterKicksAPlayerWhosePacketsComeTooOften()
        {
            var cases = new[] {
                new {seconds = 9.0, kicked = true},
                new {seconds = 9.5, kicked = false},
                new {seconds = 20.0, kicked = false},
            };
            foreach (var c in cases)
            {
                using (var fixture = new CharacterFixture())
                {
                    PlayerView other = fixture.Record("flooder", fixture.localActor + 1, 2);
                    Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                    Blocks(copy, 1, 10, 1);
                    Blocks(copy, 11, c.seconds, 1);
                    string feed = fixture.hud.killFeed.text ?? "";
                    Assert.AreEqual(c.kicked, feed.Contains("Kicked for sending too often"), c.seconds + " s: " + feed);
                    string chat = fixture.game.chatOutput.text ?? "";
                    Assert.AreEqual(c.kicked, chat.Contains("flooder was kicked"), c.seconds + " s: " + chat);
                }
            }
        }

        // A copy out of sight is placed only in frames that a number from 30 to 59, drawn anew
        // each frame, divides: now and then over twenty seconds of frames, never in between, and
        // never by the controller. One in sight follows every frame.
        [Test]
        public void AHiddenCopyIsPlacedOnlyNowAndThen()
        {
            using (var fixture = new CharacterFixture())
            {
                PlayerView other = fixture.Record("other", fixture.localActor + 1, 2);
                Shared copy = fixture.Character(other, fixture.localActor + 1, 1);
                copy.visible = false;
                copy.pos = Vector3.zero;
                var placed = new List<int>();
                for (int i = 0; i < 1200; ++i)
                {
                    BaseProbe.NextFrame();
                    int frame = Time.frameCount;
                    Vector3 before = copy.pos;
                    copy.syncPos = new Vector3(frame % 20, 0, 0);
                    copy.UpdateSyncPos();
                    if (copy.pos == copy.syncPos && copy.syncPos != before)
                        placed.Add(frame);
                    else
                        Assert.AreEqual(before, copy.pos, "frame " + frame);
                }
                Assert.IsTrue(placed.Count >= 3, "placed in " + placed.Count + " of 1200 frames");
                foreach (int frame in placed)
                {
                    bool divided = false;
                    for (int n = 30; n < 60; ++n)
                        divided |= frame % n == 0;
                    Assert.IsTrue(divided, "placed in frame " + frame + ", which no number from 30 to 59 divides");
                }
                copy.visible = true;
                copy.syncPos = copy.pos + new Vector3(5, 0, 0);
                copy.UpdateSyncPos();
                Assert.AreEqual(copy.syncPos, copy.pos, "in sight");
            }
        }

        // Remote soldiers of human players follow hard; bots and other characters softly.
        [Test]
        public void ACopyJumpsBeyondThreeUnitsAndIsDrawnWithin()
        {
            var cases = new[] {
                new {distance = 3.5f, soldier = false, bot = false, jumps = true, rate = 5f},
                new {distance = 2.9f, soldier = false, bot = false, jumps = false, rate = 5f},
                new {distance = 2.9f, soldier = true, bot = false, jumps = false, rate = 20f},
                new {distance = 2.9f, soldier = true, bot = true, jumps = false, rate = 5f},
            };
            using (var fixture = new CharacterFixture())
            {
                int actor = fixture.localActor + 1;
                int number = 1;
                foreach (var c in cases)
                {
                    PlayerView other = fixture.Record("other" + number, actor, 2);
                    other.bot = c.bot;
                    Shared copy = fixture.Character(other, actor, number++, c.soldier);
                    copy.pos = Vector3.zero;
                    copy.syncPos = new Vector3(c.distance, 0, 0);
                    copy.UpdateSyncPos();
                    Assert.AreEqual(c.jumps, copy.pos == copy.syncPos, c.distance + ": " + copy.pos);
                    Assert.AreEqual(c.rate, copy.FollowRate, "soldier " + c.soldier + " bot " + c.bot);
                }
                Shared mine = fixture.LocalCharacter();
                mine.pos = new Vector3(4, 0, 0);
                mine.UpdateSyncPos();
                Assert.AreEqual(new Vector3(4, 0, 0), mine.syncPos, "the owner's own position");
            }
        }
    }
}
