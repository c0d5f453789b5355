using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The match's animated texts start their animation over with each new text, and a change of
    // the scope setting closes the scope view.
    public class GameAnnouncementTests
    {
        static Animation Animated(GameObject holder)
        {
            Animation shown = holder.AddComponent<Animation>();
            shown.AddClip(WeaponFixture.Clip(2), "show");
            shown.clip = shown["show"].clip;
            return shown;
        }

        [Test]
        public void EachMultiKillTextPlaysItsAnimationFromTheStart()
        {
            using (var f = new MatchFixture())
            {
                GameObject holder = f.Make("Multi Kill");
                f.game.multiKillText = holder.AddComponent<TextMesh>();
                Animation shown = Animated(holder);
                f.game.SetMultiKillText("Double kill");
                Assert.AreEqual("Double kill", f.game.multiKillText.text);
                Assert.IsTrue(shown.IsPlaying("show"), "the first text plays");
                shown["show"].time = 1.5f;
                f.game.SetMultiKillText("Triple kill");
                Assert.AreEqual(0f, shown["show"].time, "a new text starts over");
                Assert.IsTrue(shown.IsPlaying("show"));
            }
        }

        [Test]
        public void ANewScopeSettingClosesTheScopeView()
        {
            using (var f = new MatchFixture())
            {
                ObsCamera kept = Bs._ObsCamera;
                try
                {
                    ObsCamera rig = f.Make("Camera").AddComponent<ObsCamera>();
                    Bs._ObsCamera = rig;
                    foreach (bool allowed in new[] {true, false})
                    {
                        rig.scope = true;
                        f.game.SetEnableScope(allowed);
                        Assert.IsFalse(rig.scope, "allowed " + allowed);
                        Assert.AreEqual(allowed, f.game.enableScope);
                    }
                }
                finally
                {
                    Bs._ObsCamera = kept;
                }
            }
        }
    }
}
