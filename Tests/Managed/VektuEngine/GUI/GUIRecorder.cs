using System;
using System.Collections.Generic;
using VektuEngine;

namespace VektuTests.GUI
{
    // Runs what the test gives it in each OnGUI call and notes the call as "<name> <event type>".
    public class GUIRecorder : MonoBehaviour
    {
        public static readonly List<string> calls = new List<string>();
        public Action onGUI;
        public int guiDepth = 1;
        public bool useEvent;

        void OnGUI()
        {
            GUIProbe.SetDepth(guiDepth);
            calls.Add(name + " " + Event.current.type);
            if (onGUI != null)
                onGUI();
            if (useEvent && Event.current.type != EventType.Layout && Event.current.type != EventType.Repaint)
                Event.current.Use();
        }

        public static GUIRecorder Make(string name, int depth = 1)
        {
            GUIRecorder recorder = new GameObject(name).AddComponent<GUIRecorder>();
            recorder.guiDepth = depth;
            return recorder;
        }
    }

    // Stands in for the permission dialog's script, which the permission layer adds by this class
    // name while a request waits: notes each call as "dialog <event type>".
    public class UserAuthorizationDialog : MonoBehaviour
    {
        void OnGUI()
        {
            GUIRecorder.calls.Add("dialog " + Event.current.type);
        }
    }

    // The windows' slot as the GUI manager calls it: notes the event it is given.
    public static class TestWindows
    {
        public static bool useEvents;

        public static void BeginWindows(int skinMode, IDList idList, int editorWindowInstanceID)
        {
            GUIRecorder.calls.Add("windows " + Event.current.type);
            if (useEvents && Event.current.type == EventType.MouseDown)
                Event.current.Use();
        }
    }
}
