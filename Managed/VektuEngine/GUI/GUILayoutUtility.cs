using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The automatic layout: one tree per behaviour and per window. The layout event records an
    // entry per control in the open group and lays the tree out when it ends; every other event
    // hands the controls the placed rectangles in recording order.
    public class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal Stack<GUILayoutGroup> layoutGroups = new Stack<GUILayoutGroup>();
            internal GUILayoutGroup windows = new GUILayoutGroup();

            internal LayoutCache()
            {
                layoutGroups.Push(topLevel);
            }

            internal void PointAt(LayoutCache other)
            {
                topLevel = other.topLevel;
                layoutGroups = other.layoutGroups;
                windows = other.windows;
            }
        }

        static readonly Hashtable layoutCaches = new Hashtable();
        static readonly Hashtable windowCaches = new Hashtable();
        internal static LayoutCache current = new LayoutCache();
        static readonly Rect dummyRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpaceStyle;

        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                if (s_SpaceStyle.stretchWidth)
                    s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }

        // The spaces' style once a space was made, else null. The group passes compare every
        // child's style with it; reading the style would touch its record.
        internal static GUIStyle madeSpaceStyle { get { return s_SpaceStyle; } }

        internal static GUILayoutGroup topLevel { get { return current.topLevel; } }

        internal static LayoutCache SelectIDList(int id, bool isWindow)
        {
            Hashtable caches = isWindow ? windowCaches : layoutCaches;
            LayoutCache cache = (LayoutCache)caches[id];
            if (cache == null)
            {
                cache = new LayoutCache();
                caches[id] = cache;
            }
            current.PointAt(cache);
            return cache;
        }

        // The engine calls this when a behaviour that ran OnGUI is destroyed, so that a game making
        // GUI behaviours all the time does not keep a tree for every one it ever made.
        internal static void RemoveLayoutCache(int instanceID)
        {
            layoutCaches.Remove(instanceID);
        }

        internal static void Begin(int instanceID)
        {
            LayoutCache cache = SelectIDList(instanceID, false);
            if (IsLayoutEvent())
                Reset(cache, GUILayoutEntryPool.TakeGroup());
        }

        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache cache = SelectIDList(windowID, true);
            if (!IsLayoutEvent())
                return;
            GUILayoutGroup root = GUILayoutEntryPool.TakeGroup();
            root.style = style;
            root.windowID = windowID;
            if (options != null)
                root.ApplyOptions(options);
            Reset(cache, root);
        }

        // The tree the cache held is replaced, and its plain entries and groups serve the new one.
        static void Reset(LayoutCache cache, GUILayoutGroup root)
        {
            GUILayoutEntryPool.GiveBack(cache.topLevel);
            GUILayoutEntryPool.GiveBack(cache.windows);
            cache.topLevel = root;
            cache.layoutGroups.Clear();
            cache.layoutGroups.Push(root);
            cache.windows = GUILayoutEntryPool.TakeGroup();
            current.PointAt(cache);
        }

        // Layout and used events are never hidden from controls (Event.type), so their stored type
        // answers without asking the clip whether it is enabled.
        static bool IsLayoutEvent()
        {
            return Event.current.rawType == EventType.Layout;
        }

        static bool IsUsedEvent()
        {
            return Event.current.rawType == EventType.Used;
        }

        internal static void BeginGroup(string groupName) {}

        internal static void EndGroup(string groupName) {}

        internal static void End()
        {
            if (IsLayoutEvent())
                Layout();
        }

        // A group left open would be laid out in place of the root; report it and use the root.
        internal static void Layout()
        {
            GUILayoutGroup root = current.topLevel;
            if (current.layoutGroups.Count > 1)
            {
                Debug.LogError("Behaviour " + GUIUtility.GetCurrentScriptInstanceID() + " left " +
                               (current.layoutGroups.Count - 1) +
                               " layout group(s) open at the end of the layout event: an end call is missing.");
                GUILayoutGroup[] open = current.layoutGroups.ToArray();
                root = open[open.Length - 1];
                current.layoutGroups.Clear();
                current.layoutGroups.Push(root);
                current.topLevel = root;
            }
            if (root.windowID == -1)
            {
                root.CalcWidth();
                root.SetHorizontal(0, Math.Min(Screen.width, root.maxWidth));
                root.CalcHeight();
                root.SetVertical(0, Math.Min(Screen.height, root.maxHeight));
            }
            else
            {
                LayoutSingleGroup(root);
            }
            LayoutFreeGroup(current.windows);
        }

        internal static void LayoutFreeGroup(GUILayoutGroup toplevel)
        {
            for (int i = 0; i < toplevel.entries.Count; ++i)
                LayoutSingleGroup((GUILayoutGroup)toplevel.entries[i]);
            toplevel.ResetCursor();
        }

        internal static void LayoutSingleGroup(GUILayoutGroup g)
        {
            if (!g.windowGroup)
            {
                float minWidth = g.minWidth;
                float maxWidth = g.maxWidth;
                g.CalcWidth();
                g.SetHorizontal(g.rect.x, Mathf.Clamp(g.maxWidth, minWidth, maxWidth));
                float minHeight = g.minHeight;
                float maxHeight = g.maxHeight;
                g.CalcHeight();
                g.SetVertical(g.rect.y, Mathf.Clamp(g.maxHeight, minHeight, maxHeight));
                return;
            }
            GUI._Window window = GUI._WindowList.instance.Get(g.windowID);
            if (window == null)
                return;
            Rect windowRect = window.rect;
            g.CalcWidth();
            g.SetHorizontal(windowRect.x, Mathf.Clamp(windowRect.width, g.minWidth, g.maxWidth));
            g.CalcHeight();
            g.SetVertical(windowRect.y, Mathf.Clamp(windowRect.height, g.minHeight, g.maxHeight));
            if (g.rect != windowRect)
            {
                window.rect = g.rect;
                window.moved = true;
            }
        }

        internal static GUILayoutGroup CreateGUILayoutGroupInstanceOfType(Type layoutType)
        {
            // The plain group is by far the most common; reflection is left to the others.
            if (layoutType == typeof(GUILayoutGroup))
                return GUILayoutEntryPool.TakeGroup();
            if (layoutType == null || !typeof(GUILayoutGroup).IsAssignableFrom(layoutType))
                throw new ArgumentException("A layout group's type must be GUILayoutGroup or derived from it.");
            return (GUILayoutGroup)Activator.CreateInstance(layoutType);
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup g = OpenGroup(current.topLevel, style, options, layoutType);
            current.layoutGroups.Push(g);
            current.topLevel = g;
            return g;
        }

        // An unbalanced end would pop the root and leave no open group.
        internal static void EndLayoutGroup()
        {
            if (current.layoutGroups.Count <= 1)
                throw new ArgumentException("EndLayoutGroup: there is no layout group left to end; " +
                                            "every end call needs a matching begin.");
            current.layoutGroups.Pop();
            current.topLevel = current.layoutGroups.Peek();
        }

        internal static GUILayoutGroup BeginLayoutArea(GUIStyle style, Type layoutType)
        {
            GUILayoutGroup g = OpenGroup(current.windows, style, null, layoutType);
            current.layoutGroups.Push(g);
            current.topLevel = g;
            return g;
        }

        internal static GUILayoutGroup DoBeginLayoutArea(GUIStyle style, Type layoutType)
        {
            return BeginLayoutArea(style, layoutType);
        }

        static GUILayoutGroup OpenGroup(GUILayoutGroup parent, GUIStyle style, GUILayoutOption[] options,
                                        Type layoutType)
        {
            if (IsLayoutEvent() || IsUsedEvent())
            {
                GUILayoutGroup created = CreateGUILayoutGroupInstanceOfType(layoutType);
                created.style = style;
                if (options != null)
                    created.ApplyOptions(options);
                parent.Add(created);
                return created;
            }
            GUILayoutGroup g = parent.GetNext() as GUILayoutGroup;
            if (g == null)
                throw new ArgumentException("GUILayout: mismatched layout group, the controls drawn differ from " +
                                            "those of the layout event when doing " + Event.current.type);
            g.ResetCursor();
            return g;
        }

        public static Rect GetRect(GUIContent content, GUIStyle style)
        {
            return DoGetRect(content, style, null);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(content, style, options);
        }

        static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            if (!IsLayoutEvent())
                return Replay();
            if (style.isHeightDependantOnWidth)
            {
                current.topLevel.Add(new GUIWordWrapSizer(style, content, options));
            }
            else
            {
                Vector2 size = style.CalcSize(content);
                current.topLevel.Add(GUILayoutEntryPool.Take(size.x, size.x, size.y, size.y, style, options));
            }
            return dummyRect;
        }

        public static Rect GetRect(float width, float height)
        {
            return DoGetRect(width, width, height, height, GUIStyle.none, null);
        }

        public static Rect GetRect(float width, float height, GUIStyle style)
        {
            return DoGetRect(width, width, height, height, style, null);
        }

        public static Rect GetRect(float width, float height, params GUILayoutOption[] options)
        {
            return DoGetRect(width, width, height, height, GUIStyle.none, options);
        }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(width, width, height, height, style, options);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                   params GUILayoutOption[] options)
        {
            return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                   params GUILayoutOption[] options)
        {
            return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
        {
            if (!IsLayoutEvent())
                return Replay();
            current.topLevel.Add(GUILayoutEntryPool.Take(minWidth, maxWidth, minHeight, maxHeight, style, options));
            return dummyRect;
        }

        public static Rect GetAspectRect(float aspect)
        {
            return DoGetAspectRect(aspect, null);
        }

        public static Rect GetAspectRect(float aspect, GUIStyle style)
        {
            return DoGetAspectRect(aspect, null);
        }

        public static Rect GetAspectRect(float aspect, params GUILayoutOption[] options)
        {
            return DoGetAspectRect(aspect, options);
        }

        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetAspectRect(aspect, options);
        }

        static Rect DoGetAspectRect(float aspect, GUILayoutOption[] options)
        {
            if (!IsLayoutEvent())
                return Replay();
            current.topLevel.Add(new GUIAspectSizer(aspect, options));
            return dummyRect;
        }

        // Outside the layout event: the next placed rectangle, none in used events.
        static Rect Replay()
        {
            return IsUsedEvent() ? dummyRect : current.topLevel.GetNext().rect;
        }

        public static Rect GetLastRect()
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
                return dummyRect;
            return current.topLevel.GetLast();
        }
    }
}
