using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The physics level's probe of its terrain: a ray straight down onto the ground, logged with
    // the hit's place on the terrain, the terrain data behind the ground's collider, and a ray
    // onto the top of a tree's capsule.
    public class TerrainProbe : MonoBehaviour
    {
        public float probeX = 0.0f;
        public float probeZ = 0.0f;
        public float treeX = 0.0f;
        public float treeZ = 0.0f;

        const float kRayStart = 100.0f;

        void Start()
        {
            RaycastHit hit;
            if (!CastDown(probeX, probeZ, out hit))
                return;
            Vector3 terrain = hit.collider.transform.position;
            Debug.Log(Describe(probeX, probeZ, hit) + "; texcoord " + Format(hit.textureCoord.x) +
                      " " + Format(hit.textureCoord.y) + "; terrain at " + Format(terrain.x) +
                      " " + Format(terrain.y) + " " + Format(terrain.z));
            TerrainCollider ground = hit.collider as TerrainCollider;
            if (ground != null && ground.terrainData != null)
                Debug.Log(DescribeData(ground.terrainData, terrain));
            if (CastDown(treeX, treeZ, out hit))
                Debug.Log(Describe(treeX, treeZ, hit));
        }

        bool CastDown(float x, float z, out RaycastHit hit)
        {
            if (Physics.Raycast(new Vector3(x, kRayStart, z), Vector3.down, out hit))
                return true;
            Debug.Log("TerrainProbe: ray down at x " + Format(x) + " z " + Format(z) +
                      " hit nothing");
            return false;
        }

        static string Describe(float x, float z, RaycastHit hit)
        {
            return "TerrainProbe: ray down at x " + Format(x) + " z " + Format(z) + " hit \"" +
                   hit.collider.gameObject.name + "\" at y " + Format(hit.point.y);
        }

        string DescribeData(TerrainData data, Vector3 corner)
        {
            Vector3 size = data.size;
            float height = data.GetInterpolatedHeight((probeX - corner.x) / size.x,
                                                      (probeZ - corner.z) / size.z);
            return "TerrainProbe: terrain data \"" + data.name + "\" " + data.heightmapWidth +
                   " x " + data.heightmapHeight + ", size " + Format(size.x) + " " +
                   Format(size.y) + " " + Format(size.z) + ", " +
                   Count(data.treeInstances.Length, "tree") + ", " +
                   Count(data.alphamapLayers, "splat layer") + ", " +
                   Count(data.detailPrototypes.Length, "detail layer") + ", height at the probe " +
                   Format(height);
        }

        static string Count(int count, string thing)
        {
            return count + " " + thing + (count == 1 ? "" : "s");
        }

        static string Format(float value)
        {
            return value.ToString("F4", CultureInfo.InvariantCulture);
        }
    }
}
