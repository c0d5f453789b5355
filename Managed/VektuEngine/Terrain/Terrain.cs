using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Puts a terrain data asset into the scene and draws it: for every camera that looks at it
    // the terrain keeps one record of the three native renderers, made on first use and kept
    // while the camera keeps drawing it. The native camera calls CullAllTerrains once per cull.
    public sealed class Terrain : MonoBehaviour
    {
        // The renderers of one camera.
        public sealed class Renderer
        {
            public Camera camera;
            public TerrainRenderer terrainRenderer;
            public TreeRenderer treeRenderer;
            public DetailRenderer detailRenderer;
            public int lastUsedFrame;
        }

        const string kDefaultObjectName = "Terrain";
        const int kRendererRecordLifetime = 100;
        const double kMinimumDrawDistance = 0.001;

        [SerializeField] TerrainData m_TerrainData;
        [NonSerialized] Terrain m_LeftNeighbor;
        [NonSerialized] Terrain m_RightNeighbor;
        [NonSerialized] Terrain m_BottomNeighbor;
        [NonSerialized] Terrain m_TopNeighbor;
        [NonSerialized] List<Renderer> m_CachedRenderers = new List<Renderer>();
        [SerializeField] float m_TreeDistance = 5000f;
        [SerializeField] float m_TreeBillboardDistance = 50f;
        [SerializeField] float m_TreeCrossFadeLength = 5f;
        [SerializeField] int m_TreeMaximumFullLODCount = 50;
        [SerializeField] float m_DetailObjectDistance = 80f;
        [SerializeField] float m_DetailObjectDensity = 1f;
        [SerializeField] float m_HeightmapPixelError = 5f;
        [SerializeField] float m_SplatMapDistance = 1000f;
        [SerializeField] int m_HeightmapMaximumLOD = 0;
        [SerializeField] bool m_CastShadows = true;
        [SerializeField] int m_LightmapIndex = -1;
        [SerializeField] int m_LightmapSize = 1024;
        [SerializeField] bool m_DrawTreesAndFoliage = true;
        [NonSerialized] Vector3 m_LastPosition = Vector3.zero;
        [NonSerialized] TerrainRenderFlags m_EditorRenderFlags = TerrainRenderFlags.DrawAll;
        [NonSerialized] TerrainChangedFlags m_PendingChanges = 0;
        // The record the selection of cull s_CullPass found, which the later steps of that cull
        // take instead of asking the camera and the layer again.
        [NonSerialized] Renderer m_SelectedRecord;
        [NonSerialized] int m_SelectedPass;
        [NonSerialized] int m_SelectedLayer;
        // A component's game object and transform never change: an enabled terrain's are asked
        // once, not per cull.
        [NonSerialized] GameObject m_Owner;
        [NonSerialized] Transform m_OwnerTransform;

        static List<Terrain> s_EnabledTerrains = new List<Terrain>();
        // The terrains of the cull in progress, in an array the cull indexes without calls.
        static Terrain[] s_CulledTerrains = new Terrain[4];
        static int s_CulledCount;
        static Terrain s_ActiveTerrain;
        // A camera rendered from inside a terrain pass would clear the outer pass's list.
        static bool s_CullInProgress;
        static int s_CullPass;
        // The directional lights of one layer, checked once a cull (nothing the cull calls adds or
        // changes lights) and made anew only when they changed.
        static Light[] s_PassLights;
        static int s_PassLightsLayer;
        static int s_PassLightsPass;

        public TerrainData terrainData { get { return m_TerrainData; } set { m_TerrainData = value; } }
        public Terrain neighborLeft { get { return m_LeftNeighbor; } }
        public Terrain neighborRight { get { return m_RightNeighbor; } }
        public Terrain neighborBottom { get { return m_BottomNeighbor; } }
        public Terrain neighborTop { get { return m_TopNeighbor; } }
        public float treeDistance { get { return m_TreeDistance; } set { m_TreeDistance = value; } }
        public float treeBillboardDistance
        {
            get { return m_TreeBillboardDistance; }
            set { m_TreeBillboardDistance = value; }
        }
        public float treeCrossFadeLength
        {
            get { return m_TreeCrossFadeLength; }
            set { m_TreeCrossFadeLength = value; }
        }
        public int treeMaximumFullLODCount
        {
            get { return m_TreeMaximumFullLODCount; }
            set { m_TreeMaximumFullLODCount = value; }
        }
        public float detailObjectDistance
        {
            get { return m_DetailObjectDistance; }
            set { m_DetailObjectDistance = value; }
        }
        public float heightmapPixelError
        {
            get { return m_HeightmapPixelError; }
            set { m_HeightmapPixelError = value; }
        }
        public int heightmapMaximumLOD
        {
            get { return m_HeightmapMaximumLOD; }
            set { m_HeightmapMaximumLOD = value; }
        }
        public float basemapDistance { get { return m_SplatMapDistance; } set { m_SplatMapDistance = value; } }
        public float splatmapDistance { get { return m_SplatMapDistance; } set { m_SplatMapDistance = value; } }
        public bool castShadows { get { return m_CastShadows; } set { m_CastShadows = value; } }
        public bool drawTreesAndFoliage
        {
            get { return m_DrawTreesAndFoliage; }
            set { m_DrawTreesAndFoliage = value; }
        }
        public TerrainRenderFlags editorRenderFlags
        {
            get { return m_EditorRenderFlags; }
            set { m_EditorRenderFlags = value; }
        }
        public TerrainChangedFlags pendingChanges { get { return m_PendingChanges; } }
        public List<Renderer> cachedRenderers { get { return m_CachedRenderers; } }
        public static List<Terrain> enabledTerrains { get { return s_EnabledTerrains; } }
        public static Terrain activeTerrain { get { return s_ActiveTerrain; } }

        // Kept in 0..1; a change reloads every record's details.
        public float detailObjectDensity
        {
            get { return m_DetailObjectDensity; }
            set
            {
                float density = Mathf.Clamp(value, 0f, 1f);
                if (density == m_DetailObjectDensity)
                    return;
                m_DetailObjectDensity = density;
                foreach (Renderer record in m_CachedRenderers)
                    record.detailRenderer.ReloadAllDetails();
            }
        }

        public int lightmapIndex
        {
            get { return m_LightmapIndex; }
            set { SetLightmapIndex(value); }
        }

        void SetLightmapIndex(int index)
        {
            m_LightmapIndex = index;
            foreach (Renderer record in m_CachedRenderers)
            {
                record.terrainRenderer.lightmapIndex = index;
                record.treeRenderer.lightmapIndex = index;
                record.detailRenderer.lightmapIndex = index;
            }
        }

        // Existing records keep their index until they are made anew.
        public void ShiftLightmapIndex(int offset)
        {
            m_LightmapIndex += offset;
        }

        public int lightmapSize
        {
            get { return m_LightmapSize; }
            set
            {
                m_LightmapSize = value > 0 ? value : 1;
                foreach (Renderer record in m_CachedRenderers)
                    record.terrainRenderer.SetLightmapSize(m_LightmapSize);
            }
        }

        void OnEnable()
        {
            m_Owner = gameObject;
            m_OwnerTransform = transform;
            if (m_TerrainData != null)
                m_TerrainData.AddUser(gameObject);
            s_ActiveTerrain = this;
            if (!s_EnabledTerrains.Contains(this))
                s_EnabledTerrains.Add(this);
        }

        void OnDisable()
        {
            s_EnabledTerrains.Remove(this);
            if (s_ActiveTerrain == this)
                s_ActiveTerrain = null;
            if (m_TerrainData != null)
                m_TerrainData.RemoveUser(gameObject);
            Flush();
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            if ((flags & TerrainChangedFlags.DetailsChanged) != 0)
            {
                foreach (Renderer record in m_CachedRenderers)
                    record.detailRenderer.ReloadDirtyDetails();
            }
            if ((flags & TerrainChangedFlags.FlushImmediately) != 0)
                Flush();
            else
                m_PendingChanges |= flags;
        }

        // The height above the terrain's own origin: its world y is not added.
        public float SampleHeight(Vector3 worldPosition)
        {
            Vector3 local = worldPosition - GetPosition();
            Vector3 size = m_TerrainData.size;
            return m_TerrainData.GetInterpolatedHeight(local.x / size.x, local.z / size.z);
        }

        public Vector3 GetPosition()
        {
            return transform.position;
        }

        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            m_LeftNeighbor = left;
            m_TopNeighbor = top;
            m_RightNeighbor = right;
            m_BottomNeighbor = bottom;
        }

        // The first tree of a terrain without trees rebuilds every tree renderer; later ones are
        // injected.
        public void AddTreeInstance(TreeInstance instance)
        {
            bool hadTrees = m_TerrainData.HasTreeInstances();
            m_TerrainData.AddTree(ref instance);
            foreach (Renderer record in m_CachedRenderers)
            {
                if (hadTrees)
                {
                    record.treeRenderer.InjectTree(ref instance);
                    continue;
                }
                record.treeRenderer.Cleanup();
                record.treeRenderer = new TreeRenderer(m_TerrainData, GetPosition(), m_LightmapIndex);
            }
        }

        public void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            if (m_TerrainData.RemoveTrees(position, radius, prototypeIndex) == 0)
                return;
            var widened = new Vector3(position.x, position.y, 0f);
            foreach (Renderer record in m_CachedRenderers)
                record.treeRenderer.RemoveTrees(widened, radius, prototypeIndex);
        }

        public void ApplyDelayedHeightmapModification()
        {
            int[] patches = m_TerrainData.ComputeDelayedLod();
            if (patches.Length == 0)
                return;
            m_TerrainData.RecalculateTreePositions();
            foreach (Renderer record in m_CachedRenderers)
            {
                record.terrainRenderer.ReloadPrecomputedError();
                record.terrainRenderer.ReloadBounds();
                record.detailRenderer.ReloadAllDetails();
            }
        }

        public void Flush()
        {
            m_SelectedRecord = null;
            foreach (Renderer record in m_CachedRenderers)
                Release(record);
            m_CachedRenderers = new List<Renderer>();
        }

        static void Release(Renderer record)
        {
            record.treeRenderer.Cleanup();
            record.terrainRenderer.Dispose();
            record.detailRenderer.Dispose();
        }

        bool IsDrawnBy(Camera camera)
        {
            return (camera.cullingMask & (1 << (gameObject.layer % 32))) != 0;
        }

        public Renderer GetRenderer()
        {
            Camera camera = Camera.current;
            if (camera == null)
                return null;
            GameObject owner = gameObject;
            return GetRenderer(camera, camera.cullingMask, owner, owner.layer,
                               Time.renderedFrameCount);
        }

        // The camera's record, made when missing, for a camera known to exist whose culling mask
        // is cameraMask.
        Renderer GetRenderer(Camera camera, int cameraMask, GameObject owner, int layer, int frame)
        {
            if ((cameraMask & (1 << (layer % 32))) == 0 || !camera.IsFiltered(owner))
                return null;
            int count = m_CachedRenderers.Count;
            for (int i = 0; i < count; i++)
            {
                Renderer record = m_CachedRenderers[i];
                // The same script object as the live camera is that camera without asking.
                if (!ReferenceEquals(record.camera, camera) && record.camera != camera)
                    continue;
                if (!record.terrainRenderer.HasTerrainData())
                {
                    Flush();
                    break;
                }
                record.lastUsedFrame = frame;
                return record;
            }
            if (m_TerrainData == null)
                return null;
            Vector3 position = GetPosition();
            var created = new Renderer();
            created.camera = camera;
            created.terrainRenderer = new TerrainRenderer(owner.GetInstanceID(), m_TerrainData,
                                                          position, m_LightmapIndex);
            created.terrainRenderer.SetLightmapSize(m_LightmapSize);
            created.treeRenderer = new TreeRenderer(m_TerrainData, position, m_LightmapIndex);
            created.detailRenderer = new DetailRenderer(m_TerrainData, position, m_LightmapIndex);
            created.lastUsedFrame = frame;
            m_CachedRenderers.Add(created);
            return created;
        }

        public TerrainRenderer GetTerrainRendererDontCreate()
        {
            Camera camera = Camera.current;
            if (camera == null || !IsDrawnBy(camera))
                return null;
            foreach (Renderer record in m_CachedRenderers)
            {
                if (record.camera == camera)
                    return record.terrainRenderer;
            }
            return null;
        }

        // Drops the records not used for more than 100 rendered frames, those from a frame
        // counter that went backwards and those of destroyed cameras.
        public void GarbageCollectRenderers()
        {
            GarbageCollectRenderers(Time.renderedFrameCount, null);
        }

        // A record of liveCamera, a camera known to exist, keeps its camera without asking.
        void GarbageCollectRenderers(int frame, Camera liveCamera)
        {
            for (int i = m_CachedRenderers.Count - 1; i >= 0; i--)
            {
                Renderer record = m_CachedRenderers[i];
                int age = frame - record.lastUsedFrame;
                bool cameraExists = (!ReferenceEquals(liveCamera, null) &&
                                     ReferenceEquals(record.camera, liveCamera)) ||
                                    record.camera != null;
                if (age <= kRendererRecordLifetime && age >= 0 && cameraExists)
                    continue;
                Release(record);
                m_CachedRenderers.RemoveAt(i);
            }
        }

        public void FlushDirty()
        {
            bool reloadTrees = (m_PendingChanges & (TerrainChangedFlags.HeightsChanged |
                                                    TerrainChangedFlags.TreesChanged)) != 0;
            bool reloadDetails = (m_PendingChanges & TerrainChangedFlags.HeightsChanged) != 0;
            if ((m_PendingChanges & TerrainChangedFlags.HeightsChangedDelayed) != 0)
            {
                foreach (Renderer record in m_CachedRenderers)
                    record.terrainRenderer.ReloadPrecomputedError();
            }
            if (reloadTrees)
            {
                foreach (Renderer record in m_CachedRenderers)
                    record.treeRenderer.ReloadTrees();
            }
            if (reloadDetails)
            {
                foreach (Renderer record in m_CachedRenderers)
                    record.detailRenderer.ReloadAllDetails();
            }
            if ((m_PendingChanges & TerrainChangedFlags.HeightsChanged) != 0)
            {
                foreach (Renderer record in m_CachedRenderers)
                    record.terrainRenderer.ReloadAll();
            }
            m_PendingChanges = 0;
        }

        // The runtime inlines nothing this long unless told; the cull asks per terrain and step.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        bool Draws(TerrainRenderFlags part)
        {
            return (m_EditorRenderFlags & part) != 0;
        }

        // Widened to double precision: 0.001f is above the bound, NaN is not.
        static bool IsDrawDistance(float distance)
        {
            return (double)distance > kMinimumDrawDistance;
        }

        public static void CullAllTerrains(int cullingMask)
        {
            if (s_CullInProgress)
                return;
            s_CullInProgress = true;
            try
            {
                s_CullPass++;
                SelectPatches(cullingMask);
                StitchNeighbors();
                int count = s_CulledCount;
                for (int i = 0; i < count; i++)
                {
                    Terrain terrain = s_CulledTerrains[i];
                    TerrainRenderer renderer = terrain.CulledTerrainRenderer();
                    if (renderer != null && terrain.Draws(TerrainRenderFlags.DrawHeightmap))
                        renderer.RenderStep2();
                }
                for (int i = 0; i < count; i++)
                    s_CulledTerrains[i].Draw();
            }
            finally
            {
                s_CullInProgress = false;
            }
        }

        // The camera, its culling mask and the frame are the same for every terrain of one cull.
        static void SelectPatches(int cullingMask)
        {
            int lastCount = s_CulledCount;
            s_CulledCount = 0;
            Camera camera = Camera.current;
            bool hasCamera = camera != null;
            int cameraMask = hasCamera ? camera.cullingMask : 0;
            int frame = Time.renderedFrameCount;
            int count = s_EnabledTerrains.Count;
            for (int i = 0; i < count; i++)
            {
                Terrain terrain = s_EnabledTerrains[i];
                GameObject owner = terrain.m_Owner;
                int layer = owner.layer;
                if ((cullingMask & (1 << (layer % 32))) == 0)
                    continue;
                AddCulled(terrain);
                Vector3 position = terrain.m_OwnerTransform.position;
                if (Moved(position, terrain.m_LastPosition))
                {
                    terrain.m_LastPosition = position;
                    terrain.Flush();
                }
                terrain.GarbageCollectRenderers(frame, hasCamera ? camera : null);
                if (terrain.m_PendingChanges != 0)
                    terrain.FlushDirty();
                Renderer record =
                    hasCamera ? terrain.GetRenderer(camera, cameraMask, owner, layer, frame) : null;
                if (record == null)
                    continue;
                terrain.m_SelectedRecord = record;
                terrain.m_SelectedPass = s_CullPass;
                terrain.m_SelectedLayer = layer;
                terrain.m_TerrainData.RecalculateBasemapIfDirty();
                if (!terrain.Draws(TerrainRenderFlags.DrawHeightmap))
                    continue;
                float splatDistance = terrain.m_EditorRenderFlags == TerrainRenderFlags.DrawHeightmap
                                          ? float.PositiveInfinity
                                          : terrain.m_SplatMapDistance;
                record.terrainRenderer.RenderStep1(record.camera, terrain.m_HeightmapMaximumLOD,
                                                   terrain.m_HeightmapPixelError, splatDistance,
                                                   layer);
            }
            // The slots the last cull used beyond this one's would keep their terrains alive.
            for (int i = s_CulledCount; i < lastCount; i++)
                s_CulledTerrains[i] = null;
        }

        static void AddCulled(Terrain terrain)
        {
            if (s_CulledCount == s_CulledTerrains.Length)
                Array.Resize(ref s_CulledTerrains, s_CulledCount * 2);
            s_CulledTerrains[s_CulledCount++] = terrain;
        }

        // Equal components are never a move, whatever their values; only other positions pay for
        // the tolerant comparison's calls.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool Moved(Vector3 position, Vector3 last)
        {
            if (position.x == last.x && position.y == last.y && position.z == last.z)
                return false;
            return position != last;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        bool SelectedThisCull()
        {
            return m_SelectedPass == s_CullPass && m_SelectedRecord != null;
        }

        // This cull's selected record, else the current camera's.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        Renderer CulledRecord()
        {
            return SelectedThisCull() ? m_SelectedRecord : GetRenderer();
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        TerrainRenderer CulledTerrainRenderer()
        {
            return SelectedThisCull() ? m_SelectedRecord.terrainRenderer : GetTerrainRendererDontCreate();
        }

        static Light[] DirectionalLightsOfCull(int layer)
        {
            if (s_PassLights == null || s_PassLightsPass != s_CullPass || s_PassLightsLayer != layer)
            {
                if (s_PassLights == null || s_PassLightsLayer != layer ||
                    !Light.Internal_HoldsLights(s_PassLights, LightType.Directional, layer))
                    s_PassLights = Light.GetLights(LightType.Directional, layer);
                s_PassLightsLayer = layer;
                s_PassLightsPass = s_CullPass;
            }
            return s_PassLights;
        }

        // A neighbour this cull selected is alive (disabling or destroying it drops its selection),
        // so only the others ask the engine whether they still exist.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static TerrainRenderer DrawnRenderer(Terrain terrain)
        {
            if (ReferenceEquals(terrain, null))
                return null;
            if (terrain.SelectedThisCull())
                return terrain.m_SelectedRecord.terrainRenderer;
            return terrain != null ? terrain.GetTerrainRendererDontCreate() : null;
        }

        static void StitchNeighbors()
        {
            int count = s_CulledCount;
            for (int i = 0; i < count; i++)
            {
                Terrain terrain = s_CulledTerrains[i];
                TerrainRenderer renderer = terrain.CulledTerrainRenderer();
                if (renderer == null || !terrain.Draws(TerrainRenderFlags.DrawHeightmap))
                    continue;
                renderer.SetNeighbors(DrawnRenderer(terrain.m_LeftNeighbor),
                                      DrawnRenderer(terrain.m_TopNeighbor),
                                      DrawnRenderer(terrain.m_RightNeighbor),
                                      DrawnRenderer(terrain.m_BottomNeighbor));
            }
        }

        void Draw()
        {
            Renderer record = CulledRecord();
            if (record == null)
                return;
            int layer = SelectedThisCull() ? m_SelectedLayer : gameObject.layer;
            if (Draws(TerrainRenderFlags.DrawHeightmap))
                record.terrainRenderer.RenderStep3(record.camera, layer, m_CastShadows);
            if (Draws(TerrainRenderFlags.DrawDetails) && m_DrawTreesAndFoliage &&
                IsDrawDistance(m_DetailObjectDistance))
                record.detailRenderer.Render(record.camera, m_DetailObjectDistance, layer,
                                             m_DetailObjectDensity);
            if (Draws(TerrainRenderFlags.DrawTrees) && m_DrawTreesAndFoliage &&
                IsDrawDistance(m_TreeDistance))
                record.treeRenderer.Render(record.camera, DirectionalLightsOfCull(layer),
                                           m_TreeBillboardDistance, m_TreeDistance, m_TreeCrossFadeLength,
                                           m_TreeMaximumFullLODCount, layer);
        }

        public static void CullAllTerrainsShadowCaster(Light light)
        {
            foreach (Terrain terrain in s_EnabledTerrains)
            {
                Renderer record = terrain.GetRenderer();
                if (record == null || !terrain.Draws(TerrainRenderFlags.DrawTrees) ||
                    !terrain.m_DrawTreesAndFoliage || !IsDrawDistance(terrain.m_TreeDistance))
                    continue;
                record.treeRenderer.RenderShadowCasters(
                    light, record.camera,
                    Mathf.Min(terrain.m_TreeBillboardDistance, terrain.m_TreeDistance),
                    terrain.m_TreeMaximumFullLODCount, terrain.gameObject.layer);
            }
        }

        public static void SetLightmapIndexOnAllTerrains(int index)
        {
            foreach (Terrain terrain in s_EnabledTerrains)
                terrain.SetLightmapIndex(index);
        }

        // Direct calls of the callbacks: the components stay enabled.
        public static void ReconnectTerrainData()
        {
            foreach (Terrain terrain in new List<Terrain>(s_EnabledTerrains))
            {
                if (terrain.m_TerrainData == null)
                {
                    terrain.OnDisable();
                }
                else if (!terrain.m_TerrainData.HasUser(terrain.gameObject))
                {
                    terrain.OnDisable();
                    terrain.OnEnable();
                }
            }
        }

        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            var created = new GameObject(kDefaultObjectName, typeof(Terrain), typeof(TerrainCollider));
            created.isStatic = true;
            var terrain = created.GetComponent<Terrain>();
            created.GetComponent<TerrainCollider>().terrainData = assignTerrain;
            terrain.m_TerrainData = assignTerrain;
            terrain.OnEnable();
            return created;
        }
    }
}
