using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Spawning on the master of an offline match: where each character lands per mode, the
    // free points far from the enemy, bots with their records, and the prefab of each kind.
    public class GameSpawnTests
    {
        sealed class Spawning : IDisposable
        {
            public readonly CharacterFixture fixture;
            public readonly GameObject tSpawn;
            public readonly GameObject ctSpawn;
            public readonly GameObject freePoint;

            public Spawning(Action<Loader> configure = null)
            {
                fixture = new CharacterFixture(configure);
                GameObject soldier = fixture.match.Make("Soldier");
                soldier.AddComponent<ParleyView>();
                soldier.AddComponent<CharacterController>();
                soldier.AddComponent<Shared>();
                BaseProbe.UseResources(new[] {"record", "soldier"}, new Object[] {fixture.match.recordPrefab, soldier});
                Game game = fixture.game;
                game.soldierPrefab = soldier;
                tSpawn = Point("T spawn", new Vector3(-10, 0, 0));
                ctSpawn = Point("CT spawn", new Vector3(10, 0, 0));
                freePoint = Point("Free point", new Vector3(0, 0, 15));
                game.tSpawns = new[] {tSpawn};
                game.ctSpawns = new[] {ctSpawn};
                game.botPoints = new[] {freePoint};
            }

            public GameObject Point(string name, Vector3 at)
            {
                GameObject point = fixture.match.Make(name);
                point.transform.position = at;
                return point;
            }

            public void Dispose()
            {
                foreach (Shared shared in Object.FindObjectsOfType(typeof(Shared)))
                    Object.DestroyImmediate(shared.gameObject);
                fixture.Dispose();
            }
        }

        [Test]
        public void EachModePlacesTheCharacterAtItsPointLifted()
        {
            var cases = new[] {
                new {deathMatch = false, survival = false, team = 1, at = "T spawn"},
                new {deathMatch = false, survival = false, team = 2, at = "CT spawn"},
                new {deathMatch = true, survival = false, team = 1, at = "Free point"},
                new {deathMatch = true, survival = false, team = 2, at = "Free point"},
                new {deathMatch = false, survival = true, team = 1, at = "Free point"},
                new {deathMatch = false, survival = true, team = 2, at = "CT spawn"},
            };
            foreach (var c in cases)
            {
                using (var spawning = new Spawning(l => {
                    l.teamDeathMatch = c.deathMatch;
                    l.survival = c.survival;
                }))
                {
                    PlayerView record = spawning.fixture.localRecord;
                    record.SetTeam(c.team);
                    string console = BaseProbe.Console(() => spawning.fixture.game.InstanciateShared(record, spawning.fixture.game.soldierPrefab));
                    string what = "deathmatch " + c.deathMatch + ", survival " + c.survival + ", team " + c.team;
                    Assert.IsNotNull(record.pl, what);
                    Vector3 expected = GameObject.Find(c.at).transform.position + Vector3.up * Game.SpawnLift;
                    Assert.IsTrue(Vector3.Distance(expected, record.pl.pos) < 0.001f, what + ": at " + record.pl.pos);
                    Assert.IsTrue(record.pl.enabled, what + ": linked");
                    Assert.IsTrue(spawning.fixture.game.shareds.Contains(record.pl), what);
                    Assert.AreEqual(0f, record.pl.transform.forward.y, what + ": looking level");
                    string line = string.Format("Spawn: \"{0}\" team {1} at ", record.playerName, c.team);
                    Assert.IsTrue(console.Contains(line), what + ": " + console);
                }
            }
        }

        // With enemies the spawn is one of the two points farthest from their nearest enemy.
        [Test]
        public void TheFreeSpawnIsFarFromTheNearestEnemy()
        {
            using (var spawning = new Spawning())
            {
                Game game = spawning.fixture.game;
                game.botPoints = new[] {
                    spawning.Point("near", new Vector3(2, 0, 0)), spawning.Point("far", new Vector3(30, 0, 0)),
                    spawning.Point("middle", new Vector3(12, 0, 0)), spawning.Point("farther", new Vector3(-40, 0, 0)),
                };
                PlayerView enemy = spawning.fixture.Record("enemy", spawning.fixture.localActor + 1, 2);
                spawning.fixture.Character(enemy, spawning.fixture.localActor + 1, 1).pos = Vector3.zero;
                PlayerView enemy2 = spawning.fixture.Record("enemy2", spawning.fixture.localActor + 1, 2);
                spawning.fixture.Character(enemy2, spawning.fixture.localActor + 1, 2).pos = new Vector3(-30, 0, 0);
                var seen = new HashSet<float>();
                for (int i = 0; i < 200; ++i)
                    seen.Add(game.GetRandomSpawn(1).x);
                Assert.AreSequenceEqual(new[] {12f, 30f}, Sorted(seen), "the two farthest from their nearest enemy");
                var own = new HashSet<float>();
                for (int i = 0; i < 200; ++i)
                    own.Add(game.GetRandomSpawn(2).x);
                Assert.AreEqual(4, own.Count, "no enemies of team 2: any point");
                game.botPoints = new[] {game.botPoints[0]};
                for (int i = 0; i < 20; ++i)
                    Assert.AreEqual(2f, game.GetRandomSpawn(1).x, "one point is always used");
            }
        }

        static float[] Sorted(HashSet<float> values)
        {
            var list = new List<float>(values);
            list.Sort();
            return list.ToArray();
        }

        [Test]
        public void TheRoundsSpawnIndexNeverDrawsTheLastPoint()
        {
            using (var spawning = new Spawning())
            {
                Game game = spawning.fixture.game;
                Assert.AreEqual(0, game.TSpawnRandomIndex, "one point");
                game.ctSpawns = new[] {spawning.ctSpawn, spawning.tSpawn, spawning.freePoint};
                var drawn = new HashSet<int>();
                for (int i = 0; i < 200; ++i)
                    drawn.Add(game.CTSpawnRandomIndex);
                Assert.IsTrue(drawn.SetEquals(new[] {0, 1}), string.Join(",", Array.ConvertAll(new List<int>(drawn).ToArray(), d => d.ToString())));
            }
        }

        [Test]
        public void ThePrefabFollowsTheKindOnlyInZombieModes()
        {
            var cases = new[] {
                new {zombies = false, survival = false, type = PlType.Monster, prefab = "Soldier"},
                new {zombies = true, survival = false, type = PlType.Monster, prefab = "Monster"},
                new {zombies = false, survival = true, type = PlType.FatMonster, prefab = "Fat"},
                new {zombies = true, survival = false, type = PlType.Kamikaze, prefab = "Soldier"},
                new {zombies = true, survival = false, type = PlType.Soldier, prefab = "Soldier"},
            };
            foreach (var c in cases)
            {
                using (var spawning = new Spawning(l => {
                    l.zombieMode = c.zombies;
                    l.custom = true;
                    l.survival = c.survival;
                }))
                {
                    spawning.fixture.game.monsterPrefab = spawning.Point("Monster", Vector3.zero);
                    spawning.fixture.game.fatMonsterPrefab = spawning.Point("Fat", Vector3.zero);
                    Assert.AreEqual(c.prefab, spawning.fixture.game.GetPrefab(c.type).name, c.type + " zombies " + c.zombies);
                }
            }
        }

        // Each bot has a name of its own, its kind, its team and a linked character; a
        // kamikaze is marked as one.
        [Test]
        public void ABotGetsItsRecordAndCharacter()
        {
            using (var spawning = new Spawning())
            {
                Game game = spawning.fixture.game;
                game.AddBot((int)PlType.Kamikaze, 2);
                game.AddBot((int)PlType.Soldier, 1);
                // The records list themselves when they start; the tests find them at once.
                var records = new List<PlayerView>();
                foreach (PlayerView record in Object.FindObjectsOfType(typeof(PlayerView)))
                    if (record.bot)
                        records.Add(record);
                Assert.AreEqual(2, records.Count);
                game.playerViews.AddRange(records);
                PlayerView kamikaze = records.Find(v => v.plType == PlType.Kamikaze);
                PlayerView soldier = records.Find(v => v.plType == PlType.Soldier);
                Assert.IsTrue(kamikaze.bot);
                Assert.IsTrue(kamikaze.kamikaze);
                Assert.IsFalse(soldier.kamikaze);
                Assert.AreEqual(2, kamikaze.team);
                Assert.AreEqual(PlType.Kamikaze, kamikaze.plType);
                Assert.AreNotEqual(kamikaze.playerName, soldier.playerName);
                Assert.IsTrue(kamikaze.playerName.StartsWith(spawning.fixture.localRecord.playerName), kamikaze.playerName);
                Assert.IsNotNull(kamikaze.pl);
                Assert.IsTrue(kamikaze.pl.enabled);
                Assert.IsTrue(kamikaze.pl.bot);
                game.RemoveBot(PlType.Soldier, 2);
                Assert.IsNotNull(soldier.pl, "no soldier bot of team 2");
            }
        }

        // Each engine bot takes two network groups; past 28 taken no bot is added, and the log
        // says why.
        [Test]
        public void OnTheEngineBackEndBotsStopShortOfTheGroups()
        {
            using (var match = new MatchFixture(l => l.vektuNetwork = true))
            {
                bool[] saved = (bool[])Bs.networkGroups.Clone();
                try
                {
                    for (int i = 0; i < Bs.networkGroups.Length; ++i)
                        Bs.networkGroups[i] = i < 29;
                    int records = Object.FindObjectsOfType(typeof(PlayerView)).Length;
                    string console = BaseProbe.Console(() => match.game.AddBot(0, 1));
                    Assert.AreEqual(records, Object.FindObjectsOfType(typeof(PlayerView)).Length);
                    Assert.IsTrue(console.Contains("no bot is added: 29 of 32"), console);
                }
                finally
                {
                    saved.CopyTo(Bs.networkGroups, 0);
                }
            }
        }
    }
}
