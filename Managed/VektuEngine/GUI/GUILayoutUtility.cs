namespace VektuEngine
{
    // Automatic layout. Seam until layout lands: no layout cache is selected, begun or ended.
    public class GUILayoutUtility
    {
        internal static void SelectIDList(int instanceID, bool isWindow) {}

        internal static void Begin(int instanceID) {}

        internal static void End() {}
    }
}
