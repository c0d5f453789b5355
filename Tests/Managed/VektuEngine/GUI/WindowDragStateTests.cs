using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using EngineGUI = VektuEngine.GUI;

namespace VektuTests.GUI
{
    // Another control's state object, kept under an ID a window's drag control might share.
    public class CountingState
    {
        public int passes;
    }

    // Dragging windows by DragWindow inside their window functions.
    public class WindowDragStateTests : WindowFixture
    {
        static readonly Rect s_Start = new Rect(10, 10, 50, 40);

        // A host storing the window's rectangle from each declaration, as scripts do.
        List<Rect> DraggedHost(Matrix4x4 matrix, Rect? handle = null, EngineGUI.WindowFunction then = null)
        {
            List<Rect> returned = new List<Rect>();
            Rect rect = s_Start;
            Host(() =>
            {
                EngineGUI.matrix = matrix;
                rect = EngineGUI.Window(1, rect, id =>
                {
                    if (handle.HasValue)
                        EngineGUI.DragWindow(handle.Value);
                    else
                        EngineGUI.DragWindow();
                    if (then != null)
                        then(id);
                }, "", GUIStyle.none);
                if (Event.current.type == EventType.Layout)
                    returned.Add(rect);
            });
            return returned;
        }

        static void Drag(float pressX, float pressY, params Vector2[] moves)
        {
            Press(pressX, pressY);
            foreach (Vector2 move in moves)
                Dispatch(() => GUIProbe.Mouse(EventType.MouseDrag, move.x, move.y));
            Dispatch(() => GUIProbe.Mouse(EventType.MouseUp, moves[moves.Length - 1].x, moves[moves.Length - 1].y));
        }

        [Test]
        public void AWindowMovesByThePointersMovementThroughItsMatrix()
        {
            Matrix4x4 doubled = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2, 2, 1));
            var cases = new[] {
                // On the screen the doubled window spans (20, 20) to (120, 100).
                new { name = "unscaled", matrix = Matrix4x4.identity, press = new Vector2(20, 20),
                      to = new Vector2(30, 25) },
                new { name = "scaled by 2", matrix = doubled, press = new Vector2(30, 30), to = new Vector2(50, 40) },
            };
            foreach (var c in cases)
            {
                List<Rect> returned = DraggedHost(c.matrix);
                Tick();
                Drag(c.press.x, c.press.y, c.to);
                Tick();
                Rect moved = new Rect(20, 15, 50, 40);
                Assert.AreEqual(moved, returned[returned.Count - 1], c.name + ": moved by (10, 5), size kept");
                Assert.AreEqual(moved, Windows[1].rect, c.name);
                Assert.AreEqual(0, GUIUtility.hotControl, c.name + ": the release ends the drag");
                Clean();
            }
        }

        [Test]
        public void ADraggedWindowsNextDeclarationReturnsTheMovedRectangleOnce()
        {
            List<Rect> returned = new List<Rect>();
            Host(() =>
            {
                Rect r = EngineGUI.Window(1, s_Start, id => EngineGUI.DragWindow(), "", GUIStyle.none);
                if (Event.current.type == EventType.Layout)
                    returned.Add(r);
            });
            Tick();
            Drag(20, 20, new Vector2(30, 25));
            Tick();
            Assert.AreEqual(new Rect(20, 15, 50, 40), returned[returned.Count - 2], "right after the drag");
            Assert.AreEqual(s_Start, returned[returned.Count - 1], "then the script's own rectangle again");
            Clean();
        }

        [Test]
        public void OnlyAPressInsideTheHandleDragsAndTheWholeWindowIsTheDefaultHandle()
        {
            DraggedHost(Matrix4x4.identity, new Rect(0, 0, 50, 10));
            Tick();
            Drag(20, 30, new Vector2(40, 50));
            Assert.AreEqual(s_Start, Windows[1].rect, "pressed below the title handle");
            Drag(20, 15, new Vector2(40, 35));
            Assert.AreEqual(new Rect(30, 30, 50, 40), Windows[1].rect, "pressed on the handle");
            Clean();

            DraggedHost(Matrix4x4.identity);
            Tick();
            Drag(59, 49, new Vector2(60, 50));
            Assert.AreEqual(new Rect(11, 11, 50, 40), Windows[1].rect, "pressed at the far corner");
            Clean();
        }

        [Test]
        public void TheDragStateAndAnotherControlsStateOneHundredIDsOnLiveSideBySide()
        {
            List<int> seen = new List<int>();
            DraggedHost(Matrix4x4.identity, null, id =>
            {
                if (GUIUtility.hotControl == 0)
                    return;
                CountingState other =
                    (CountingState)GUIUtility.GetStateObject(typeof(CountingState), GUIUtility.hotControl + 100);
                seen.Add(++other.passes);
            });
            Tick();
            Drag(20, 20, new Vector2(25, 22), new Vector2(30, 25));
            Assert.AreEqual(new Rect(20, 15, 50, 40), Windows[1].rect, "the drag kept its start");
            for (int i = 0; i < seen.Count; ++i)
                Assert.AreEqual(i + 1, seen[i], "the other state kept its count");
            Assert.IsTrue(seen.Count >= 4, "passes while dragging: " + seen.Count);
            Clean();
        }

        [Test]
        public void ASingularGUIMatrixIsRefusedAndTheDragGoesOnInTheOneBefore()
        {
            Matrix4x4 singular = new Matrix4x4();
            List<Rect> returned = null;
            string console = GUIProbe.Console(() =>
            {
                returned = DraggedHost(singular);
                Tick();
                Drag(20, 20, new Vector2(30, 25));
                Tick();
            });
            Assert.IsTrue(console.Length > 0, "the refused matrix is reported");
            Assert.AreEqual(new Rect(20, 15, 50, 40), returned[returned.Count - 1]);
            Clean();
        }
    }
}
