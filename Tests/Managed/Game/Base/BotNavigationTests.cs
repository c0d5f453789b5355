using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The bots' planning on a navigation mesh, the motion along off-mesh links on every device,
    // the guard of the link calls and the choice of the enemy to attack.
    public class BotNavigationTests
    {
        // A bot soldier controlled here with a planning agent, standing at the place.
        static Player Bot(WeaponFixture f, Vector3 at, int team = 1)
        {
            Player bot = f.Soldier(f.Record("bot " + at, f.LocalActor, team, true), f.LocalActor, at);
            NavMeshAgent agent = bot.gameObject.AddComponent<NavMeshAgent>();
            agent.updatePosition = false;
            agent.updateRotation = false;
            bot.navMeshAgentCache = agent;
            return bot;
        }

        [Test]
        public void TheLinkMotionIsSlowerAcrossForAHighClimbAndDownForADeepDrop()
        {
            var cases = new[] {
                new {what = "4 up", d = new Vector3(3, 4, 0), frame = 0.02f, step = new Vector3(0.6f / 3, 0.8f, 0) * 0.16f},
                new {what = "0.5 down", d = new Vector3(3, -0.5f, 0), frame = 0.02f,
                     step = new Vector3(0.98639f, -0.16440f / 0.7f, 0) * 0.16f},
                new {what = "a frame of 0.1 s", d = new Vector3(10, 0, 0), frame = 0.1f, step = new Vector3(0.32f, 0, 0)},
            };
            foreach (var c in cases)
            {
                Vector3 step = Shared.LinkStep(c.d, c.frame);
                CharacterFixture.Near(c.step.x, step.x, 0.0005f, c.what + " x");
                CharacterFixture.Near(c.step.y, step.y, 0.0005f, c.what + " y");
                CharacterFixture.Near(c.step.z, step.z, 0.0005f, c.what + " z");
            }
        }

        // The owner's call moves every copy, a remote one too, through the wall the controller
        // would stop at; the call that ends the link stops it.
        [Test]
        public void EveryCopyMovesAlongTheLinkThroughWallsUntilItEnds()
        {
            using (var f = new WeaponFixture())
            {
                int other = f.LocalActor + 1;
                Player remote = f.Soldier(f.Record("remote bot", other, 2, true), other, new Vector3(0, 0.1f, 0));
                f.Wall("wall", new Vector3(0.5f, 1, 0), new Vector3(0.1f, 3, 3), GameNames.Layers.Sight.number);
                remote.SetNavMeshLinkOn(new Vector3(3, 0.1f, 0));
                f.Clock(1, 0.1f);
                remote.UpdateNavMeshLink2();
                CharacterFixture.Near(0.32f, remote.pos.x, 0.001f, "one step");
                for (int i = 0; i < 6; ++i)
                    remote.UpdateNavMeshLink2();
                Assert.IsTrue(remote.pos.x > 2, "through the wall: " + remote.pos);
                remote.SetNavMeshLinkOff();
                Vector3 at = remote.pos;
                remote.UpdateNavMeshLink2();
                Assert.AreEqual(at, remote.pos);
            }
        }

        [Test]
        public void TheGuardTakesALinkOnlyFromTheOwnerToAnEndOfTheMapsLinksNearby()
        {
            using (var f = new WeaponFixture())
            {
                Player bot = f.Soldier(f.Record("bot", f.LocalActor, 1, true), f.LocalActor, new Vector3(20, 2, 4));
                GameObject link = f.Make("Drop");
                link.AddComponent<OffMeshLink>();
                foreach (Vector3 end in new[] {new Vector3(22, 2, 4), new Vector3(25, 0, 4)})
                {
                    GameObject child = f.Make("end");
                    child.transform.parent = link.transform;
                    child.transform.position = end;
                }
                int owner = f.LocalActor;
                var cases = new[] {
                    new {what = "the link's far end", args = new object[] {new Vector3(25.3f, 0, 4)}, sender = owner, taken = true},
                    new {what = "its near end", args = new object[] {new Vector3(22, 2, 4.4f)}, sender = owner, taken = true},
                    new {what = "another player", args = new object[] {new Vector3(25, 0, 4)}, sender = owner + 1, taken = false},
                    new {what = "beside the ends", args = new object[] {new Vector3(24, 0, 4)}, sender = owner, taken = false},
                    new {what = "not finite", args = new object[] {new Vector3(float.NaN, 0, 4)}, sender = owner, taken = false},
                    new {what = "no vector", args = new object[] {25}, sender = owner, taken = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.taken, RemoteCallRules.Check(bot, "SetNavMeshLinkOn", c.args, c.sender) == null, c.what);
                bot.transform.position = new Vector3(10, 0, 4);
                Assert.IsNotNull(RemoteCallRules.Check(bot, "SetNavMeshLinkOn", new object[] {new Vector3(25, 0, 4)}, owner),
                                 "an end more than 10 units from the character here");
                Assert.IsNull(RemoteCallRules.Check(bot, "SetNavMeshLinkOff", new object[0], owner), "the owner ends it");
                Assert.IsNotNull(RemoteCallRules.Check(bot, "SetNavMeshLinkOff", new object[0], owner + 1), "another does not");
            }
        }

        // The bot stops within the stop distance of its path's end and keeps going beyond it; a
        // stuck one is put where its agent is.
        [Test]
        public void ABotStopsWithinTheStopDistanceOfItsPathsEnd()
        {
            BotNavProbe.LoadNavMesh(BotNavProbe.FlatTile);
            try
            {
                foreach (float distance in new[] {2.4f, 2.6f})
                {
                    using (var f = new WeaponFixture())
                    {
                        f.Clock(1);
                        Player bot = Bot(f, new Vector3(1, 0, 1));
                        bot.navMeshAgentDestination = new Vector3(1 + distance, 0, 1);
                        CharacterFixture.Near(1 + distance, bot.NavMeshAgent.pathEndPosition.x, 0.01f, "the path's end");
                        bot.move = Vector3.forward;
                        bot.CorrectNavPos();
                        Assert.AreEqual(distance < bot.stopDistance, bot.move == Vector3.zero, "at " + distance);
                    }
                }
            }
            finally
            {
                BotNavProbe.UnloadNavMesh();
            }
        }

        // A fresh bot, or one whose every request failed, stands instead of walking the course
        // its agent may still hold; once a path is planned it walks.
        [Test]
        public void ABotStandsUntilItsFirstPathIsPlanned()
        {
            BotNavProbe.LoadNavMesh(BotNavProbe.FlatTile);
            try
            {
                using (var f = new WeaponFixture())
                {
                    f.Clock(1);
                    Player bot = Bot(f, new Vector3(1, 0, 1));
                    bot.NavMeshAgent.SetDestination(new Vector3(9, 0, 9));
                    BotNavProbe.StepNavigation(2);
                    bot.UpdateBot();
                    Assert.AreEqual(Vector3.zero, bot.move, "no path of its own yet");
                    Assert.IsFalse(bot.pathPlanned);
                    f.Clock(2);
                    bot.navMeshAgentDestination = new Vector3(9, 0, 1);
                    BotNavProbe.StepNavigation(2);
                    f.Clock(2.02);
                    bot.UpdateBot();
                    Assert.IsTrue(bot.pathPlanned);
                    Assert.IsTrue(bot.move.magnitude > 0.9f, "walks: " + bot.move);
                }
            }
            finally
            {
                BotNavProbe.UnloadNavMesh();
            }
        }

        // A request each 0.1 s at most; a partial path keeps further requests off for 3 s; the
        // destination is recorded also when no path was handed on.
        [Test]
        public void PathRequestsAreRateLimitedAndAPartialPathIsKeptForThreeSeconds()
        {
            BotNavProbe.LoadNavMesh(BotNavProbe.Island);
            try
            {
                using (var f = new WeaponFixture())
                {
                    f.Clock(1);
                    Player bot = Bot(f, new Vector3(3, 0, 3));
                    Vector3 island = new Vector3(16, 0, 16);
                    Vector3 corridor = new Vector3(9, 0, 3);
                    bot.navMeshAgentDestination = island;
                    Assert.AreEqual(island, bot.navMeshAgentDestination);
                    Assert.AreEqual(NavPathStatus.Partial, bot.NavMeshAgent.pathStatus, "the island is out of reach");
                    var steps = new[] {
                        new {at = 1.05, dest = corridor, taken = false, what = "within 0.1 s"},
                        new {at = 2.0, dest = corridor, taken = false, what = "the partial path within 3 s"},
                        new {at = 4.05, dest = corridor, taken = true, what = "after 3 s"},
                        new {at = 4.1, dest = island, taken = false, what = "0.05 s later"},
                        new {at = 4.2, dest = island, taken = true, what = "0.15 s later"},
                    };
                    foreach (var s in steps)
                    {
                        Vector3 before = bot.navMeshAgentDestination;
                        f.Clock(s.at);
                        bot.navMeshAgentDestination = s.dest;
                        Assert.AreEqual(s.taken ? s.dest : before, bot.navMeshAgentDestination, s.what);
                    }
                    Assert.IsTrue(bot.pathPlanned);
                }
            }
            finally
            {
                BotNavProbe.UnloadNavMesh();
            }
        }

        // The choice of the enemy: a very close one controlled here even unseen, the current
        // target while seen, a seen one within 5 units first; with the front view only, one
        // behind only after a recent hit; never a seen one controlled elsewhere.
        [Test]
        public void TheEnemyChosenIsACloseOneThenTheSeenTargetThenANearSeenOne()
        {
            var cases = new[] {
                new {what = "at 2.9 behind a wall over one seen at 8", close = 2.9f, far = 8f, wall = true, front = false, hit = false,
                     remote = false, chosen = "close"},
                new {what = "seen at 4 over one seen at 8", close = 4f, far = 8f, wall = false, front = false, hit = false,
                     remote = false, chosen = "close"},
                new {what = "behind a wall at 4, seen at 8", close = 4f, far = 8f, wall = true, front = false, hit = false,
                     remote = false, chosen = "far"},
                new {what = "the front view, both behind", close = -4f, far = -8f, wall = false, front = true, hit = false,
                     remote = false, chosen = "none"},
                new {what = "the front view after a hit", close = -4f, far = -8f, wall = false, front = true, hit = true,
                     remote = false, chosen = "close"},
                new {what = "controlled elsewhere", close = 4f, far = 8f, wall = false, front = false, hit = false, remote = true,
                     chosen = "none"},
            };
            foreach (var c in cases)
            {
                using (var f = new WeaponFixture())
                {
                    f.Clock(10);
                    Player bot = f.Soldier(f.Record("bot", f.LocalActor, 1, true), f.LocalActor, new Vector3(0, 1, 0));
                    int actor = c.remote ? f.LocalActor + 1 : f.LocalActor;
                    Player close = f.Soldier(f.Record("close", actor, 2, !c.remote), actor, new Vector3(0.6f * c.close, 1, 0.8f * c.close));
                    Player far = f.Soldier(f.Record("far", actor, 2, !c.remote), actor, new Vector3(0, 1, c.far));
                    if (c.wall)
                        f.Wall("wall", new Vector3(0.3f * c.close, 1, 0.4f * c.close), new Vector3(1, 3, 1), GameNames.Layers.Sight.number);
                    bot.frontViewOnly = c.front;
                    bot.hitTime = c.hit ? Time.time - 2 : -100;
                    Shared chosen = bot.UpdateVisibleEnemy();
                    string name = chosen == close ? "close" : chosen == far ? "far" : chosen == null ? "none" : chosen.name;
                    Assert.AreEqual(c.chosen, name, c.what);
                }
            }
        }

        [Test]
        public void ASeenTargetStaysTheTargetEvenWhenControlledElsewhere()
        {
            using (var f = new WeaponFixture())
            {
                f.Clock(10);
                Player bot = f.Soldier(f.Record("bot", f.LocalActor, 1, true), f.LocalActor, new Vector3(0, 1, 0));
                int other = f.LocalActor + 1;
                Player human = f.Soldier(f.Record("human", other, 2), other, new Vector3(0, 1, 12));
                Player near = f.Soldier(f.Record("near bot", f.LocalActor, 2, true), f.LocalActor, new Vector3(4, 1, 0));
                bot.enemy = human;
                Assert.AreEqual(human, bot.UpdateVisibleEnemy(), "seen");
                f.Wall("wall", new Vector3(0, 1, 6), new Vector3(3, 3, 0.2f), GameNames.Layers.Sight.number);
                Assert.AreEqual(near, bot.UpdateVisibleEnemy(), "hidden, the target gives way");
                Assert.IsFalse(bot.PlayerVisible(human.hpos));
            }
        }
    }
}
