using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuEngine;

// The table of views by view ID, the view IDs the local player has handed out, the level prefix
// stamped on views as they register, and the interest groups whose traffic is switched off per
// direction. The first view registered under an ID keeps the slot while it exists.
public partial class NetworkingPeer
{
    const int NoLevelPrefix = -1;

    public Dictionary<int, ParleyView> parleyViews = new Dictionary<int, ParleyView>();
    public Dictionary<int, ParleyViewID> allocatedViewIds = new Dictionary<int, ParleyViewID>();

    public ParleyView GetParleyView(int viewID)
    {
        ParleyView view;
        return parleyViews.TryGetValue(viewID, out view) ? view : null;
    }

    // Outside play mode views come and go with the editor's scenes, so the table is only reset.
    public void RegisterParleyView(ParleyView view)
    {
        if (!Application.isPlaying)
        {
            parleyViews = new Dictionary<int, ParleyView>();
            return;
        }
        view.levelPrefix = activeLevelPrefix;
        int id = view.viewID.ID;
        ParleyView registered;
        if (parleyViews.TryGetValue(id, out registered) && registered != null)
            return;
        parleyViews[id] = view;
        DebugLine(DebugLevel.All, "Registered view " + id + ".");
    }

    public void RemoveParleyView(ParleyView view)
    {
        if (!Application.isPlaying)
        {
            parleyViews = new Dictionary<int, ParleyView>();
            return;
        }
        int id = view.viewID.ID;
        ParleyView registered;
        if (!parleyViews.TryGetValue(id, out registered))
            return;
        if (!ReferenceEquals(registered, view))
        {
            Debug.LogError("View " + id + " of " + NameOf(view) + " is not removed: the ID is registered to " +
                           NameOf(registered) + ".");
            return;
        }
        parleyViews.Remove(id);
        DebugLine(DebugLevel.All, "Removed view " + id + ".");
    }

    static string NameOf(ParleyView view)
    {
        return view != null ? view.gameObject.name : "a destroyed object";
    }

    public void SetLevelPrefix(int prefix)
    {
        activeLevelPrefix = prefix;
        foreach (ParleyView view in parleyViews.Values)
            view.levelPrefix = prefix;
    }

    public void SetReceivingEnabled(int group, bool enabled)
    {
        SetGroupEnabled(receivingDisabledGroups, group, enabled);
    }

    public void SetSendingEnabled(int group, bool enabled)
    {
        SetGroupEnabled(sendingDisabledGroups, group, enabled);
    }

    static void SetGroupEnabled(List<int> disabledGroups, int group, bool enabled)
    {
        if (enabled)
            disabledGroups.Remove(group);
        else if (!disabledGroups.Contains(group))
            disabledGroups.Add(group);
    }

    // A level load destroys the scene's views without their removal reaching the table.
    public void NewSceneLoaded()
    {
        var destroyed = new List<int>();
        foreach (KeyValuePair<int, ParleyView> entry in parleyViews)
        {
            if (entry.Value == null)
                destroyed.Add(entry.Key);
        }
        foreach (int id in destroyed)
            parleyViews.Remove(id);
        if (destroyed.Count > 0)
            DebugLine(DebugLevel.Info, "The level load removed " + destroyed.Count + " destroyed view(s).");
    }

    // Leaving a room destroys the objects of the views it brought and frees the local view IDs.
    // Their entries go at once: the local player's actor number is -1 again, so the views'
    // own removal would look under another ID and leave the slots taken for the next room.
    void DestroyRoomViews()
    {
        foreach (KeyValuePair<int, ParleyView> entry in new List<KeyValuePair<int, ParleyView>>(parleyViews))
        {
            ParleyView view = entry.Value;
            if (view == null || view.sceneID > 0 || view.gameObject == null)
                continue;
            DebugLine(DebugLevel.All, "Destroying the view object " + view.gameObject.name + ".");
            parleyViews.Remove(entry.Key);
            Object.Destroy(view.gameObject);
        }
        allocatedViewIds = new Dictionary<int, ParleyViewID>();
    }
}
