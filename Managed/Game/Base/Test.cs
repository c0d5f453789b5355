using VektuEngine;

// An editor tool: keeps and restores a skinned mesh renderer's bones and moves a skin onto the
// bones of another hierarchy by their names.
public class Test : Bs
{
    public SkinnedMeshRenderer source;
    public SkinnedMeshRenderer target;
    public Transform[] savedBones;

    public override void OnEditorGui()
    {
        if (GUILayout.Button("Restore bones"))
            source.bones = savedBones;
        if (GUILayout.Button("Save bones"))
            savedBones = source.bones;
        if (GUILayout.Button("Print bones") && EnableLogging)
            Debug.Log("Source bones: " + source.bones.Length + ", target bones: " + target.bones.Length);
        if (GUILayout.Button("Replace skin"))
            ReplaceSkin(target.transform.parent.GetComponentsInChildren<Transform>(), source);
    }

    // Each bone becomes the first candidate of its name, or none.
    public void ReplaceSkin(Transform[] candidates, SkinnedMeshRenderer renderer)
    {
        Transform[] bones = renderer.bones;
        var replaced = new Transform[bones.Length];
        for (int i = 0; i < bones.Length; ++i)
        {
            replaced[i] = System.Array.Find(candidates, candidate => candidate.name == bones[i].name);
            if (replaced[i] == null && EnableLogging)
                Debug.LogWarning("ReplaceSkin: no bone " + bones[i].name + " among the candidates.");
        }
        renderer.bones = replaced;
    }
}
