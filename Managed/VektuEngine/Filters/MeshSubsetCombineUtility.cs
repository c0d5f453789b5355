namespace VektuEngine
{
    // The records static batching hands to the engine's combiner, laid out as the engine's, and
    // the same combination written against the mesh script API.
    public class MeshSubsetCombineUtility
    {
        // A whole mesh of a batch, placed in the batch's space, with its renderer's lightmap
        // scale (x, y) and offset (z, w).
        public struct MeshInstance
        {
            public Mesh mesh;
            public Renderer renderer;
            public Matrix4x4 transform;
            public Vector4 lightmapTilingOffset;
        }

        // One (mesh, sub-mesh) pair of a batch: where the mesh's first vertex lands in the batch
        // and whether its instance is mirrored.
        public struct SubMeshInstance
        {
            public Mesh mesh;
            public int vertexOffset;
            public GameObject gameObject;
            public int subMeshIndex;
            public bool transformHasNegativeScale;
        }

        static readonly Vector4 WholeLightmap = new Vector4(1.0f, 1.0f, 0.0f, 0.0f);

        // A new mesh holding the vertices of every instance, one after the other, in batch
        // space; channels only some meshes have are filled with defaults.
        public static Mesh CombineVertices(MeshInstance[] meshes, string meshName)
        {
            int vertexCount = 0;
            bool hasNormals = false, hasTangents = false, hasUv = false, hasUv1 = false, hasColors = false;
            foreach (MeshInstance instance in meshes)
            {
                Mesh mesh = instance.mesh;
                vertexCount += mesh.vertexCount;
                hasNormals |= mesh.normals.Length != 0;
                hasTangents |= mesh.tangents.Length != 0;
                hasUv |= mesh.uv.Length != 0;
                hasUv1 |= mesh.uv1.Length != 0 || instance.lightmapTilingOffset != WholeLightmap;
                hasColors |= mesh.colors.Length != 0;
            }

            var vertices = new Vector3[vertexCount];
            Vector3[] normals = hasNormals ? new Vector3[vertexCount] : null;
            Vector4[] tangents = hasTangents ? new Vector4[vertexCount] : null;
            Vector2[] uv = hasUv ? new Vector2[vertexCount] : null;
            Vector2[] uv1 = hasUv1 ? new Vector2[vertexCount] : null;
            Color[] colors = hasColors ? new Color[vertexCount] : null;

            int offset = 0;
            foreach (MeshInstance instance in meshes)
                TransformPositions(instance.mesh.vertexCount, instance.mesh.vertices, vertices, ref offset,
                                   instance.transform);
            if (hasNormals)
            {
                offset = 0;
                foreach (MeshInstance instance in meshes)
                    TransformNormals(instance.mesh.vertexCount, instance.mesh.normals, normals, ref offset,
                                     instance.transform.inverse.transpose);
            }
            if (hasTangents)
            {
                offset = 0;
                foreach (MeshInstance instance in meshes)
                    TransformTangents(instance.mesh.vertexCount, instance.mesh.tangents, tangents, ref offset,
                                      instance.transform.inverse.transpose);
            }
            if (hasUv)
            {
                offset = 0;
                foreach (MeshInstance instance in meshes)
                    Copy(instance.mesh.vertexCount, instance.mesh.uv, uv, ref offset);
            }
            if (hasUv1)
            {
                offset = 0;
                foreach (MeshInstance instance in meshes)
                {
                    Vector2[] source = instance.mesh.uv1;
                    if (source.Length == 0)
                        source = instance.mesh.uv;
                    // A mesh without coordinates keeps (0, 0), so that the meshes after it keep
                    // their places.
                    if (source.Length == 0)
                    {
                        Debug.LogError("Mesh '" + instance.mesh.name + "' has no texture coordinates to place in the lightmap.");
                        offset += instance.mesh.vertexCount;
                        continue;
                    }
                    CopyLightmapUV(instance.mesh.vertexCount, source, uv1, ref offset, instance.lightmapTilingOffset);
                }
            }
            if (hasColors)
            {
                offset = 0;
                foreach (MeshInstance instance in meshes)
                    CopyColors(instance.mesh.vertexCount, instance.mesh.colors, colors, ref offset);
            }

            var combined = new Mesh();
            combined.name = meshName;
            combined.vertices = vertices;
            combined.normals = normals;
            combined.colors = colors;
            combined.uv = uv;
            combined.uv1 = uv1;
            combined.tangents = tangents;
            return combined;
        }

        // One sub-mesh of the combined mesh per pair, its indices shifted to where its mesh's
        // vertices landed; a mirrored instance has its winding reversed.
        public static void CombineIndices(SubMeshInstance[] submeshes, bool generateTriangleStrips, Mesh combinedMesh)
        {
            bool strips = generateTriangleStrips;
            foreach (SubMeshInstance instance in submeshes)
                strips &= instance.mesh.GetTriangleStrip(instance.subMeshIndex).Length != 0;

            combinedMesh.subMeshCount = submeshes.Length;
            for (int k = 0; k < submeshes.Length; ++k)
            {
                SubMeshInstance instance = submeshes[k];
                int[] source = strips ? instance.mesh.GetTriangleStrip(instance.subMeshIndex)
                                      : instance.mesh.GetTriangles(instance.subMeshIndex);
                int[] indices;
                if (!instance.transformHasNegativeScale)
                {
                    indices = new int[source.Length];
                    for (int i = 0; i < source.Length; ++i)
                        indices[i] = source[i] + instance.vertexOffset;
                }
                else if (strips)
                {
                    indices = new int[source.Length + 1];
                    indices[0] = source[0] + instance.vertexOffset;
                    for (int i = 0; i < source.Length; ++i)
                        indices[i + 1] = source[i] + instance.vertexOffset;
                }
                else
                {
                    indices = new int[source.Length];
                    for (int i = 0; i < source.Length; ++i)
                        indices[i] = source[source.Length - 1 - i] + instance.vertexOffset;
                }
                combinedMesh.SetTrianglesDontRebuildCollisionTriangles(indices, strips, k);
            }
        }

        public static void TransformPositions(int vertexCount, Vector3[] source, Vector3[] destination, ref int offset,
                                              Matrix4x4 transform)
        {
            for (int i = 0; i < vertexCount; ++i)
                destination[offset + i] = transform.MultiplyPoint(source[i]);
            offset += vertexCount;
        }

        public static void TransformNormals(int vertexCount, Vector3[] source, Vector3[] destination, ref int offset,
                                            Matrix4x4 inverseTranspose)
        {
            for (int i = 0; i < vertexCount; ++i)
                destination[offset + i] = i < source.Length
                                              ? inverseTranspose.MultiplyVector(source[i]).normalized
                                              : new Vector3(0.0f, 1.0f, 0.0f);
            offset += vertexCount;
        }

        public static void TransformTangents(int vertexCount, Vector4[] source, Vector4[] destination, ref int offset,
                                             Matrix4x4 inverseTranspose)
        {
            for (int i = 0; i < vertexCount; ++i)
            {
                if (i >= source.Length)
                {
                    destination[offset + i] = new Vector4(0.0f, 0.0f, 1.0f, 0.0f);
                    continue;
                }
                Vector4 tangent = source[i];
                Vector3 turned = inverseTranspose.MultiplyVector(new Vector3(tangent.x, tangent.y, tangent.z)).normalized;
                destination[offset + i] = new Vector4(turned.x, turned.y, turned.z, tangent.w);
            }
            offset += vertexCount;
        }

        // Missing entries stay (0, 0).
        public static void Copy(int vertexCount, Vector2[] source, Vector2[] destination, ref int offset)
        {
            for (int i = 0; i < vertexCount && i < source.Length; ++i)
                destination[offset + i] = source[i];
            offset += vertexCount;
        }

        public static void CopyLightmapUV(int vertexCount, Vector2[] source, Vector2[] destination, ref int offset,
                                          Vector4 tilingOffset)
        {
            for (int i = 0; i < vertexCount && i < source.Length; ++i)
                destination[offset + i] = new Vector2(source[i].x * tilingOffset.x + tilingOffset.z,
                                                      source[i].y * tilingOffset.y + tilingOffset.w);
            offset += vertexCount;
        }

        public static void CopyColors(int vertexCount, Color[] source, Color[] destination, ref int offset)
        {
            for (int i = 0; i < vertexCount; ++i)
                destination[offset + i] = i < source.Length ? source[i] : new Color(1.0f, 1.0f, 1.0f, 1.0f);
            offset += vertexCount;
        }
    }
}
