using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.ScreenInput
{
    // Notes every mouse message its object receives as "<object name> <message>".
    public class MouseLog : MonoBehaviour
    {
        public static readonly List<string> messages = new List<string>();
        public string destroyOn;

        void Note(string message)
        {
            messages.Add(name + " " + message);
            if (message == destroyOn)
                DestroyImmediate(gameObject);
        }

        void OnMouseDown() { Note("OnMouseDown"); }
        void OnMouseDrag() { Note("OnMouseDrag"); }
        void OnMouseUpAsButton() { Note("OnMouseUpAsButton"); }
        void OnMouseUp() { Note("OnMouseUp"); }
        void OnMouseEnter() { Note("OnMouseEnter"); }
        void OnMouseOver() { Note("OnMouseOver"); }
        void OnMouseExit() { Note("OnMouseExit"); }
    }

    // Uses the mouse in every GUI pass, as a control under it would.
    public class MouseUser : MonoBehaviour
    {
        void OnGUI() { GUIUtility.mouseUsed = true; }
    }

    // A 200 x 100 window; a camera at the origin looks along +z at boxes 5 units away: the box at
    // x = 0 lies under the window's centre (100, 50), the one at x = 2 under (135, 50).
    public class SendMouseEventsTests
    {
        const float kCentreX = 100;
        const float kRightX = 135;
        const float kY = 50;
        readonly List<Object> m_Made = new List<Object>();

        public SendMouseEventsTests()
        {
            ScreenInputProbe.Init();
            ScreenInputProbe.SetScreen(200, 100);
            Flush();
        }

        // Nothing under a released mouse: whatever an earlier test left pressed or hovered ends.
        static void Flush()
        {
            ScreenInputProbe.SetMouse(-1000, -1000, false);
            SendMouseEvents.DoSendMouseEvents();
            ScreenInputProbe.EndFrame();
            MouseLog.messages.Clear();
        }

        void Clean()
        {
            foreach (Object made in m_Made)
                if (made)
                    Object.DestroyImmediate(made);
            m_Made.Clear();
            Flush();
        }

        Camera MakeCamera(string name, float depth)
        {
            GameObject cameraObject = new GameObject(name);
            m_Made.Add(cameraObject);
            Camera camera = (Camera)cameraObject.AddComponent(typeof(Camera));
            camera.depth = depth;
            return camera;
        }

        GameObject MakeBox(string name, float x)
        {
            GameObject box = new GameObject(name);
            m_Made.Add(box);
            box.transform.position = new Vector3(x, 0, 5);
            box.AddComponent(typeof(BoxCollider));
            box.AddComponent<MouseLog>();
            return box;
        }

        GUITexture MakeTexture(string name, Rect inset)
        {
            GameObject go = new GameObject(name);
            m_Made.Add(go);
            go.transform.localScale = new Vector3(0, 0, 1);
            GUITexture element = (GUITexture)go.AddComponent(typeof(GUITexture));
            element.pixelInset = inset;
            go.AddComponent<MouseLog>();
            return element;
        }

        // One frame: the mouse, then the call, then the frame's end.
        static List<string> Frame(float x, float y, bool held)
        {
            MouseLog.messages.Clear();
            ScreenInputProbe.SetMouse(x, y, held);
            SendMouseEvents.DoSendMouseEvents();
            ScreenInputProbe.EndFrame();
            return new List<string>(MouseLog.messages);
        }

        [Test]
        public void APressAndReleaseOnOneObjectDragsBetweenAndEndsAsAButton()
        {
            MakeCamera("camera", 0);
            MakeBox("a", 0);
            try
            {
                Assert.AreSequenceEqual(new[] { "a OnMouseEnter", "a OnMouseOver" }, Frame(kCentreX, kY, false), "hovering");
                Assert.AreSequenceEqual(new[] { "a OnMouseDown", "a OnMouseOver" }, Frame(kCentreX, kY, true), "the press");
                for (int frame = 0; frame < 2; frame++)
                    Assert.AreSequenceEqual(new[] { "a OnMouseDrag", "a OnMouseOver" }, Frame(kCentreX, kY, true), "held");
                Assert.AreSequenceEqual(new[] { "a OnMouseUpAsButton", "a OnMouseUp", "a OnMouseOver" },
                                        Frame(kCentreX, kY, false), "the release");
                Assert.AreSequenceEqual(new[] { "a OnMouseOver" }, Frame(kCentreX, kY, false), "nothing pressed any more");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void ReleasingElsewhereSendsOnlyUpToThePressedObjectAndMovingSwapsTheHover()
        {
            MakeCamera("camera", 0);
            MakeBox("a", 0);
            MakeBox("b", 2);
            try
            {
                Frame(kCentreX, kY, false);
                Assert.AreSequenceEqual(new[] { "a OnMouseDown", "a OnMouseOver" }, Frame(kCentreX, kY, true), "the press");
                Assert.AreSequenceEqual(new[] { "a OnMouseDrag", "a OnMouseExit", "b OnMouseEnter", "b OnMouseOver" },
                                        Frame(kRightX, kY, true), "dragged onto b");
                Assert.AreSequenceEqual(new[] { "a OnMouseUp", "b OnMouseOver" }, Frame(kRightX, kY, false),
                                        "released over b");
                Assert.AreSequenceEqual(new[] { "b OnMouseOver" }, Frame(kRightX, kY, false), "staying on b");
                Assert.AreSequenceEqual(new[] { "b OnMouseExit" }, Frame(190, kY, false), "onto nothing");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void TheGUIElementHearsFirstOnlyButtonZeroCountsAndAUsedMouseHitsNothing()
        {
            Camera camera = MakeCamera("camera", 0);
            camera.gameObject.AddComponent(typeof(GUILayer));
            MakeBox("box", 0);
            MakeTexture("badge", new Rect(90, 40, 20, 20));
            try
            {
                ScreenInputProbe.Draw(camera.GetComponent<GUILayer>());
                Assert.AreSequenceEqual(
                    new[] { "badge OnMouseEnter", "badge OnMouseOver", "box OnMouseEnter", "box OnMouseOver" },
                    Frame(kCentreX, kY, false), "both under the point");

                ScreenInputProbe.SetMouseButton(1, true);
                Assert.AreSequenceEqual(new[] { "badge OnMouseOver", "box OnMouseOver" }, Frame(kCentreX, kY, false),
                                        "the second button is no press");
                ScreenInputProbe.SetMouseButton(1, false);

                GameObject user = new GameObject("user");
                m_Made.Add(user);
                user.AddComponent<MouseUser>();
                ScreenInputProbe.Repaint();
                Assert.AreSequenceEqual(new[] { "badge OnMouseExit", "box OnMouseExit" }, Frame(kCentreX, kY, false),
                                        "the GUI took the mouse");
                Object.DestroyImmediate(user);
                ScreenInputProbe.Repaint();
                Assert.AreSequenceEqual(
                    new[] { "badge OnMouseEnter", "badge OnMouseOver", "box OnMouseEnter", "box OnMouseOver" },
                    Frame(kCentreX, kY, false), "the GUI let go");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void ALaterCameraWithoutARayKeepsOrClearsTheEarlierHitByItsClearFlags()
        {
            var cases = new[] {
                new { clear = CameraClearFlags.Skybox, kept = false },
                new { clear = CameraClearFlags.SolidColor, kept = false },
                new { clear = CameraClearFlags.Depth, kept = true },
                new { clear = CameraClearFlags.Nothing, kept = true },
            };
            foreach (var c in cases)
            {
                MakeCamera("first", 0);
                Camera second = MakeCamera("second", 1);
                second.farClipPlane = 0;
                second.clearFlags = c.clear;
                MakeBox("a", 0);
                try
                {
                    Assert.AreEqual("second", Camera.allCameras[Camera.allCameras.Length - 1].name, "the later camera");
                    List<string> heard = Frame(kCentreX, kY, false);
                    if (c.kept)
                        Assert.AreSequenceEqual(new[] { "a OnMouseEnter", "a OnMouseOver" }, heard, c.clear.ToString());
                    else
                        Assert.AreEqual(0, heard.Count, c.clear.ToString());
                }
                finally
                {
                    Clean();
                }
            }
        }

        [Test]
        public void ARaycastOnABodysColliderReachesTheBodysObject()
        {
            MakeCamera("camera", 0);
            GameObject body = new GameObject("body");
            m_Made.Add(body);
            body.transform.position = new Vector3(0, 0, 5);
            Rigidbody rigidbody = (Rigidbody)body.AddComponent(typeof(Rigidbody));
            rigidbody.isKinematic = true;
            body.AddComponent<MouseLog>();
            GameObject part = MakeBox("part", 0);
            part.transform.parent = body.transform;
            try
            {
                Assert.AreSequenceEqual(new[] { "body OnMouseEnter", "body OnMouseOver" }, Frame(kCentreX, kY, false));
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void AnObjectGoneBeforeTheNextMessageHearsNothingMore()
        {
            MakeCamera("camera", 0);
            GameObject a = MakeBox("a", 0);
            try
            {
                Frame(kCentreX, kY, true);
                a.GetComponent<MouseLog>().destroyOn = "OnMouseUpAsButton";
                ScreenInputProbe.BeginConsole();
                List<string> heard = Frame(kCentreX, kY, false);
                string console = ScreenInputProbe.EndConsole();
                Assert.AreSequenceEqual(new[] { "a OnMouseUpAsButton" }, heard, "destroyed by its receiver");
                Assert.AreEqual("", console, "no message to the destroyed object");

                GameObject b = MakeBox("b", 0);
                Frame(kRightX, kY, false);
                Frame(kCentreX, kY, false);
                Assert.AreSequenceEqual(new[] { "b OnMouseDown", "b OnMouseOver" }, Frame(kCentreX, kY, true), "pressed");
                ScreenInputProbe.DestroyLevel();
                Assert.IsFalse(b, "gone with the level");
                MakeCamera("camera", 0);
                MakeBox("c", 2);
                Assert.AreSequenceEqual(new[] { "c OnMouseEnter", "c OnMouseOver" }, Frame(kRightX, kY, false),
                                        "the old level's press and hover are over without a message");
            }
            finally
            {
                Clean();
            }
        }
    }
}
