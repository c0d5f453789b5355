using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // One hit of a ray or a sweep: the bytes of the engine's hit, field for field, with the
    // managed collider in the last field. The texture coordinates are looked up on the hit
    // collider's mesh when asked for.
    public struct RaycastHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        // The engine fills the face and the collider; scripts only read them.
#pragma warning disable 649
        int m_FaceID;
        float m_Distance;
        Vector2 m_UV;
        Collider m_Collider;
#pragma warning restore 649

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        // The hit triangle of a mesh or terrain collider.
        public int triangleIndex { get { return m_FaceID; } }
        public Collider collider { get { return m_Collider; } }

        // The weights of the hit triangle's three corners; setting keeps the last two, so a value
        // whose parts sum to 1 reads back as it was set.
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.y, value.z); }
        }

        public Vector2 textureCoord { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0); } }
        // Both names give the second set of texture coordinates (the first when a mesh has none).
        public Vector2 textureCoord2 { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); } }
        public Vector2 textureCoord1 { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); } }

        // The second set placed in the lightmap by the renderer's scale (x, y) and offset (z, w).
        public Vector2 lightmapCoord
        {
            get
            {
                Vector2 coord = CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1);
                if (m_Collider == null)
                    return coord;
                Renderer renderer = m_Collider.renderer;
                if (renderer == null)
                    return coord;
                Vector4 tilingOffset = renderer.lightmapTilingOffset;
                coord.x = coord.x * tilingOffset.x + tilingOffset.z;
                coord.y = coord.y * tilingOffset.y + tilingOffset.w;
                return coord;
            }
        }

        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }

        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }

        static Vector2 CalculateRaycastTexCoord(Collider collider, Vector2 uv, Vector3 point, int face, int textcoord)
        {
            return INTERNAL_CALL_CalculateRaycastTexCoord(collider, ref uv, ref point, face, textcoord);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_CalculateRaycastTexCoord(Collider collider, ref Vector2 uv, ref Vector3 point, int face, int textcoord);
    }
}
