using System;
using VektuEngine;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // A soldier of the local player standing in a match on a desktop with a locked cursor, its
    // view and model as children, on a ground box of the level layer; the input is scripted and
    // the clock is the test's.
    public sealed class SoldierFixture : IDisposable
    {
        public readonly InputFixture input;
        public readonly Player soldier;
        public readonly PlayerView record;
        public readonly Bs view;
        public readonly Bs model;

        public SoldierFixture(int actor = 0)
        {
            foreach (Type type in new[] {typeof(Player), typeof(Bs), typeof(ObsCamera)})
                BaseProbe.RegisterRuntimeScript(type);
            input = new InputFixture(false);
            input.input.cursorLocked = true;
            if (actor == 0)
                actor = ParleyNetwork.player.ID;
            GameObject ground = input.match.Make("Ground");
            ground.layer = GameNames.Layers.Sight.number;
            ground.AddComponent<BoxCollider>().size = new Vector3(100, 1, 100);
            ground.transform.position = new Vector3(0, -0.5f, 0);
            record = input.match.Record("soldier", actor);
            record.team = 2;
            GameObject holder = input.match.Make("Soldier");
            holder.transform.position = new Vector3(0, 1, 0);
            holder.AddComponent<ParleyView>().viewID = new ParleyViewID(actor * ParleyNetwork.MaxViewIds + 2, null);
            holder.AddComponent<CharacterController>();
            view = Child(holder, "View", new Vector3(0, 0.7f, 0));
            model = Child(holder, "Model", Vector3.zero);
            soldier = holder.AddComponent<Player>();
            soldier.cam = view;
            soldier.model = model;
            soldier.pv = record;
            soldier.controller = holder.GetComponent<CharacterController>();
            record.pl = soldier;
            soldier.enabled = true;
            Stand();
        }

        Bs Child(GameObject parent, string name, Vector3 at)
        {
            GameObject child = input.match.Make(name);
            child.transform.parent = parent.transform;
            child.transform.localPosition = at;
            return child.AddComponent<Bs>();
        }

        public Game game
        {
            get { return input.game; }
        }

        // On the ground now, and not hit for a long while.
        public void Stand()
        {
            soldier.groundTime = Time.time;
            soldier.hitTime = -100;
        }

        public void Clock(double now)
        {
            input.Clock(now, 0.02f);
        }

        public void Dispose()
        {
            Bs._ObsCamera = null;
            input.Dispose();
        }
    }
}
