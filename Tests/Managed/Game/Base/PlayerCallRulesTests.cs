using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    // The guard's rules of the soldier's calls: stance and jump from the owner, teleports only
    // to the exit of an entry beside the soldier, launches only at the speed of a pad beside it.
    public class PlayerCallRulesTests
    {
        [Test]
        public void StanceAndJumpComeFromTheOwnerOnly()
        {
            using (var f = new SoldierFixture())
            {
                int owner = ParleyNetwork.player.ID;
                var cases = new[] {
                    new {method = "Jump", args = new object[0], sender = owner, allowed = true},
                    new {method = "Jump", args = new object[0], sender = owner + 1, allowed = false},
                    new {method = "SetCrouch", args = new object[] {true}, sender = owner, allowed = true},
                    new {method = "SetCrouch", args = new object[] {1}, sender = owner, allowed = false},
                    new {method = "SetStref", args = new object[] {false}, sender = owner, allowed = true},
                    new {method = "SetStref", args = new object[] {true}, sender = owner + 1, allowed = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.allowed, RemoteCallRules.Check(f.soldier, c.method, c.args, c.sender) == null,
                                    c.method + " from " + (c.sender == owner ? "the owner" : "another player"));
            }
        }

        [Test]
        public void ATeleportLeadsOnlyToTheExitOfAnEntryBesideTheSoldier()
        {
            using (var f = new SoldierFixture())
            {
                int owner = ParleyNetwork.player.ID;
                Vector3 here = f.soldier.transform.position;
                GameObject near = Place(f, "gate", here + new Vector3(2, 0, 0));
                GameObject far = Place(f, "far", here + new Vector3(10, 0, 0));
                GameObject nearExit = Place(f, "gate", new Vector3(30, 1, 30));
                GameObject farExit = Place(f, "far", new Vector3(-30, 1, 30));
                f.game.tagged1 = new[] {near, far};
                f.game.tagged2 = new[] {nearExit, farExit};
                var cases = new[] {
                    new {to = new Vector3(30, 1.2f, 30), sender = owner, allowed = true},
                    new {to = new Vector3(30.3f, 1.2f, 30), sender = owner, allowed = true},
                    new {to = new Vector3(31, 1.2f, 30), sender = owner, allowed = false},
                    new {to = new Vector3(-30, 1.2f, 30), sender = owner, allowed = false},
                    new {to = new Vector3(float.NaN, 0, 0), sender = owner, allowed = false},
                    new {to = new Vector3(30, 1.2f, 30), sender = owner + 1, allowed = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.allowed, RemoteCallRules.Check(f.soldier, "Telerport", new object[] {c.to}, c.sender) == null,
                                    "to " + c.to + " from " + c.sender);
            }
        }

        [Test]
        public void ALaunchGoesOnlyAtTheSpeedOfAPadBesideTheSoldier()
        {
            using (var f = new SoldierFixture())
            {
                int owner = ParleyNetwork.player.ID;
                GameObject pad = Place(f, "pad", f.soldier.transform.position + new Vector3(0, 0, 2));
                pad.transform.localScale = new Vector3(1, 1, 1.5f);
                GameObject farPad = Place(f, "far pad", f.soldier.transform.position + new Vector3(0, 0, 8));
                farPad.transform.localScale = new Vector3(1, 1, 3);
                f.game.tagged3 = new[] {farPad, pad};
                var cases = new[] {
                    new {launch = new Vector3(0, 0, 15), allowed = true},
                    new {launch = new Vector3(0, 0.05f, 15), allowed = true},
                    new {launch = new Vector3(0, 0, 30), allowed = false},
                    new {launch = new Vector3(0, 100, 0), allowed = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.allowed, RemoteCallRules.Check(f.soldier, "Jumper", new object[] {c.launch}, owner) == null,
                                    "at " + c.launch);
                f.game.tagged3 = null;
                Assert.IsNotNull(RemoteCallRules.Check(f.soldier, "Jumper", new object[] {new Vector3(0, 0, 15)}, owner), "a map without pads");
            }
        }

        static GameObject Place(SoldierFixture f, string name, Vector3 at)
        {
            GameObject placed = f.input.match.Make(name);
            placed.transform.position = at;
            return placed;
        }
    }
}
