using System;
using System.Reflection;
using VektuEngine;

namespace VektuBench.TerrainCull
{
    // Four 513 terrains of 500 m in a 2 x 2 grid, neighbours of each other, under a sun and seen
    // by a steady camera over their south edge; one cull made their records.
    public static class TerrainCullScene
    {
        const int kSide = 513;
        static Terrain[] s_Terrains;

        public static void Build()
        {
            var heights = new float[kSide, kSide];
            for (int y = 0; y < kSide; y++)
                for (int x = 0; x < kSide; x++)
                    heights[y, x] = 0.5f + 0.25f * Mathf.Sin(x * 0.05f) * Mathf.Cos(y * 0.037f);
            s_Terrains = new Terrain[4];
            for (int i = 0; i < 4; i++)
            {
                var data = new TerrainData();
                data.heightmapResolution = kSide;
                data.size = new Vector3(500, 50, 500);
                data.SetHeights(0, 0, heights);
                var ground = new GameObject("Ground " + i);
                ground.transform.position = new Vector3((i % 2) * 500, 0, (i / 2) * 500);
                Terrain terrain = ground.AddComponent<Terrain>();
                terrain.terrainData = data;
                terrain.enabled = false;
                terrain.enabled = true;
                s_Terrains[i] = terrain;
            }
            // Left, top, right, bottom; index = column + 2 row.
            s_Terrains[0].SetNeighbors(null, s_Terrains[2], s_Terrains[1], null);
            s_Terrains[1].SetNeighbors(s_Terrains[0], s_Terrains[3], null, null);
            s_Terrains[2].SetNeighbors(null, null, s_Terrains[3], s_Terrains[0]);
            s_Terrains[3].SetNeighbors(s_Terrains[2], null, null, s_Terrains[1]);

            var sun = new GameObject("Sun", typeof(Light));
            sun.GetComponent<Light>().type = LightType.Directional;
            sun.transform.rotation = Quaternion.Euler(50, 0, 0);
            var eye = new GameObject("Eye", typeof(Camera));
            eye.transform.position = new Vector3(500, 120, -50);
            eye.transform.rotation = Quaternion.Euler(25, 0, 0);
            Camera camera = eye.GetComponent<Camera>();
            camera.farClipPlane = 2000;
            Camera.SetupCurrent(camera);
            Cull();
        }

        public static void Cull()
        {
            Terrain.CullAllTerrains(-1);
        }

        public static Camera CurrentCamera()
        {
            return Camera.current;
        }

        static IntPtr Native(object handle)
        {
            FieldInfo field = handle.GetType().GetField("m_Ptr",
                                                        BindingFlags.NonPublic | BindingFlags.Instance);
            return (IntPtr)field.GetValue(handle);
        }

        // Per terrain in order: its patch, detail and tree renderers' native objects.
        public static IntPtr[] NativeRenderers()
        {
            var renderers = new IntPtr[12];
            for (int i = 0; i < 4; i++)
            {
                Terrain.Renderer record = s_Terrains[i].cachedRenderers[0];
                renderers[i * 3] = Native(record.terrainRenderer);
                renderers[i * 3 + 1] = Native(record.detailRenderer);
                renderers[i * 3 + 2] = Native(record.treeRenderer);
            }
            return renderers;
        }

        public static GameObject[] Owners()
        {
            var owners = new GameObject[4];
            for (int i = 0; i < 4; i++)
                owners[i] = s_Terrains[i].gameObject;
            return owners;
        }

        public static TerrainData[] Data()
        {
            var data = new TerrainData[4];
            for (int i = 0; i < 4; i++)
                data[i] = s_Terrains[i].terrainData;
            return data;
        }
    }
}
