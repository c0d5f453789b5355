using VektuEngine;
using VektuTesting;

namespace VektuTests.TouchControls
{
    public class ZoomCameraTests
    {
        // A mount at 0 1 0, the character there the line's origin, and the camera 2 up and 6 back
        // from it looking along +z: its rest place is 0 3 -6.
        class Rig : System.IDisposable
        {
            public readonly TouchScene scene = new TouchScene();
            public readonly ZoomCamera zoom;

            public Rig(float setting, bool smoothForward = false)
            {
                Transform mount = scene.Make("Mount", new Vector3(0, 1, 0)).transform;
                GameObject view = scene.Make("View", Vector3.zero);
                view.transform.parent = mount;
                view.transform.localPosition = new Vector3(0, 2, -6);
                zoom = (ZoomCamera)scene.Add(view, typeof(ZoomCamera));
                zoom.lineOrigin = mount;
                zoom.zoomSetting = setting;
                zoom.smoothForward = smoothForward;
            }

            // A wall across z = -3, 0.2 thick.
            public GameObject Wall()
            {
                GameObject wall = scene.Make("Wall", new Vector3(0, 2, -3), typeof(BoxCollider));
                wall.transform.localScale = new Vector3(10, 6, 0.2f);
                return wall;
            }

            public float LocalZ { get { return zoom.transform.localPosition.z; } }

            public void Dispose()
            {
                scene.Dispose();
            }
        }

        [Test]
        public void WithNothingInTheWayTheZoomIsTheSettingClampedAndMovesBackSmoothly()
        {
            var cases = new[] {
                new { setting = -3.0f, zoom = -3.0f },
                new { setting = 2.0f, zoom = 2.0f },
                new { setting = -9.0f, zoom = -5.0f },
                new { setting = 7.5f, zoom = 5.0f },
            };
            foreach (var c in cases)
            {
                using (var rig = new Rig(0))
                {
                    rig.scene.Frames(1);
                    rig.zoom.zoomSetting = c.setting;
                    rig.scene.Frames(1);
                    string what = "setting " + c.setting;
                    Assert.AreEqual(c.zoom, rig.zoom.zoomSetting, what + ": clamped and kept");
                    Assert.AreEqual(c.zoom, rig.zoom.reachableZoom, what);
                    if (c.zoom > 0)
                        Assert.AreEqual(c.zoom, rig.zoom.appliedZoom, what + ": forward at once");
                    else
                        Assert.IsTrue(rig.zoom.appliedZoom < 0 && rig.zoom.appliedZoom > c.zoom, what + ": back smoothly, " + rig.zoom.appliedZoom);
                    rig.scene.Frames(600);
                    ControlRig.Near(c.zoom, rig.zoom.appliedZoom, 1e-3f, what + ": arrived");
                    ControlRig.Near(-6 + c.zoom, rig.LocalZ, 1e-3f, what + ": along the view");
                    ControlRig.Near(2, rig.zoom.transform.localPosition.y, 1e-5f, what + ": height");
                }
            }
        }

        [Test]
        public void AWallPullsTheCameraInFrontOfItAtOnceUnlessForwardMovesAreSmoothed()
        {
            // The line from 0 1 0 to the wanted place 0 3 -4 meets the wall's face at z = -2.9,
            // y = 2.45; one unit on along the view that is 4.137 from the rest place.
            float reachable = new Vector3(0, 2.45f - 3, -1.9f + 6).magnitude;
            foreach (bool smooth in new[] { false, true })
            {
                using (var rig = new Rig(2, smooth))
                {
                    GameObject wall = rig.Wall();
                    rig.scene.Frames(2);
                    ControlRig.Near(reachable, rig.zoom.reachableZoom, 2e-3f, "reachable");
                    if (smooth)
                        Assert.IsTrue(rig.zoom.appliedZoom < reachable - 0.5f, "smoothed: " + rig.zoom.appliedZoom);
                    else
                        ControlRig.Near(reachable, rig.zoom.appliedZoom, 2e-3f, "at once");
                    rig.scene.Frames(300);
                    ControlRig.Near(reachable, rig.zoom.appliedZoom, 2e-3f, "arrived, smooth " + smooth);
                    VektuEngine.Object.DestroyImmediate(wall);
                    rig.scene.Frames(1);
                    Assert.AreEqual(2.0f, rig.zoom.reachableZoom, "the wall gone");
                    Assert.IsTrue(rig.zoom.appliedZoom > 2 && rig.zoom.appliedZoom < reachable, "back out smoothly: " + rig.zoom.appliedZoom);
                }
            }
        }

        [Test]
        public void LayersTwoAndEightDoNotBlockTheLine()
        {
            foreach (int layer in new[] { 2, 8 })
            {
                using (var rig = new Rig(2))
                {
                    rig.Wall().layer = layer;
                    rig.scene.Frames(2);
                    Assert.AreEqual(2.0f, rig.zoom.reachableZoom, "layer " + layer);
                }
            }
        }

        [Test]
        public void WithoutALineOriginItSaysSoOnceAndStays()
        {
            using (var rig = new Rig(3))
            {
                rig.zoom.lineOrigin = null;
                string console = TouchProbe.Console(() => rig.scene.Frames(3));
                Assert.IsTrue(console.Contains("ZoomCamera on \"View\" has no line origin"), console);
                Assert.AreEqual(console.IndexOf("has no"), console.LastIndexOf("has no"), "once");
                ControlRig.Near(-6, rig.LocalZ, 1e-5f, "at rest");
            }
        }
    }
}
