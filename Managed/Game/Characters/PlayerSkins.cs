using System.Linq;
using VektuEngine;

// The soldier's body wears a skin of its team's set: a skinned body made from the set's prefab
// and bound to the bones of the soldier's own model, which replaces the model's body mesh.
public partial class Player
{
    // The body mesh child of the model and of every skin.
    public const string BodyName = "Body";
    // Bone names some skins use and the names the soldier's model gives the same bones.
    static readonly string[] skinBoneNames = {"Pelvis", "Chest", "Head1"};
    static readonly string[] modelBoneNames = {"Hips", "Spine2", "Head"};

    public Transform[] TerrorSkins
    {
        get { return _Loader != null && _Loader.MobileSkins ? tSkinsMobile : _Loader != null && _Loader.altSkins ? tSkinsExtra : tSkins; }
    }

    public Transform[] CTerrorSkins
    {
        get
        {
            return _Loader != null && _Loader.MobileSkins ? ctSkinsMobile : _Loader != null && _Loader.altSkins ? ctSkinsExtra : ctSkins;
        }
    }

    public void LoadSkin()
    {
        if (EnableLogging)
            print("Player " + name + ": loading its skin");
        Transform[] skins = pv.team == 1 ? TerrorSkins : CTerrorSkins;
        if (skins == null || skins.Length == 0 || model == null)
            return;
        pv.skin = pv.bot ? BotSkin(skins.Length) : Mathf.Clamp(pv.skin, 0, skins.Length - 1);
        Transform made = skins[pv.skin] == null ? null : Instantiate(skins[pv.skin], model.transform.position, model.transform.rotation) as Transform;
        if (made == null)
        {
            Debug.LogWarning("Player " + name + ": skin " + pv.skin + " makes no transform; the body stays.");
            return;
        }
        SkinnedMeshRenderer skin = made.GetComponentInChildren<SkinnedMeshRenderer>();
        Transform body = made.Find(BodyName);
        if (skin == null || body == null)
        {
            Debug.LogWarning("Player " + name + ": skin " + pv.skin + " has no skinned " + BodyName + "; the body stays.");
            Destroy(made.gameObject);
            return;
        }
        ReplaceSkin(model.transform.GetTransforms().ToArray(), skin);
        skin.updateWhenOffscreen = true;
        Transform old = model.transform.Find(BodyName);
        if (old != null)
        {
            old.parent = null;
            Destroy(old.gameObject);
        }
        body.parent = model.transform;
        Destroy(made.gameObject);
        renderers = model.transform.GetTransforms().Select(t => t.GetComponent<SkinnedMeshRenderer>()).Where(r => r != null)
                        .Cast<Renderer>().ToArray();
    }

    // Every device draws the same skin for a bot from its view number; the last skin of a set
    // larger than one is kept for humans.
    int BotSkin(int count)
    {
        return count <= 1 ? 0 : Mathf.Abs(ViewID2) % (count - 1);
    }

    public void ReplaceSkin(Transform[] bones, SkinnedMeshRenderer skin)
    {
        Transform[] wanted = skin.bones ?? new Transform[0];
        var bound = new Transform[wanted.Length];
        for (int i = 0; i < wanted.Length; ++i)
        {
            if (wanted[i] == null)
                continue;
            string bone = ModelBoneName(wanted[i].name);
            bound[i] = bones.FirstOrDefault(t => t != null && t.name == bone);
            if (bound[i] == null && EnableLogging)
                Debug.LogWarning("Player " + name + ": the model has no bone " + bone + "; it stays unbound.");
        }
        skin.bones = bound;
    }

    public static string ModelBoneName(string skinBone)
    {
        int at = System.Array.IndexOf(skinBoneNames, skinBone);
        return at < 0 ? skinBone : modelBoneNames[at];
    }
}
