using System.Collections;
using System.Collections.Generic;
using VektuEngine;

// The root of the game's behaviours, between the networked behaviour and Bs: three hooks that
// tool components override, the match's layer collisions and the merging of child meshes.
public class Base : Parley.MonoBehaviour
{
    const int LastTouchedLayer = 30;
    const string PartName = "Combined Part";

    public virtual void OnEditorGui()
    {
    }

    public virtual void Init()
    {
    }

    public virtual void OnSelectionChanged()
    {
    }

    public bool selected
    {
        get { return false; }
    }

    // Layer 31 is never touched; unnamed layers count like named ones.
    public static void IgnoreAll(string layerName, string[] except)
    {
        int layer = LayerMask.NameToLayer(layerName);
        for (int i = 0; i <= LastTouchedLayer; ++i)
        {
            if (System.Array.IndexOf(except, LayerMask.LayerToName(i)) < 0)
                Physics.IgnoreLayerCollision(layer, i, true);
        }
    }

    // The enabled mesh renderers below the root become one strip mesh per material on the root
    // (or, for several materials or more vertices than one mesh holds, on children of it); the
    // merged renderers are disabled.
    public static void Combine(GameObject root)
    {
        Matrix4x4 toRoot = root.transform.worldToLocalMatrix;
        var byMaterial = new Hashtable();
        var order = new List<Material>();
        foreach (MeshFilter filter in root.GetComponentsInChildren<MeshFilter>())
        {
            Renderer renderer = filter.renderer;
            Mesh mesh = filter.sharedMesh;
            if (renderer == null || !renderer.enabled || mesh == null)
                continue;
            Material[] materials = renderer.sharedMaterials;
            for (int k = 0; k < materials.Length; ++k)
            {
                var instances = (List<MeshCombineUtility.MeshInstance>)byMaterial[materials[k]];
                if (instances == null)
                {
                    byMaterial[materials[k]] = instances = new List<MeshCombineUtility.MeshInstance>();
                    order.Add(materials[k]);
                }
                instances.Add(new MeshCombineUtility.MeshInstance {
                    mesh = mesh, subMeshIndex = Mathf.Min(k, mesh.subMeshCount - 1),
                    transform = toRoot * filter.transform.localToWorldMatrix});
            }
            renderer.enabled = false;
        }
        var parts = new List<KeyValuePair<Material, MeshCombineUtility.MeshInstance[]>>();
        foreach (Material material in order)
        {
            foreach (MeshCombineUtility.MeshInstance[] chunk in WithinLimit((List<MeshCombineUtility.MeshInstance>)byMaterial[material]))
                parts.Add(new KeyValuePair<Material, MeshCombineUtility.MeshInstance[]>(material, chunk));
        }
        if (parts.Count == 1)
            Show(root, parts[0].Key, parts[0].Value);
        else
        {
            foreach (KeyValuePair<Material, MeshCombineUtility.MeshInstance[]> part in parts)
                Show(NewPart(root), part.Key, part.Value);
        }
    }

    // Runs of whole parts that one mesh can index.
    static IEnumerable<MeshCombineUtility.MeshInstance[]> WithinLimit(List<MeshCombineUtility.MeshInstance> instances)
    {
        var chunk = new List<MeshCombineUtility.MeshInstance>();
        int vertices = 0;
        foreach (MeshCombineUtility.MeshInstance instance in instances)
        {
            int count = instance.mesh.vertexCount;
            if (chunk.Count > 0 && vertices + count > MeshCombineUtility.MaxVertices)
            {
                yield return chunk.ToArray();
                chunk.Clear();
                vertices = 0;
            }
            chunk.Add(instance);
            vertices += count;
        }
        if (chunk.Count > 0)
            yield return chunk.ToArray();
    }

    static GameObject NewPart(GameObject root)
    {
        var part = new GameObject(PartName);
        part.transform.parent = root.transform;
        part.transform.localScale = Vector3.one;
        part.transform.localRotation = Quaternion.identity;
        part.transform.localPosition = Vector3.zero;
        return part;
    }

    static void Show(GameObject holder, Material material, MeshCombineUtility.MeshInstance[] instances)
    {
        MeshFilter filter = holder.AddOrGet<MeshFilter>();
        MeshRenderer renderer = holder.AddOrGet<MeshRenderer>();
        filter.mesh = MeshCombineUtility.Combine(instances, true);
        renderer.material = material;
        renderer.enabled = true;
    }
}
