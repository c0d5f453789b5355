using VektuEngine;

namespace VektuBench.Input
{
    // Counts the mouse messages its object receives.
    public class MouseTarget : MonoBehaviour
    {
        public static int heard;

        void OnMouseDown() { ++heard; }
        void OnMouseDrag() { ++heard; }
        void OnMouseUpAsButton() { ++heard; }
        void OnMouseUp() { ++heard; }
        void OnMouseEnter() { ++heard; }
        void OnMouseOver() { ++heard; }
        void OnMouseExit() { ++heard; }
    }

    // A scene of 4 cameras over a 320 x 480 window, each with a GUI layer, 50 GUI textures in a
    // grid over the screen and 200 box colliders in a grid in front of the cameras, each with a
    // receiver; and the two sides' steps for the pointer the native side has moved.
    public static class MouseScene
    {
        public const int kCameras = 4;
        public const int kTextures = 50;
        public const int kColliders = 200;
        static Camera[] s_Cameras;
        static int s_RawHits;

        public static GUILayer[] Build()
        {
            s_Cameras = new Camera[kCameras];
            GUILayer[] layers = new GUILayer[kCameras];
            for (int i = 0; i < kCameras; i++)
            {
                GameObject cameraObject = new GameObject("camera " + i);
                cameraObject.transform.position = new Vector3(i * 0.25f, 0, 0);
                Camera camera = (Camera)cameraObject.AddComponent(typeof(Camera));
                camera.depth = i;
                // The later cameras let the earlier ones' hits through.
                camera.clearFlags = i == 0 ? CameraClearFlags.Skybox : CameraClearFlags.Depth;
                s_Cameras[i] = camera;
                layers[i] = (GUILayer)cameraObject.AddComponent(typeof(GUILayer));
            }
            for (int i = 0; i < kTextures; i++)
            {
                GameObject go = new GameObject("texture " + i);
                go.transform.localScale = new Vector3(0, 0, 1);
                GUITexture texture = (GUITexture)go.AddComponent(typeof(GUITexture));
                texture.pixelInset = new Rect(i % 5 * 64 + 8, i / 5 * 48 + 8, 40, 30);
                go.AddComponent<MouseTarget>();
            }
            for (int i = 0; i < kColliders; i++)
            {
                GameObject box = new GameObject("box " + i);
                box.transform.position = new Vector3(i % 10 - 4.5f, i / 10 * 0.6f - 6, 12);
                box.transform.localScale = new Vector3(0.8f, 0.5f, 0.8f);
                box.AddComponent(typeof(BoxCollider));
                box.AddComponent<MouseTarget>();
            }
            return layers;
        }

        public static void EngineStep()
        {
            SendMouseEvents.DoSendMouseEvents();
        }

        // The same queries for each camera, without what the hits are kept for or sent.
        public static void RawStep()
        {
            Vector3 pointer = VektuEngine.Input.mousePosition;
            bool used = GUIUtility.mouseUsed;
            VektuEngine.Input.GetMouseButtonDown(0);
            VektuEngine.Input.GetMouseButton(0);
            if (used)
                return;
            foreach (Camera camera in Camera.allCameras)
            {
                if (!camera.pixelRect.Contains(pointer))
                    continue;
                GUILayer layer = camera.GetComponent<GUILayer>();
                if (layer && layer.HitTest(pointer))
                    ++s_RawHits;
                RaycastHit hit;
                if (camera.farClipPlane > 0 &&
                    Physics.Raycast(camera.ScreenPointToRay(pointer), out hit, camera.farClipPlane,
                                    camera.cullingMask & ~(1 << 2)))
                    ++s_RawHits;
            }
        }

        public static int Heard() { return MouseTarget.heard; }
        public static int RawHits() { return s_RawHits; }
    }
}
