using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class GUIClipTests
    {
        Event evt;

        public GUIClipTests()
        {
            GUIProbe.Init();
            evt = GUIProbe.NewScriptEvent((int)EventType.MouseDrag, 15, 12, 0, null);
            evt.delta = new Vector2(3, 4);
            Event.current = evt;
            GUIClip.SetAbsoluteGUIScroll(Vector2.zero);
            GUIClip.Begin(evt, evt.type);
        }

        static void End()
        {
            GUIClip.EndThroughException();
            Event.current = null;
        }

        [Test]
        public void APushRewritesTheScriptEventsMouseIntoTheNewArea()
        {
            Assert.AreEqual(new Vector2(15, 12), evt.mousePosition);
            Assert.AreEqual(new Vector2(3, 4), evt.delta);
            GUIClip.Push(new Rect(10, 10, 100, 50));
            Assert.AreEqual(new Vector2(5, 2), evt.mousePosition);
            Assert.AreEqual(new Vector2(3, 4), evt.delta, "the delta is the same in a moved area");
            Assert.IsTrue(GUIClip.enabled);
            Assert.AreEqual(new Rect(10, 10, 100, 50), GUIClip.topmostRect);
            GUIClip.Push(new Rect(-20, 0, 50, 20), new Vector2(0, 5));
            Assert.AreEqual(new Rect(10, 10, 30, 20), GUIClip.topmostRect);
            Assert.AreEqual(new Rect(20, -5, 30, 20), GUIClip.visibleRect);
            Assert.AreEqual(new Vector2(25, -3), evt.mousePosition);
            GUIClip.Pop(evt, evt.type);
            GUIClip.Pop(evt, evt.type);
            Assert.AreEqual(new Vector2(15, 12), evt.mousePosition);
            string console = GUIProbe.Console(() => GUIClip.Pop(evt, evt.type));
            Assert.IsTrue(console.Contains("Invalid GUIClip stack popping"), console);
            End();
        }

        [Test]
        public void PointsAndRectanglesConvertBothWays()
        {
            GUIClip.Push(new Rect(10, 20, 100, 100), new Vector2(1, 2));
            Assert.AreEqual(new Vector2(4, 8), GUIClip.Clip(new Vector2(15, 30)));
            Assert.AreEqual(new Vector2(15, 30), GUIClip.Unclip(new Vector2(4, 8)));
            Assert.AreEqual(new Rect(4, 8, 5, 6), GUIClip.Clip(new Rect(15, 30, 5, 6)));
            Assert.AreEqual(new Rect(15, 30, 5, 6), GUIClip.Unclip(new Rect(4, 8, 5, 6)));
            GUIClip.SetAbsoluteMousePosition(new Vector2(200, 300));
            Assert.AreEqual(new Vector2(200, 300), GUIClip.GetAbsoluteMousePosition());
            GUIClip.Reapply(evt, evt.type);
            Assert.IsFalse(GUIClip.enabled, "the mouse left the area");
            GUIClip.enabled = true;
            Assert.IsTrue(GUIClip.enabled);
            End();
        }

        [Test]
        public void TheMatrixIsACopyAndASingularOneIsRefused()
        {
            Matrix4x4 m = GUIClip.GetMatrix();
            m.m00 = 2;
            Assert.AreEqual(Matrix4x4.identity, GUIClip.GetMatrix());
            VektuEngine.GUI.matrix = m;
            Assert.AreEqual(m, GUIClip.GetMatrix());
            Assert.AreEqual(new Vector2(7.5F, 12), evt.mousePosition, "the event follows the matrix");
            Matrix4x4 flat = Matrix4x4.Scale(new Vector3(1, 1, 0));
            string console = GUIProbe.Console(() => GUIClip.SetMatrix(evt, evt.type, flat));
            Assert.IsTrue(console.Contains("Ignoring invalid matrix assinged to GUI.matrix"), console);
            Assert.AreEqual(m, VektuEngine.GUI.matrix);
            End();
        }

        [Test]
        public void AnUnbalancedEndIsReportedWithTheEventType()
        {
            GUIClip.Push(new Rect(0, 0, 10, 10));
            string console = GUIProbe.Console(() => GUIClip.End(EventType.MouseDrag));
            Assert.IsTrue(console.Contains("You are pushing more GUIClips than you are popping. Make sure they are " +
                                           "balanced (type:3)"),
                          console);
            GUIClip.End(EventType.MouseDrag);
            console = GUIProbe.Console(() => GUIClip.End(EventType.Repaint));
            Assert.IsTrue(console.Contains("You are popping more GUIClips than you are pushing"), console);
            End();
        }
    }
}
