using System;
using VektuEngine;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A match with characters: the local player's record and character, other players' records
    // and their characters as remote copies, each with a controller and a view holder.
    public sealed class CharacterFixture : IDisposable
    {
        public readonly MatchFixture match;
        public readonly PlayerView localRecord;
        public readonly int localActor;
        public readonly Hud hud;
        int records;

        public CharacterFixture(Action<Loader> configure = null)
        {
            foreach (Type type in new[] {typeof(Bs), typeof(Shared), typeof(Player), typeof(ObsCamera), typeof(Hud)})
                BaseProbe.RegisterRuntimeScript(type);
            match = new MatchFixture(configure);
            match.game.OnConnected();
            localRecord = match.game.localView;
            localRecord.SetTeam(1);
            localActor = ParleyNetwork.player.ID;
            CharacterCallRules.tickCount = NextSecond;
            hud = match.Make("Hud").AddComponent<Hud>();
            hud.killFeed = match.Make("Kill feed").AddComponent<GUIText>();
            hud.infoText = match.Make("Info").AddComponent<GUIText>();
            Bs.hudCache = hud;
            match.game.chatOutput = match.Make("Chat").AddComponent<GUIText>();
        }

        // Each check of the damage limit a second after the last: the limit has its own test.
        static int clock;
        static int NextSecond()
        {
            clock += 1000;
            return clock;
        }

        public static void Near(float expected, float actual, float tolerance, string message = null)
        {
            VektuTesting.Assert.IsTrue(Mathf.Abs(expected - actual) <= tolerance,
                                       (message ?? "") + ": " + actual + " is not within " + tolerance + " of " + expected);
        }

        public Game game
        {
            get { return match.game; }
        }

        public PlayerView Record(string name, int actor, int team)
        {
            PlayerView record = match.Record(name, actor);
            // Each record its own view number among the actor's, after the characters'.
            ParleyView.Get(record).viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 500 + ++records, null);
            record.team = team;
            return record;
        }

        // The character of a record, its view numbered among the actor's views, linked to it.
        public Shared Character(PlayerView record, int actor, int number, bool soldier = false)
        {
            GameObject holder = match.Make(record.playerName + " character");
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + number, null);
            holder.AddComponent<CharacterController>();
            GameObject view = match.Make(record.playerName + " view");
            view.transform.parent = holder.transform;
            Bs cam = view.AddComponent<Bs>();
            Shared shared = soldier ? holder.AddComponent<Player>() : holder.AddComponent<Shared>();
            shared.cam = cam;
            shared.SetPlayerView(ParleyView.Get(record).viewID);
            return shared;
        }

        public Shared LocalCharacter()
        {
            Shared shared = Character(localRecord, localActor, 10);
            Bs._Shared = shared;
            return shared;
        }

        public void Dispose()
        {
            Bs._Shared = null;
            Bs.hudCache = null;
            Bs._Player = null;
            CharacterCallRules.tickCount = () => Environment.TickCount;
            match.Dispose();
        }
    }
}
