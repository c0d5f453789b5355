/*
 * Simulates a cloth as a Bullet soft body: a description is checked, its mesh becomes particles,
 * links and faces, and the outcome is written to the caller's buffers. Around a substep
 * BeforeSubstep sets velocities and forces and BeforeSolve adjusts the contacts; AfterStep then
 * tears, writes the buffers and decides on sleep. ApplyState turns the flags, the sleep state and
 * the pressure into solver settings, and ApplyLinkConstants turns the stiffnesses, the bending
 * flag and the particle masses into link constants. Code that changes one of these inputs has to
 * call the matching method afterwards.
 */
#include "Platform/PhysicsKit/Cloth.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/ClothMesh.h"
#include "Platform/PhysicsKit/ClothTearing.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"

#include <BulletSoftBody/btSoftBodyInternals.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace physicskit
{
namespace
{
// The pressure outside a cloth, per square unit: what a pressure of 1 balances at the volume the
// cloth was made with.
const float kAmbientPressure = 100.0f;
// Closed volumes smaller than this hold no gas: pressure needs a closed cloth.
const float kSmallestVolume = 1e-6f;

typedef std::vector<uint32_t, KitStlAllocator<uint32_t>> EdgeKeys;

// Packs an edge into one number with the smaller index in the high half, so both directions give
// the same key: 5 to 2 and 2 to 5 are both 0x00020005. Sorting the keys then brings the triangles
// on an edge together.
uint32_t EdgeKey(uint16_t a, uint16_t b)
{
    return a < b ? (static_cast<uint32_t>(a) << 16 | b) : (static_cast<uint32_t>(b) << 16 | a);
}

// NaN and infinity fail whatever the limits. With openBelow the low end itself is refused, so a
// tear factor of 1 fails where 1.01 passes; the high end is let in.
bool InRange(float value, float low, float high, bool openBelow)
{
    return std::isfinite(value) && (openBelow ? value > low : value >= low) && value <= high;
}

// Just under the largest float, about 3.4e38, so it stands for no upper limit.
const float kUnbounded = 3.0e38f;

// The 16-bit flag must be set and no other. Capacities count elements and strides count bytes; a
// null buffer is not checked. The parent buffer may hold fewer entries than there are vertices,
// because WriteReceiveBuffers cuts its output to fit.
bool IsValidMeshData(const ClothMeshData& data, const ClothMesh& mesh)
{
    if ((data.flags & ~kClothMeshData16BitIndices) != 0 ||
        (data.flags & kClothMeshData16BitIndices) == 0)
        return false;
    const uint32_t vertices = static_cast<uint32_t>(mesh.GetVertexCount());
    const uint32_t indices = static_cast<uint32_t>(mesh.GetTriangleCount()) * 3;
    if ((data.positions != nullptr || data.normals != nullptr) &&
        (data.maxVertices < vertices || data.maxVertices > kMaxClothVertices))
        return false;
    if (data.positions != nullptr && data.positionStride < sizeof(Vec3))
        return false;
    if (data.normals != nullptr && data.normalStride < sizeof(Vec3))
        return false;
    if (data.indices != nullptr && (data.maxIndices < indices || data.indexStride < 2))
        return false;
    return data.parentIndices == nullptr || data.parentIndexStride >= 2;
}

// Gives the first fault as text for the error message, or null when there is none. The mesh is
// tested first because the tearable and receive buffer checks read it.
const char* FindFault(const ClothDescription& d)
{
    if (d.mesh == nullptr)
        return "it has no cloth mesh";
    if (!InRange(d.thickness, 0.0f, kUnbounded, true) ||
        !InRange(d.selfCollisionThickness, 0.0f, kUnbounded, true))
        return "the thickness and the self-collision thickness must be above 0";
    if (!InRange(d.density, 0.0f, kUnbounded, true))
        return "the density must be above 0";
    if (!InRange(d.stretchingStiffness, 0.0f, 1.0f, true))
        return "the stretching stiffness must be above 0 and at most 1";
    if (!InRange(d.bendingStiffness, 0.0f, 1.0f, false) ||
        !InRange(d.dampingCoefficient, 0.0f, 1.0f, false) ||
        !InRange(d.friction, 0.0f, 1.0f, false) ||
        !InRange(d.attachmentResponseCoefficient, 0.0f, 1.0f, false))
        return "a stiffness, the damping, the friction or the attachment response is not 0 to 1";
    if (!InRange(d.pressure, 0.0f, kUnbounded, false) ||
        !InRange(d.collisionResponseCoefficient, 0.0f, kUnbounded, false) ||
        !InRange(d.wakeUpCounter, 0.0f, kUnbounded, false))
        return "the pressure, the collision response and the wake-up counter must be 0 or more";
    if (!InRange(d.tearFactor, 1.0f, kUnbounded, true) ||
        !InRange(d.attachmentTearFactor, 1.0f, kUnbounded, true))
        return "the tear factors must be above 1";
    if (d.solverIterations < 1)
        return "it needs at least one solver iteration";
    if ((d.flags & ~kClothKnownFlags) != 0)
        return "it has flags the kit does not know";
    if ((d.flags & kClothTearable) != 0 && !d.mesh->IsTearable())
        return "a tearable cloth needs a mesh cooked tearable";
    if (!CollisionFilter::IsValidGroup(d.collisionGroup))
        return "the collision group is not between 0 and 31";
    if (!IsValidMeshData(d.meshData, *d.mesh))
        return "its receive buffers are too small or not of 16-bit indices";
    return nullptr;
}

// Each particle weighs a third of its triangles' area times the density; particles no triangle
// names weigh as much as the mean one.
btAlignedObjectArray<btScalar> ParticleMasses(const ClothMesh& mesh, float density)
{
    btAlignedObjectArray<btScalar> masses;
    masses.resize(mesh.GetVertexCount(), 0.0f);
    const Vec3* v = mesh.GetVertices();
    const uint16_t* t = mesh.GetTriangles();
    float total = 0.0f;
    for (int i = 0; i < mesh.GetTriangleCount() * 3; i += 3)
    {
        const btVector3 a = ToBullet(v[t[i]]);
        const btVector3 b = ToBullet(v[t[i + 1]]);
        const btVector3 c = ToBullet(v[t[i + 2]]);
        // The cross product's length is twice the area. A right triangle with two sides of 1 and a
        // density of 6 has an area of 0.5 and weighs 3, so each corner gains 1.
        const float third = (b - a).cross(c - a).length() * 0.5f * density / 3.0f;
        for (int corner = 0; corner < 3; ++corner)
            masses[t[i + corner]] += third;
        total += 3.0f * third;
    }
    // A mass of 0 would become an inverse mass of 0 in the soft body, which holds a particle in
    // place, so loose particles need a weight above 0. If no triangle has any area the mean is 0
    // too, and the density is used instead.
    const float mean = total / static_cast<float>(mesh.GetVertexCount());
    const float loose = mean > 0.0f ? mean : density;
    for (int i = 0; i < masses.size(); ++i)
        if (!(masses[i] > 0.0f))
            masses[i] = loose;
    return masses;
}

btSoftBody::Link& LinkAt(btSoftBody& body, int index)
{
    return body.m_links[index];
}
} // namespace

bool ClothDescription::IsValid() const
{
    return FindFault(*this) == nullptr;
}

// A refused description is reported and gives null. The cloth takes the body over and deletes it
// in its destructor; when there is no cloth to take it, the body is deleted here.
Cloth* Cloth::Create(Scene& scene, const ClothDescription& description)
{
    MessageSink* messages = &scene.GetSdk().GetMessages();
    if (const char* fault = FindFault(description))
    {
        KIT_ERROR(messages, kErrorInvalidParameter, "the cloth description is refused: %s", fault);
        return nullptr;
    }
    const ClothMesh& mesh = *description.mesh;
    btAlignedObjectArray<btVector3> points;
    points.resize(mesh.GetVertexCount());
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        points[i] = ToBullet(mesh.GetVertices()[i]);
    btAlignedObjectArray<btScalar> masses = ParticleMasses(mesh, description.density);
    btSoftBody* body = new btSoftBody(&scene.GetWorld().world.getWorldInfo(), points.size(),
                                      &points[0], &masses[0]);
    Cloth* cloth = body != nullptr ? new Cloth(scene, description, body) : nullptr;
    if (cloth == nullptr)
    {
        delete body;
        KIT_ERROR(messages, kErrorOutOfMemory, "the physics kit has no memory for a cloth");
        return nullptr;
    }
    return cloth;
}

// The order of the set-up matters: links and faces need the nodes, the rest volume needs the
// faces, ApplyState needs the rest volume, and the body joins the world only once its settings are
// in place.
Cloth::Cloth(Scene& scene, const ClothDescription& description, btSoftBody* body)
    : m_Scene(scene)
    , m_Mesh(*description.mesh)
    , m_Body(body)
    , m_StillProxy(new btCollisionObject())
    , m_UserData(description.userData)
    , m_Group(description.collisionGroup)
    , m_Flags(description.flags)
    , m_BendingStiffness(description.bendingStiffness)
    , m_StretchingStiffness(description.stretchingStiffness)
    , m_DampingCoefficient(description.dampingCoefficient)
    , m_Thickness(description.thickness)
    , m_SelfCollisionThickness(description.selfCollisionThickness)
    , m_Density(description.density)
    , m_Friction(description.friction)
    , m_Pressure(description.pressure)
    , m_TearFactor(description.tearFactor)
    , m_AttachmentTearFactor(description.attachmentTearFactor)
    , m_CollisionResponse(description.collisionResponseCoefficient)
    , m_AttachmentResponse(description.attachmentResponseCoefficient)
    , m_WakeUpCounter(description.wakeUpCounter)
    , m_SleepCountdown(description.wakeUpCounter)
    , m_Sleeping(false)
    , m_TearingStopped(false)
    , m_RestVolume(0.0f)
    , m_ExternalAcceleration()
    , m_MeshData(description.meshData)
    , m_Triangles(m_Mesh.GetTriangles(), m_Mesh.GetTriangles() + m_Mesh.GetTriangleCount() * 3)
    , m_HasPending(false)
    , m_StepLength(0.0f)
{
    m_Mesh.AddReference();
    // Each vertex starts as its own parent. Tear looks here for the particle that a torn copy came
    // from.
    m_Parents.resize(static_cast<size_t>(m_Mesh.GetVertexCount()));
    for (size_t i = 0; i < m_Parents.size(); ++i)
        m_Parents[i] = static_cast<uint16_t>(i);
    // Torn vertices are appended in place, so the faces and links keep pointing at their
    // particles; the bounding tree's leaves are moved with them.
    m_Body->pointersToIndices();
    // Reserving may move the node array, so pointers into it are held as indices around this call.
    m_Body->m_nodes.reserve(std::max(GetTearRoom(), m_Mesh.GetVertexCount()));
    m_Body->indicesToPointers();
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].index = i;
    BuildLinks();
    for (size_t i = 0; i < m_Triangles.size(); i += 3)
        m_Body->appendFace(m_Triangles[i], m_Triangles[i + 1], m_Triangles[i + 2]);
    m_Body->updateConstants();
    // Adding links and faces raised this flag. Left up, it would make the simulation work the
    // constants out again at its next step and overwrite what ApplyLinkConstants sets.
    m_Body->m_bUpdateRtCst = false;
    // The volume is signed: it is negative when the triangles wind so that their normals point
    // inwards. ApplyState carries the sign into the pressure, and ApplyAmbientPressure reads it.
    m_RestVolume = m_Body->getVolume();
    // Collides finds the cloth again through this tag.
    m_Body->m_tag = this;
    m_Body->getCollisionShape()->setMargin(m_Thickness);
    m_Body->m_cfg.piterations = description.solverIterations;
    m_Body->m_cfg.kDF = m_Friction;
    ApplyLinkConstants();
    ApplyState();
    m_Scene.GetWorld().world.addSoftBody(m_Body);
    // The first write to the receive buffers needs normals, and no step has run yet to work them
    // out.
    m_Body->updateNormals();
    WriteReceiveBuffers();
}

// The body leaves the world before it is deleted, so the world never holds a pointer to freed
// memory. The mesh gets back the reference taken in the constructor.
Cloth::~Cloth()
{
    m_Scene.GetWorld().world.removeSoftBody(m_Body);
    delete m_Body;
    delete m_StillProxy;
    m_Mesh.RemoveReference();
}

// A link along every edge; for bending, one across every pair of triangles that share an edge,
// between the two corners off it.
void Cloth::BuildLinks()
{
    EdgeKeys edges;
    EdgeKeys opposite;
    for (size_t i = 0; i < m_Triangles.size(); i += 3)
        for (int c = 0; c < 3; ++c)
        {
            const uint16_t a = m_Triangles[i + c];
            const uint16_t b = m_Triangles[i + (c + 1) % 3];
            const uint16_t off = m_Triangles[i + (c + 2) % 3];
            edges.push_back(EdgeKey(a, b));
            opposite.push_back(off);
        }
    // Sorting an order rather than the keys themselves keeps each edge matched with its opposite
    // corner, which lies at the same index in the other list.
    EdgeKeys order(edges.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t x, uint32_t y) { return edges[x] < edges[y]; });
    EdgeKeys unique;
    EdgeKeys bending;
    for (size_t i = 0; i < order.size();)
    {
        // A run of equal keys is the set of triangles on one edge. Triangles 0, 1, 2 and 2, 1, 3
        // share the edge 1 to 2 and have the corners 0 and 3 off it, so 0 and 3 get a bending
        // link. An edge with one triangle, or with more than two, gets none.
        size_t end = i;
        while (end < order.size() && edges[order[end]] == edges[order[i]])
            ++end;
        const uint32_t key = edges[order[i]];
        // A triangle that names a vertex twice has an edge from that vertex to itself, which would
        // make a link of no length.
        if ((key >> 16) != (key & 0xFFFF))
            unique.push_back(key);
        if (end - i == 2 && opposite[order[i]] != opposite[order[i + 1]])
            bending.push_back(EdgeKey(static_cast<uint16_t>(opposite[order[i]]),
                                      static_cast<uint16_t>(opposite[order[i + 1]])));
        i = end;
    }
    for (uint32_t key : unique)
        m_Body->appendLink(static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF));
    std::sort(bending.begin(), bending.end());
    bending.erase(std::unique(bending.begin(), bending.end()), bending.end());
    // Bending links need a material of their own: ApplyLinkConstants writes the stiffness through
    // the link's material, and a shared one would keep whichever value was written last.
    btSoftBody::Material* bendMaterial = m_Body->appendMaterial();
    for (uint32_t key : bending)
    {
        // Corners already joined by an edge get no second link: in a tetrahedron each such pair is
        // an edge, so it has no bending links. The binary search works because the unique edges
        // were gathered in sorted order.
        if (std::binary_search(unique.begin(), unique.end(), key))
            continue;
        m_Body->appendLink(static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF),
                           bendMaterial);
        LinkAt(*m_Body, m_Body->m_links.size() - 1).m_bbending = 1;
    }
}

// How many vertices the cloth may grow to by tearing. With neither a position nor a normal buffer
// it is the mesh's own count, which leaves no room to tear. A mesh of 300 vertices with room for
// 500 vertices and 400 parents may reach 400; with room for only 200 parents it stays at 300.
int Cloth::GetTearRoom() const
{
    if (m_MeshData.positions == nullptr && m_MeshData.normals == nullptr)
        return m_Mesh.GetVertexCount();
    int room = static_cast<int>(m_MeshData.maxVertices);
    if (m_MeshData.parentIndices != nullptr)
        room = std::min(room, static_cast<int>(m_MeshData.maxParentIndices));
    return std::max(room, m_Mesh.GetVertexCount());
}

// A link whose first constant is 0 is skipped by the solver: bending links rest while bending is
// off. The constants are set here rather than by the simulation, which would also take the
// current lengths as the rest lengths.
void Cloth::ApplyLinkConstants()
{
    m_Body->m_materials[0]->m_kLST = m_StretchingStiffness;
    const bool bending = (m_Flags & kClothBending) != 0 && m_BendingStiffness > 0.0f;
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        btSoftBody::Link& link = m_Body->m_links[i];
        const float stiffness = link.m_bbending ? m_BendingStiffness : m_StretchingStiffness;
        link.m_material->m_kLST = stiffness;
        const bool rests = link.m_bbending && !bending;
        // Two held particles also give a constant of 0, so the link between them is skipped as
        // well. Testing for rest first keeps a bending stiffness of 0 from being divided by.
        link.m_c0 = rests ? 0.0f : (link.m_n[0]->m_im + link.m_n[1]->m_im) / stiffness;
        link.m_c1 = link.m_rl * link.m_rl;
    }
}

bool Cloth::IsSimulated() const
{
    return !m_Sleeping && (m_Flags & kClothStatic) == 0;
}

// A cloth that is not simulated touches nothing, so no contacts gather on it between steps.
void Cloth::ApplyState()
{
    const bool simulated = IsSimulated();
    // DISABLE_DEACTIVATION keeps the library from putting the body to sleep by its own rules,
    // since the cloth runs its own countdown in UpdateSleep.
    m_Body->forceActivationState(simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
    const bool selfCollision = (m_Flags & kClothSelfCollision) != 0;
    // SDF_RS gathers contacts with rigid bodies and VF_SS those of the cloth with itself; 0
    // gathers neither.
    int collisions = 0;
    if (simulated && (m_Flags & kClothDisableCollision) == 0)
        collisions =
            btSoftBody::fCollision::SDF_RS | (selfCollision ? btSoftBody::fCollision::VF_SS : 0);
    m_Body->m_cfg.collisions = collisions;
    m_Body->setSelfCollision(selfCollision);
    // The face tree is needed for self-collision alone, so it is not built until that is first
    // turned on, and a tree that is already filled is kept.
    if (selfCollision && m_Body->m_fdbvt.empty())
        m_Body->initializeFaceTree();
    m_Body->m_cfg.kDP = (m_Flags & kClothDamping) != 0 ? m_DampingCoefficient : 0.0f;
    const bool pressure =
        (m_Flags & kClothPressure) != 0 && std::fabs(m_RestVolume) > kSmallestVolume;
    // The simulation divides this by the current volume. At a pressure of 2 and the rest volume,
    // the gas pushes out with 200 a square unit against the ambient 100; the two balance when the
    // cloth has grown to twice its rest volume.
    m_Body->m_cfg.kPR = pressure ? m_Pressure * kAmbientPressure * m_RestVolume : 0.0f;
    // Contacts gathered before the cloth stopped would otherwise stay in the list.
    if (!simulated)
        m_Body->m_rcontacts.resizeNoInitialize(0);
}

// The check shared by the setters: a refused value is reported, and the setter leaves the old one
// in place.
bool Cloth::Accepts(float value, float low, float high, bool openBelow, const char* what) const
{
    if (InRange(value, low, high, openBelow))
        return true;
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter, "a cloth's %s cannot be %g",
              what, value);
    return false;
}

void Cloth::SetGroup(int group)
{
    if (!CollisionFilter::IsValidGroup(group))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "collision group %d is not between 0 and 31", group);
        return;
    }
    m_Group = group;
}

void Cloth::SetFlags(uint32_t flags)
{
    if ((flags & ~kClothKnownFlags) != 0 || ((flags & kClothTearable) != 0 && !m_Mesh.IsTearable()))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth cannot take the flags 0x%x", flags);
        return;
    }
    const bool wasBending = (m_Flags & kClothBending) != 0;
    // Stored before the two calls below because both read it. The link constants depend on the
    // bending flag and no other, so they are worked out again only when that one changes.
    m_Flags = flags;
    if (wasBending != ((flags & kClothBending) != 0))
        ApplyLinkConstants();
    ApplyState();
}

void Cloth::SetBendingStiffness(float stiffness)
{
    if (!Accepts(stiffness, 0.0f, 1.0f, false, "bending stiffness"))
        return;
    m_BendingStiffness = stiffness;
    ApplyLinkConstants();
}

void Cloth::SetStretchingStiffness(float stiffness)
{
    if (!Accepts(stiffness, 0.0f, 1.0f, true, "stretching stiffness"))
        return;
    m_StretchingStiffness = stiffness;
    ApplyLinkConstants();
}

void Cloth::SetDampingCoefficient(float damping)
{
    if (!Accepts(damping, 0.0f, 1.0f, false, "damping coefficient"))
        return;
    m_DampingCoefficient = damping;
    ApplyState();
}

void Cloth::SetThickness(float thickness)
{
    if (!Accepts(thickness, 0.0f, kUnbounded, true, "thickness"))
        return;
    // Besides being the collision margin, the thickness is the reach within which a later
    // AttachToShape takes hold of particles.
    m_Thickness = thickness;
    m_Body->getCollisionShape()->setMargin(thickness);
}

void Cloth::SetSelfCollisionThickness(float thickness)
{
    if (Accepts(thickness, 0.0f, kUnbounded, true, "self-collision thickness"))
        m_SelfCollisionThickness = thickness;
}

void Cloth::SetFriction(float friction)
{
    if (!Accepts(friction, 0.0f, 1.0f, false, "friction"))
        return;
    m_Friction = friction;
    m_Body->m_cfg.kDF = friction;
}

void Cloth::SetPressure(float pressure)
{
    if (!Accepts(pressure, 0.0f, kUnbounded, false, "pressure"))
        return;
    m_Pressure = pressure;
    // The solver holds the pressure already multiplied by the rest volume, so the product has to
    // be made again.
    ApplyState();
}

void Cloth::SetTearFactor(float factor)
{
    if (Accepts(factor, 1.0f, kUnbounded, true, "tear factor"))
        m_TearFactor = factor;
}

void Cloth::SetAttachmentTearFactor(float factor)
{
    if (Accepts(factor, 1.0f, kUnbounded, true, "attachment tear factor"))
        m_AttachmentTearFactor = factor;
}

void Cloth::SetCollisionResponseCoefficient(float coefficient)
{
    if (Accepts(coefficient, 0.0f, kUnbounded, false, "collision response coefficient"))
        m_CollisionResponse = coefficient;
}

void Cloth::SetAttachmentResponseCoefficient(float coefficient)
{
    if (Accepts(coefficient, 0.0f, 1.0f, false, "attachment response coefficient"))
        m_AttachmentResponse = coefficient;
}

int Cloth::GetSolverIterations() const
{
    return m_Body->m_cfg.piterations;
}

void Cloth::SetSolverIterations(int iterations)
{
    if (iterations < 1)
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth needs at least one solver iteration, not %d", iterations);
        return;
    }
    m_Body->m_cfg.piterations = iterations;
}

void Cloth::SetExternalAcceleration(const Vec3& acceleration)
{
    if (!IsFinite(acceleration))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth's external acceleration must be finite");
        return;
    }
    // Stays in force until it is set again, unlike the pending accelerations, which AfterStep
    // clears.
    m_ExternalAcceleration = acceleration;
}

// --- sleep ---------------------------------------------------------------------------------

void Cloth::WakeUp(float wakeUpCounter)
{
    if (!std::isfinite(wakeUpCounter) || wakeUpCounter < 0.0f)
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth cannot be woken for %g seconds", wakeUpCounter);
        return;
    }
    // Set outright, so a call can also shorten the time left to a cloth that is awake. With 0, the
    // first calm step puts it to sleep.
    m_SleepCountdown = wakeUpCounter;
    if (!m_Sleeping)
        return;
    m_Sleeping = false;
    ApplyState();
}

void Cloth::PutToSleep()
{
    // Runs before the test for sleeping, so a call on a sleeping cloth still clears the speed that
    // AddDirectedForceAtPos may have given its particles meanwhile.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].m_v.setZero();
    m_SleepCountdown = 0.0f;
    if (m_Sleeping)
        return;
    m_Sleeping = true;
    ApplyState();
}

// Tells whether the bounding box of an awake dynamic actor overlaps the cloth's. Static, kinematic
// and sleeping actors do not count. The boxes alone decide, so an actor can disturb the cloth
// without touching it.
bool Cloth::IsDisturbed() const
{
    btVector3 low;
    btVector3 high;
    m_Body->getAabb(low, high);
    for (int i = 0; i < m_Scene.GetActorCount(); ++i)
    {
        const Actor& actor = *m_Scene.GetActor(i);
        if (!actor.IsDynamic() || actor.IsSleeping() || actor.IsKinematic())
            continue;
        const btBroadphaseProxy* proxy = actor.GetBody().getBroadphaseHandle();
        if (proxy != nullptr && TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax))
            return true;
    }
    return false;
}

// An awake cloth falls asleep once its particles have been slow and undisturbed for the whole
// countdown, and a disturbance wakes a sleeping one. A static cloth goes through neither change
// here.
void Cloth::UpdateSleep(float elapsed)
{
    if (m_Sleeping)
    {
        if ((m_Flags & kClothStatic) == 0 && IsDisturbed())
            WakeUp(m_WakeUpCounter);
        return;
    }
    if ((m_Flags & kClothStatic) != 0)
        return;
    const float threshold = m_Scene.GetSdk().GetParameter(kParameterSleepLinearVelocitySquared);
    btScalar fastest = 0.0f;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        fastest = std::max(fastest, m_Body->m_nodes[i].m_v.length2());
    // Both sides are squared speeds, so no root is needed. One fast particle is enough to keep the
    // whole cloth awake.
    if (fastest >= threshold || IsDisturbed())
    {
        // The larger value wins, so a longer time asked of WakeUp is not cut short by movement.
        // With a wake-up counter of 0.5 and steps of 0.25, the second calm step brings the
        // countdown to 0 and the cloth sleeps.
        m_SleepCountdown = std::max(m_SleepCountdown, m_WakeUpCounter);
        return;
    }
    m_SleepCountdown -= elapsed;
    if (m_SleepCountdown <= 0.0f)
        PutToSleep();
}

// --- attachments ---------------------------------------------------------------------------

bool Cloth::IsAttached(int particle) const
{
    return std::any_of(m_Attachments.begin(), m_Attachments.end(),
                       [particle](const Attachment& a) { return a.particle == particle; });
}

// Takes hold of the particles whose sphere, as wide as the cloth's thickness, overlaps the shape.
// The attachment keeps a plain pointer to the shape, which HoldAttachedParticles follows at each
// substep for one-way attachments, so DetachFromShape has to run before the shape is destroyed.
void Cloth::AttachToShape(const Shape& shape, uint32_t flags)
{
    if (&shape.GetActor().GetScene() != &m_Scene)
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth attaches only to shapes of its scene");
        return;
    }
    btRigidBody& body = shape.GetActor().GetBody();
    const btTransform toBody = body.getWorldTransform().inverse();
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        const btSoftBody::Node& node = m_Body->m_nodes[i];
        if (!shape.CheckOverlapSphere(FromBullet(node.m_x), m_Thickness))
            continue;
        // A particle has one attachment at a time. Releasing the old one first also gives the node
        // its inverse mass back, which is recorded below; otherwise the 0 of a held particle would
        // be recorded as its own.
        for (size_t a = m_Attachments.size(); a-- > 0;)
            if (m_Attachments[a].particle == i)
                ReleaseAttachment(a);
        Attachment attachment;
        attachment.shape = &shape;
        attachment.particle = i;
        // Kept in the body's frame, so the point moves and turns with the body.
        attachment.local = FromBullet(toBody * node.m_x);
        attachment.flags = flags & (kClothAttachmentTwoWay | kClothAttachmentTearable);
        attachment.inverseMass = node.m_im;
        // A two-way attachment is an anchor, through which cloth and body pull on each other, and
        // the particle keeps its mass. A one-way attachment sets the inverse mass to 0, so the
        // link solver does not move the particle and HoldAttachedParticles drives it instead.
        if ((flags & kClothAttachmentTwoWay) != 0)
            m_Body->appendAnchor(i, &body, false, 1.0f);
        else
            m_Body->m_nodes[i].m_im = 0.0f;
        // The library gathers no rigid body contacts for a node marked as attached; they would
        // work against the shape that holds it.
        m_Body->m_nodes[i].m_battach = 1;
        m_Attachments.push_back(attachment);
    }
    // A link's constant contains the inverse masses of its two particles, which may just have
    // changed.
    ApplyLinkConstants();
}

// Leaves the link constants stale: a caller releases as many attachments as it needs and then
// calls ApplyLinkConstants once. Erasing shifts the later attachments down, so callers walk the
// list from its end.
void Cloth::ReleaseAttachment(size_t index)
{
    // Taken as a copy, because after the erase a reference would name another attachment or none.
    const Attachment attachment = m_Attachments[index];
    m_Attachments.erase(m_Attachments.begin() + static_cast<std::ptrdiff_t>(index));
    btSoftBody::Node& node = m_Body->m_nodes[attachment.particle];
    // Going down, the anchor swapped in from the end has already been looked at, so none is
    // skipped.
    for (int i = m_Body->m_anchors.size() - 1; i >= 0; --i)
        if (m_Body->m_anchors[i].m_node == &node)
        {
            m_Body->m_anchors.swap(i, m_Body->m_anchors.size() - 1);
            m_Body->m_anchors.pop_back();
        }
    node.m_im = attachment.inverseMass;
    node.m_battach = 0;
}

void Cloth::DetachFromShape(const Shape& shape)
{
    bool released = false;
    for (size_t a = m_Attachments.size(); a-- > 0;)
        if (m_Attachments[a].shape == &shape)
        {
            ReleaseAttachment(a);
            released = true;
        }
    if (released)
        ApplyLinkConstants();
}

// One-way attachments carry their particles with the body, which they do not pull.
void Cloth::HoldAttachedParticles(float substep)
{
    for (const Attachment& attachment : m_Attachments)
    {
        if ((attachment.flags & kClothAttachmentTwoWay) != 0)
            continue;
        const btVector3 target =
            attachment.shape->GetActor().GetBody().getWorldTransform() * ToBullet(attachment.local);
        btSoftBody::Node& node = m_Body->m_nodes[attachment.particle];
        // The velocity that brings the particle onto its target in one substep: 0.02 away with a
        // substep of 0.01 gives a speed of 2.
        node.m_v = (target - node.m_x) / substep;
    }
}

// Only stretching links that end at the particle count. With a rest length of 0.1 and a factor of
// 1.5, a link is overstretched once it is longer than 0.15; squares are compared to spare the
// root.
bool Cloth::IsOverstretched(int particle, float factor) const
{
    const btSoftBody::Node* node = &m_Body->m_nodes[particle];
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = m_Body->m_links[i];
        if (link.m_bbending || (link.m_n[0] != node && link.m_n[1] != node))
            continue;
        const btScalar limit = link.m_rl * factor;
        if ((link.m_n[1]->m_x - link.m_n[0]->m_x).length2() > limit * limit)
            return true;
    }
    return false;
}

void Cloth::TearAttachments()
{
    bool released = false;
    for (size_t a = m_Attachments.size(); a-- > 0;)
        if ((m_Attachments[a].flags & kClothAttachmentTearable) != 0 &&
            IsOverstretched(m_Attachments[a].particle, m_AttachmentTearFactor))
        {
            ReleaseAttachment(a);
            released = true;
        }
    if (released)
        ApplyLinkConstants();
}

// --- forces --------------------------------------------------------------------------------

void Cloth::AddDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius,
                                  ForceMode mode)
{
    if (!IsFinite(position) || !IsFinite(force) || !std::isfinite(radius) || !(radius > 0.0f) ||
        mode < kForceModeForce || mode > kForceModeAcceleration)
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth takes a finite force at a finite position within a radius above 0");
        return;
    }
    const btVector3 centre = ToBullet(position);
    const btVector3 push = ToBullet(force);
    const size_t count = static_cast<size_t>(m_Body->m_nodes.size());
    // Resizing keeps what earlier calls have added for the same step.
    m_PendingAcceleration.resize(count, Vec3());
    m_PendingVelocityChange.resize(count, Vec3());
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        // The share falls with the square of the distance: with a radius of 2, a particle at a
        // distance of 1 gets 0.75 and one at 2 or beyond gets nothing. A force of 8 on an inverse
        // mass of 0.5 then gives a change of 8 times 0.75 times 0.5, or 3.
        const btScalar share = 1.0f - (node.m_x - centre).length2() / (radius * radius);
        if (share <= 0.0f || node.m_im == 0.0f)
            continue;
        const btVector3 value = push * share;
        const bool byMass =
            mode == kForceModeForce || mode == kForceModeImpulse || mode == kForceModeSmoothImpulse;
        const btVector3 change = byMass ? value * node.m_im : value;
        // Impulses and velocity changes act at once. Forces and accelerations wait to be
        // multiplied by the length of each substep, and the smooth modes wait to be spread over
        // the step.
        if (mode == kForceModeImpulse || mode == kForceModeVelocityChange)
            node.m_v += change;
        else if (mode == kForceModeForce || mode == kForceModeAcceleration)
            m_PendingAcceleration[i] = FromBullet(ToBullet(m_PendingAcceleration[i]) + change);
        else
            m_PendingVelocityChange[i] = FromBullet(ToBullet(m_PendingVelocityChange[i]) + change);
    }
    m_HasPending = true;
}

void Cloth::ApplyAccelerations(float substep)
{
    btVector3 acceleration = ToBullet(m_ExternalAcceleration);
    // The simulation gives the world's gravity to its soft bodies, so a cloth without gravity has
    // the same amount taken off beforehand.
    if ((m_Flags & kClothGravity) == 0)
        acceleration -= m_Scene.GetWorld().world.getWorldInfo().m_gravity;
    if (!acceleration.isZero())
        m_Body->addVelocity(acceleration * substep);
    if (!m_HasPending)
        return;
    // Each substep gives its part of the smooth changes: with a step of 0.02 and substeps of 0.005
    // that is a quarter each, so the whole has arrived when the step ends.
    const btScalar spread = m_StepLength > 0.0f ? substep / m_StepLength : 1.0f;
    const size_t count =
        std::min(m_PendingAcceleration.size(), static_cast<size_t>(m_Body->m_nodes.size()));
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        if (node.m_im > 0.0f)
            node.m_v += ToBullet(m_PendingAcceleration[i]) * substep +
                        ToBullet(m_PendingVelocityChange[i]) * spread;
    }
}

// The simulation's pressure pushes out by the pressure times the rest volume over the volume;
// the gas outside pushes back by 1, so a pressure of 1 keeps the rest volume.
void Cloth::ApplyAmbientPressure()
{
    // ApplyState leaves this at 0 for a cloth without working pressure, and such a cloth gets no
    // push from outside either.
    if (m_Body->m_cfg.kPR == 0.0f)
        return;
    // With a negative rest volume the normals point inwards and the simulation's pressure is
    // negative too, so the ambient push changes its sign to go on opposing it.
    const btScalar outward = m_RestVolume > 0.0f ? kAmbientPressure : -kAmbientPressure;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        if (node.m_im > 0.0f)
            node.m_f -= node.m_n * (node.m_area * outward);
    }
}

// --- stepping ------------------------------------------------------------------------------

void Cloth::BeforeSubstep(float substep)
{
    if (!IsSimulated() || !(substep > 0.0f))
        return;
    // Held particles get their velocity first. The accelerations and the ambient pressure pass
    // over particles with an inverse mass of 0, so they leave that velocity as it was set.
    HoldAttachedParticles(substep);
    HoldToConstraints();
    ApplyAccelerations(substep);
    ApplyAmbientPressure();
}

void Cloth::BeforeSolve()
{
    // Unless the flags ask for two-way collision, the contacts are rewritten here, after they are
    // gathered and before they are solved, so that the cloth gives way to bodies without pushing
    // them.
    if (!IsSimulated() || (m_Flags & kClothCollisionTwoWay) != 0)
        return;
    const btScalar dt = m_Body->m_sst.sdt;
    for (int i = 0; i < m_Body->m_rcontacts.size(); ++i)
    {
        btSoftBody::RContact& contact = m_Body->m_rcontacts[i];
        const btCollisionObject* object = contact.m_cti.m_colObj;
        // Static and kinematic bodies are not pushed in any case, and a held particle's inverse
        // mass of 0 would leave a matrix that cannot be inverted.
        if (object->isStaticOrKinematicObject() || contact.m_node->m_im <= 0.0f)
            continue;
        // The solver pushes the body that a contact names, so a still object takes its place. With
        // no inverse mass or inertia on that side the whole correction falls to the particle: an
        // inverse mass of 2 and a dt of 0.01 put 1 / 0.02, or 50, on the matrix's diagonal.
        contact.m_cti.m_colObj = m_StillProxy;
        const btMatrix3x3 none(0, 0, 0, 0, 0, 0, 0, 0, 0);
        contact.m_c0 = ImpulseMatrix(dt, contact.m_node->m_im, 0.0f, none, contact.m_c1);
    }
}

void Cloth::AfterStep(float elapsed)
{
    if (IsSimulated())
    {
        // The substeps have had their parts of the pending changes, so these must not reach the
        // next step. A cloth that is not simulated keeps them.
        m_PendingAcceleration.clear();
        m_PendingVelocityChange.clear();
        m_HasPending = false;
        TearAttachments();
        if ((m_Flags & kClothTearable) != 0 && !m_TearingStopped)
            Tear();
        // Comes after tearing and before the write, so the buffers get positions that have been
        // held to the constraints.
        HoldToConstraints();
        WriteReceiveBuffers();
    }
    else if (HoldToConstraints())
        WriteReceiveBuffers();
    // Comes last, so a cloth that falls asleep here has already had its final positions written.
    UpdateSleep(elapsed);
}

void Cloth::Tear()
{
    // Torn copies are appended, so the nodes from this index on are the new ones.
    const int before = m_Body->m_nodes.size();
    if (!clothtearing::TearOverstretchedLinks(*m_Body, m_TearFactor, GetTearRoom(), m_Triangles,
                                              m_Parents))
    {
        // Running out of room is reported once, since AfterStep does not call Tear while this is
        // set. Copies made before the room ran out are still dealt with below.
        m_TearingStopped = true;
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorDebugWarning,
                  "a cloth tears no further: its room for %d vertices is used up", GetTearRoom());
    }
    if (m_Body->m_nodes.size() == before)
        return;
    // A copy of a particle held in place is free, with the particle's own mass.
    for (int i = before; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        for (const Attachment& attachment : m_Attachments)
            if (node.m_im == 0.0f && attachment.particle == m_Parents[static_cast<size_t>(i)])
                node.m_im = attachment.inverseMass;
    }
    // The copies may have changed inverse masses, on which the link constants depend.
    ApplyLinkConstants();
}

// Cuts each list to the capacity the caller gave and passes over a buffer whose pointer is null,
// so a cloth with more entries than room fills the buffer and no more.
void Cloth::WriteReceiveBuffers() const
{
    const ClothMeshData& data = m_MeshData;
    const uint32_t vertices =
        std::min(static_cast<uint32_t>(m_Body->m_nodes.size()), data.maxVertices);
    for (uint32_t i = 0; i < vertices; ++i)
    {
        const btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        const Vec3 position = FromBullet(node.m_x);
        const Vec3 normal = FromBullet(node.m_n);
        // Strides are in bytes and may leave an element unaligned, so its bytes are copied rather
        // than a Vec3 assigned.
        if (data.positions != nullptr)
            memcpy(static_cast<char*>(data.positions) + i * data.positionStride, &position,
                   sizeof(position));
        if (data.normals != nullptr)
            memcpy(static_cast<char*>(data.normals) + i * data.normalStride, &normal,
                   sizeof(normal));
    }
    // The vertex count is written whether or not a buffer takes the vertices, while the index and
    // parent counts are 0 without theirs.
    if (data.vertexCount != nullptr)
        *data.vertexCount = vertices;
    const uint32_t indices = std::min(static_cast<uint32_t>(m_Triangles.size()), data.maxIndices);
    for (uint32_t i = 0; data.indices != nullptr && i < indices; ++i)
        memcpy(static_cast<char*>(data.indices) + i * data.indexStride, &m_Triangles[i],
               sizeof(uint16_t));
    if (data.indexCount != nullptr)
        *data.indexCount = data.indices != nullptr ? indices : 0;
    const uint32_t parents =
        std::min(static_cast<uint32_t>(m_Parents.size()), data.maxParentIndices);
    for (uint32_t i = 0; data.parentIndices != nullptr && i < parents; ++i)
        memcpy(static_cast<char*>(data.parentIndices) + i * data.parentIndexStride, &m_Parents[i],
               sizeof(uint16_t));
    if (data.parentIndexCount != nullptr)
        *data.parentIndexCount = data.parentIndices != nullptr ? parents : 0;
}

// --- state ---------------------------------------------------------------------------------

int Cloth::GetParticleCount() const
{
    return m_Body->m_nodes.size();
}

Vec3 Cloth::GetPosition(int particle) const
{
    // An index out of range gives a default vector and no message.
    if (particle < 0 || particle >= m_Body->m_nodes.size())
        return Vec3();
    return FromBullet(m_Body->m_nodes[particle].m_x);
}

// Decides whether a cloth may touch a shape, given only the cloth's collision geometry: the
// geometry names its soft body, and the body's tag names the cloth. A soft body without a tag is
// let through. For a cloth, triggers and actors with collision disabled are refused, and then the
// scene's flag for the two groups decides.
bool Cloth::Collides(const btCollisionShape& clothGeometry, const Shape& shape)
{
    const btSoftBody* body = static_cast<const btSoftBodyCollisionShape&>(clothGeometry).m_body;
    const Cloth* cloth = body != nullptr ? static_cast<const Cloth*>(body->m_tag) : nullptr;
    if (cloth == nullptr)
        return true;
    return !shape.IsTrigger() && !shape.GetActor().IsCollisionDisabled() &&
           cloth->m_Scene.GetFilter().GetGroupFlag(cloth->m_Group, shape.GetGroup());
}
} // namespace physicskit
