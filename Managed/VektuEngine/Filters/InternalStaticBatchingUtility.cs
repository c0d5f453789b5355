using System;
using System.Collections;

namespace VektuEngine
{
    // Static batching: gathers mesh renderers, orders them by material and lightmap, cuts them
    // into batches of at most MaxVerticesInBatch vertices and points every renderer of a batch at
    // the batch's combined mesh, where it draws only its own sub-meshes.
    public class InternalStaticBatchingUtility
    {
        const int MaxVerticesInBatch = 64000;
        const string CombinedMeshPrefix = "Combined Mesh";

        public static void Combine(GameObject staticBatchRoot, bool generateTriangleStrips)
        {
            Combine(staticBatchRoot, false, generateTriangleStrips);
        }

        // Every game object under the root (all of them without one); with combineOnlyStatic
        // only those marked for static batching.
        public static void Combine(GameObject staticBatchRoot, bool combineOnlyStatic, bool generateTriangleStrips)
        {
            Object[] found = Object.FindObjectsOfType(typeof(GameObject));
            var kept = new ArrayList();
            foreach (Object candidate in found)
            {
                var gameObject = candidate as GameObject;
                if (staticBatchRoot != null && !gameObject.transform.IsChildOf(staticBatchRoot.transform))
                    continue;
                if (combineOnlyStatic && !gameObject.isStaticBatchable)
                    continue;
                kept.Add(gameObject);
            }
            Combine((GameObject[])kept.ToArray(typeof(GameObject)), staticBatchRoot, generateTriangleStrips);
        }

        // Sorts gos in place, then batches them in that order.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot, bool generateTriangleStrips)
        {
            Matrix4x4 batchInverse = Matrix4x4.identity;
            Transform rootTransform = null;
            if (staticBatchRoot != null)
            {
                rootTransform = staticBatchRoot.transform;
                batchInverse = rootTransform.worldToLocalMatrix;
            }

            int batchIndex = 0;
            int verticesInBatch = 0;
            var meshes = new ArrayList();
            var subsets = new ArrayList();

            Array.Sort(gos, new SortGO());
            foreach (GameObject gameObject in gos)
            {
                var filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                Renderer renderer = filter.renderer;
                if (mesh == null || renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;

                int vertexCount = mesh.vertexCount;
                if (verticesInBatch + vertexCount > MaxVerticesInBatch)
                {
                    MakeBatch(meshes, subsets, rootTransform, batchIndex, generateTriangleStrips);
                    ++batchIndex;
                    meshes.Clear();
                    subsets.Clear();
                    verticesInBatch = 0;
                }

                var instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.mesh = mesh;
                instance.renderer = renderer;
                instance.transform = batchInverse * filter.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarning("Mesh has more materials (" + materials.Length + ") than subsets (" +
                                     subMeshCount + ")", renderer);
                    var trimmed = new Material[subMeshCount];
                    Array.Copy(materials, trimmed, subMeshCount);
                    renderer.sharedMaterials = trimmed;
                    materials = trimmed;
                }

                bool mirrored = TransformHasNegativeScale(filter.transform);
                for (int i = 0; i < Math.Min(materials.Length, subMeshCount); ++i)
                {
                    var subset = new MeshSubsetCombineUtility.SubMeshInstance();
                    subset.mesh = mesh;
                    subset.vertexOffset = verticesInBatch;
                    subset.gameObject = gameObject;
                    subset.subMeshIndex = i;
                    subset.transformHasNegativeScale = mirrored;
                    subsets.Add(subset);
                }
                verticesInBatch += vertexCount;
            }
            MakeBatch(meshes, subsets, rootTransform, batchIndex, generateTriangleStrips);
        }

        // Combines one batch and rewires its renderers; a batch of fewer than two meshes is left
        // alone.
        public static void MakeBatch(ArrayList meshes, ArrayList subsets, Transform staticBatchRootTransform,
                                     int batchIndex, bool generateTriangleStrips)
        {
            if (meshes.Count < 2)
                return;

            var meshArray = (MeshSubsetCombineUtility.MeshInstance[])meshes.ToArray(
                typeof(MeshSubsetCombineUtility.MeshInstance));
            var subsetArray = (MeshSubsetCombineUtility.SubMeshInstance[])subsets.ToArray(
                typeof(MeshSubsetCombineUtility.SubMeshInstance));

            string name = CombinedMeshPrefix + " (" +
                          (staticBatchRootTransform != null ? "root: " + staticBatchRootTransform.name : "root scene") +
                          ")";
            if (batchIndex > 0)
                name += " " + (batchIndex + 1);

            Mesh batch = StaticBatchingUtility.InternalCombineVertices(meshArray, name);
            StaticBatchingUtility.InternalCombineIndices(subsetArray, generateTriangleStrips, batch);

            for (int k = 0; k < subsetArray.Length; ++k)
            {
                MeshSubsetCombineUtility.SubMeshInstance subset = subsetArray[k];
                GameObject gameObject = subset.gameObject;
                var filter = (MeshFilter)gameObject.GetComponent(typeof(MeshFilter));
                filter.sharedMesh = batch;
                Renderer renderer = gameObject.renderer;
                renderer.SetSubsetIndex(subset.subMeshIndex, k);
                renderer.staticBatchRootTransform = staticBatchRootTransform;
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }

        // An odd number of negative lossy scale components mirrors the transform.
        public static bool TransformHasNegativeScale(Transform t)
        {
            Vector3 scale = t.lossyScale;
            return (scale.x < 0.0f) ^ (scale.y < 0.0f) ^ (scale.z < 0.0f);
        }

        // Orders game objects by their renderer's material, then by its lightmap.
        public class SortGO : IComparer
        {
            int IComparer.Compare(object a, object b)
            {
                if (a == b)
                    return 0;
                Renderer left = GetRenderer(a as GameObject);
                Renderer right = GetRenderer(b as GameObject);
                int compare = GetMaterialId(left).CompareTo(GetMaterialId(right));
                if (compare == 0)
                    compare = GetLightmapIndex(left).CompareTo(GetLightmapIndex(right));
                return compare;
            }

            public static int GetMaterialId(Renderer renderer)
            {
                if (renderer == null || renderer.sharedMaterial == null)
                    return 0;
                return renderer.sharedMaterial.GetInstanceID();
            }

            public static int GetLightmapIndex(Renderer renderer)
            {
                if (renderer == null)
                    return -1;
                return renderer.lightmapIndex;
            }

            public static Renderer GetRenderer(GameObject go)
            {
                if (go == null)
                    return null;
                var filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    return null;
                return filter.renderer;
            }
        }
    }
}
