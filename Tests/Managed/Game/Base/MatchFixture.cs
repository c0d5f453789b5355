using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A match on a one-box map, offline on Parley, with its loader, a record prefab and the
    // guard's decisions recorded in the order the calls ran.
    public sealed class MatchFixture : IDisposable
    {
        readonly List<GameObject> made = new List<GameObject>();
        Func<MonoBehaviour, string, object[], int, string> guard;
        public readonly List<string> calls = new List<string>();
        // The arguments of each of calls.
        public readonly List<object[]> callArgs = new List<object[]>();
        public readonly Loader loader;
        public readonly Game game;
        public readonly GameObject recordPrefab;
        const int SceneViewNumber = 999;

        public MatchFixture(Action<Loader> configure = null)
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Account), typeof(Game), typeof(PlayerView), typeof(Hostage),
                                         typeof(ParleyView), typeof(ParleyHandler)})
                BaseProbe.RegisterRuntimeScript(type);
            BaseProbe.UsePhysicsManager();
            BaseProbe.UseGameNames();
            ParleyNetwork.offlineMode = true;
            BaseProbe.BeginNetwork();
            ParleyNetwork.CreateRoom("match");
            GameObject loaderHolder = Make("Loader");
            loader = loaderHolder.AddComponent<Loader>();
            loader.netStarted = true;
            loader.android = false;
            loader.mapPath = "maps/Yard.map";
            loader.account = loaderHolder.AddComponent<Account>();
            if (configure != null)
                configure(loader);
            Make("Yard").AddComponent<BoxCollider>().size = new Vector3(40, 8, 40);
            recordPrefab = Make("Record");
            recordPrefab.AddComponent<ParleyView>();
            recordPrefab.AddComponent<PlayerView>();
            BaseProbe.UseResources(new[] {"record"}, new Object[] {recordPrefab});
            GameObject holder = Make("Game");
            holder.SetActiveRecursively(false);
            ParleyView view = holder.AddComponent<ParleyView>();
            game = holder.AddComponent<Game>();
            game.playerViewPrefab = recordPrefab;
            holder.active = true;
            // The match's scene view, numbered as the map's data numbers it.
            view.viewID = new ParleyViewID(SceneViewNumber, null);
            ParleyNetwork.networkingPeer.parleyViews[SceneViewNumber] = view;
            // Every script of the base puts the guard in front when it wakes; the record of the
            // calls goes behind it once the match is made.
            guard = NetworkingPeer.remoteCallFilter;
            NetworkingPeer.remoteCallFilter = (target, method, args, sender) => {
                string reason = guard(target, method, args, sender);
                if (reason == null && target is Game)
                {
                    calls.Add(method);
                    callArgs.Add(args);
                }
                return reason;
            };
        }

        public GameObject Make(string name)
        {
            var gameObject = new GameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        // A record of another player, numbered as that player's first view.
        public PlayerView Record(string name, int actor)
        {
            GameObject holder = Make(name);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 1, null);
            PlayerView view = holder.AddComponent<PlayerView>();
            view.playerName = name;
            if (!game.playerViews.Contains(view))
                game.playerViews.Add(view);
            return view;
        }

        public void Dispose()
        {
            NetworkingPeer.remoteCallFilter = guard;
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            foreach (PlayerView view in Object.FindObjectsOfType(typeof(PlayerView)))
                Object.DestroyImmediate(view.gameObject);
            BaseProbe.UseResources(null, null);
            BaseProbe.EndNetwork();
            ParleyNetwork.offlineMode = false;
            ParleyNetwork.networkingPeer.parleyViews.Clear();
            Bs._Loader = null;
            Bs._Game = null;
        }
    }
}
