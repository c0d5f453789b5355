using VektuEngine;

namespace GameBaseTests
{
    // A character that counts its deaths, owned by the local player.
    public class FrameCharacter : Shared
    {
        public int dieCalls;

        public override void RPCDie()
        {
            ++dieCalls;
        }

        public static FrameCharacter Make(MatchFixture match, string name, int team, bool bot)
        {
            int actor = ParleyNetwork.player.ID;
            PlayerView view = match.Record(name + " record", actor);
            view.team = team;
            view.bot = bot;
            GameObject holder = match.Make(name);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 2 + match.game.shareds.Count, null);
            FrameCharacter character = holder.AddComponent<FrameCharacter>();
            character.pv = view;
            match.game.shareds.Add(character);
            return character;
        }
    }
}
