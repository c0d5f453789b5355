using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // The match's animated texts start their animation over with each new text; a change of the
    // scope setting closes the scope view and one of the third-person setting hides the followed
    // character.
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

        // Either value of the third-person setting hides the character the camera follows.
        [Test]
        public void TheThirdPersonSettingHidesTheFollowedCharacter()
        {
            ObsCamera kept = Bs._ObsCamera;
            try
            {
                foreach (bool on in new[] {true, false})
                    using (var f = new CharacterFixture())
                    {
                        Shared character = f.LocalCharacter();
                        Renderer body = f.match.Make("Body").AddComponent<MeshRenderer>();
                        character.renderers = new Renderer[] {body};
                        ObsCamera rig = f.match.Make("Camera").AddComponent<ObsCamera>();
                        Bs._ObsCamera = rig;
                        rig.pl = character;
                        f.match.game.Enable3NdCam(on);
                        Assert.AreEqual(on, f.match.game.thirdPersonCam);
                        Assert.IsFalse(body.enabled, "hidden with " + on);
                    }
            }
            finally
            {
                Bs._ObsCamera = kept;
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
