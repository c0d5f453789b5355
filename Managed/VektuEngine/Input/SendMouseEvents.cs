namespace VektuEngine
{
    // Sends mouse messages by name to what lies under the mouse in every camera: the GUI element
    // through the camera's GUI layer (slot 0) and the 3D object through a raycast (slot 1). It
    // remembers per slot what the previous call hit and what the button went down on; an object
    // destroyed since counts as nothing. Main thread only; scripts call it once per frame.
    public static class SendMouseEvents
    {
        public struct HitInfo
        {
            public GameObject target;
            public Camera camera;

            public HitInfo(GameObject target, Camera camera)
            {
                this.target = target;
                this.camera = camera;
            }

            public void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.ReceiverOptional);
            }

            public static bool Compare(HitInfo lhs, HitInfo rhs)
            {
                return lhs.target == rhs.target && lhs.camera == rhs.camera;
            }

            public static implicit operator bool(HitInfo exists)
            {
                return exists.target != null && exists.camera != null;
            }
        }

        internal const string kMouseDown = "OnMouseDown";
        internal const string kMouseDrag = "OnMouseDrag";
        internal const string kMouseUpAsButton = "OnMouseUpAsButton";
        internal const string kMouseUp = "OnMouseUp";
        internal const string kMouseEnter = "OnMouseEnter";
        internal const string kMouseOver = "OnMouseOver";
        internal const string kMouseExit = "OnMouseExit";

        const int kGUISlot = 0;
        const int kPhysicsSlot = 1;
        const int kIgnoreRaycastLayer = 2;

        static readonly HitInfo[] s_LastHit;
        static readonly HitInfo[] s_MouseDownHit;

        static SendMouseEvents()
        {
            s_LastHit = new HitInfo[2];
            s_MouseDownHit = new HitInfo[2];
        }

        public static void DoSendMouseEvents()
        {
            HitInfo[] currentHit = new HitInfo[2];
            Vector3 pointer = Input.mousePosition;
            Camera[] cameras = Camera.allCameras;
            if (!GUIUtility.mouseUsed)
            {
                foreach (Camera camera in cameras)
                    FindHits(camera, pointer, currentHit);
            }
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);
            for (int slot = 0; slot < currentHit.Length; slot++)
            {
                SendButtonMessages(slot, currentHit[slot], down, held);
                SendHoverMessages(slot, currentHit[slot]);
            }
        }

        // A later camera overrides an earlier one: the GUI slot only by a hit of its own, the
        // physics slot also by clearing the screen opaquely.
        static void FindHits(Camera camera, Vector3 pointer, HitInfo[] currentHit)
        {
            if (!camera.pixelRect.Contains(pointer))
                return;
            GUILayer layer = camera.GetComponent<GUILayer>();
            if (layer)
            {
                GUIElement element = layer.HitTest(pointer);
                if (element)
                    currentHit[kGUISlot] = new HitInfo(element.gameObject, camera);
            }
            float distance = camera.farClipPlane;
            RaycastHit hit;
            if (distance > 0 && Physics.Raycast(camera.ScreenPointToRay(pointer), out hit, distance,
                                                camera.cullingMask & ~(1 << kIgnoreRaycastLayer)))
            {
                Rigidbody body = hit.rigidbody;
                GameObject target = body ? body.gameObject : hit.collider.gameObject;
                currentHit[kPhysicsSlot] = new HitInfo(target, camera);
            }
            else if (camera.clearFlags == CameraClearFlags.Skybox ||
                     camera.clearFlags == CameraClearFlags.SolidColor)
            {
                currentHit[kPhysicsSlot] = new HitInfo();
            }
        }

        static void SendButtonMessages(int slot, HitInfo current, bool down, bool held)
        {
            if (down)
            {
                if (current)
                {
                    s_MouseDownHit[slot] = current;
                    Send(current, kMouseDown);
                }
                return;
            }
            HitInfo pressed = s_MouseDownHit[slot];
            if (held)
            {
                if (pressed)
                    Send(pressed, kMouseDrag);
                return;
            }
            if (pressed)
            {
                if (HitInfo.Compare(pressed, current))
                    Send(pressed, kMouseUpAsButton);
                Send(pressed, kMouseUp);
            }
            s_MouseDownHit[slot] = new HitInfo();
        }

        // A receiver may destroy its object, so every message checks the hit again.
        static void Send(HitInfo hit, string name)
        {
            if (hit)
                hit.SendMessage(name);
        }

        static void SendHoverMessages(int slot, HitInfo current)
        {
            HitInfo last = s_LastHit[slot];
            if (HitInfo.Compare(current, last))
            {
                if (current)
                    Send(current, kMouseOver);
            }
            else
            {
                if (last)
                    Send(last, kMouseExit);
                if (current)
                {
                    Send(current, kMouseEnter);
                    Send(current, kMouseOver);
                }
            }
            s_LastHit[slot] = current;
        }
    }
}
