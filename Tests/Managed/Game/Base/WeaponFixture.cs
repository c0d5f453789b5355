using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A match with soldiers that carry weapons, each weapon on a child of its soldier with a view
    // of its own; the weapons' timers run on the test's milliseconds and the remote calls that
    // passed the guard are recorded by target and method.
    public sealed class WeaponFixture : IDisposable
    {
        public readonly CharacterFixture characters;
        public readonly List<string> sent = new List<string>();
        public readonly List<object[]> sentArgs = new List<object[]>();
        public readonly List<MonoBehaviour> sentTo = new List<MonoBehaviour>();
        public int ms;
        public double now = 100;
        readonly Func<MonoBehaviour, string, object[], int, string> guard;
        int views;

        public WeaponFixture(Action<Loader> configure = null)
        {
            foreach (Type type in new[] {typeof(GunBase), typeof(Ak47), typeof(M4), typeof(Deagle), typeof(Grenade), typeof(GrenadeItem),
                                         typeof(C4), typeof(Bomb), typeof(HealthPack), typeof(AnimationEvents), typeof(Glass)})
                BaseProbe.RegisterRuntimeScript(type);
            characters = new CharacterFixture(configure);
            guard = NetworkingPeer.remoteCallFilter;
            NetworkingPeer.remoteCallFilter = (target, method, args, sender) => {
                string reason = guard(target, method, args, sender);
                if (reason == null && !(target is Game) && !(target is PlayerView))
                {
                    sent.Add(target.GetType().Name + "." + method);
                    sentArgs.Add(args);
                    sentTo.Add(target);
                }
                return reason;
            };
            Clock(0);
        }

        public Game game
        {
            get { return characters.game; }
        }

        public int LocalActor
        {
            get { return characters.localActor; }
        }

        public void Clock(double seconds, float delta = 0.02f)
        {
            now = 100 + seconds;
            ms = (int)Math.Round(seconds * 1000);
            BaseProbe.SetClock(now, delta);
        }

        public GameObject Make(string name)
        {
            return characters.match.Make(name);
        }

        public int Count(string call)
        {
            return sent.FindAll(entry => entry == call).Count;
        }

        public int CountTo(MonoBehaviour target, string method)
        {
            int count = 0;
            for (int i = 0; i < sent.Count; ++i)
                if (sentTo[i] == target && sent[i].EndsWith("." + method))
                    ++count;
            return count;
        }

        // The prefabs network instantiation may make, beside the match's record.
        public void Resources(params GameObject[] prefabs)
        {
            var names = new List<string> {"record"};
            var objects = new List<Object> {characters.match.recordPrefab};
            foreach (GameObject prefab in prefabs)
            {
                names.Add(prefab.name);
                objects.Add(prefab);
            }
            BaseProbe.UseResources(names.ToArray(), objects.ToArray());
        }

        // A networked object of an actor, numbered among its views.
        public T Owned<T>(string name, int actor) where T : Bs
        {
            GameObject holder = Make(name);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 300 + ++views, null);
            return holder.AddComponent<T>();
        }

        // A soldier of a record, visible, standing at a place, with a model that animates.
        public Player Soldier(PlayerView record, int actor, Vector3 at)
        {
            var soldier = (Player)characters.Character(record, actor, 10 + views++, true);
            soldier.transform.position = at;
            soldier.visible = true;
            soldier.controller = soldier.GetComponent<CharacterController>();
            // The controller takes its place anew when it is switched on.
            soldier.controller.enabled = false;
            soldier.controller.enabled = true;
            GameObject model = Make(record.playerName + " model");
            model.transform.parent = soldier.transform;
            model.AddComponent<Animation>();
            soldier.model = model.AddComponent<Bs>();
            GameObject aim = Make(record.playerName + " aim");
            aim.transform.parent = soldier.cam.transform;
            soldier.camOffset = aim.transform;
            return soldier;
        }

        public Player LocalSoldier(Vector3 at)
        {
            Player soldier = Soldier(characters.localRecord, LocalActor, at);
            Bs._Shared = soldier;
            return soldier;
        }

        public PlayerView Record(string name, int actor, int team, bool bot = false)
        {
            PlayerView record = characters.Record(name, actor, team);
            record.bot = bot;
            return record;
        }

        // A weapon of the soldier on a child with its own view among the owner's; hands with the
        // given clips and their lengths in seconds.
        public T Weapon<T>(Player soldier, params object[] clips) where T : GunBase
        {
            GameObject holder = Make(soldier.name + " " + typeof(T).Name);
            holder.transform.parent = soldier.transform;
            holder.transform.localPosition = Vector3.zero;
            int actor = ParleyView.Get(soldier).viewID.ID / ParleyNetwork.MaxViewIds;
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 100 + ++views, null);
            T weapon = holder.AddComponent<T>();
            weapon.pl = soldier;
            weapon.timer = new ferk.Timer(() => ms);
            GameObject hands = Make(typeof(T).Name + " hands");
            Animation animation = hands.AddComponent<Animation>();
            for (int i = 0; i + 1 < clips.Length; i += 2)
                animation.AddClip(Clip((float)clips[i + 1]), (string)clips[i]);
            weapon.hands = hands.transform;
            return weapon;
        }

        public static AnimationClip Clip(float seconds)
        {
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, seconds, 1));
            return clip;
        }

        // A box of a layer, its collider registered with the physics at once.
        public GameObject Wall(string name, Vector3 at, Vector3 size, int layer)
        {
            GameObject wall = Make(name);
            wall.layer = layer;
            wall.transform.position = at;
            wall.AddComponent<BoxCollider>().size = size;
            return wall;
        }

        public void Dispose()
        {
            NetworkingPeer.remoteCallFilter = guard;
            Bs.fireInput = false;
            Bs.effectsThisFrame = 0;
            characters.Dispose();
        }
    }
}
