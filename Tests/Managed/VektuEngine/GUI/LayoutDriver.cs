using System;
using System.Collections.Generic;
using VektuEngine;

namespace VektuTests.GUI
{
    // Runs a behaviour's layout code through its layout event and then a repaint, as the GUI
    // manager does, and gives back the rectangles the repaint was handed.
    public static class LayoutDriver
    {
        public static int instanceID = 9001;

        public static List<Rect> Run(Func<Rect[]> onGUI, int screenWidth = 480, int screenHeight = 320)
        {
            GUIProbe.SetScreenSize(screenWidth, screenHeight);
            Event saved = Event.current;
            try
            {
                Pass(EventType.Layout, onGUI);
                return new List<Rect>(Pass(EventType.Repaint, onGUI));
            }
            finally
            {
                Event.current = saved;
            }
        }

        public static Rect[] Pass(EventType type, Func<Rect[]> onGUI)
        {
            Event evt = new Event();
            evt.type = type;
            Event.current = evt;
            GUILayoutUtility.Begin(instanceID);
            Rect[] rects = onGUI();
            GUILayoutUtility.End();
            return rects;
        }

        public static GUIStyle StyleWithMargin(int margin)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(margin, margin, margin, margin);
            style.stretchWidth = false;
            return style;
        }

        public static void Horizontal(GUIStyle style = null, params GUILayoutOption[] options)
        {
            GUILayoutUtility.BeginLayoutGroup(style ?? GUIStyle.none, options, typeof(GUILayoutGroup)).vertical =
                false;
        }

        public static Exception Raised(Action action)
        {
            try
            {
                action();
            }
            catch (Exception e)
            {
                return e;
            }
            return null;
        }
    }
}
