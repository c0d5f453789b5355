/*
 * Tears a soft body by removing overstretched edge links and splitting the vertices at their ends.
 * For each cut, SplitVertex groups the faces around a vertex by the links that still hold, then
 * gives each further group a copy of the vertex and moves its faces and links over. The triangle
 * indices and the parents list change in step with the body's faces and nodes. Appending a node
 * can move the node array, so vertices are passed between the steps as indices.
 */
#include "Platform/PhysicsKit/ClothTearing.h"

#include <BulletSoftBody/btSoftBody.h>
#include <algorithm>
#include <numeric>

namespace physicskit
{
namespace
{
typedef std::vector<int, KitStlAllocator<int>> IndexList;

int NodeIndex(const btSoftBody& body, const btSoftBody::Node* node)
{
    return static_cast<int>(node - &body.m_nodes[0]);
}

bool Overstretched(const btSoftBody::Link& link, float factor)
{
    const btScalar limit = link.m_rl * factor;
    // Squared lengths save the root: a rest length of 2 and a factor of 1.5 give a limit of 3, and
    // the link is overstretched once the square passes 9.
    return (link.m_n[1]->m_x - link.m_n[0]->m_x).length2() > limit * limit;
}

void RemoveLink(btSoftBody& body, int index)
{
    // The last link fills the gap, so link order is not kept and a caller walking the list must
    // allow for a different link at this index.
    body.m_links.swap(index, body.m_links.size() - 1);
    body.m_links.pop_back();
}

bool HasCorner(const btSoftBody::Face& face, const btSoftBody::Node* node)
{
    return face.m_n[0] == node || face.m_n[1] == node || face.m_n[2] == node;
}

// The vertices joined to the vertex by an edge link that still holds.
IndexList HeldNeighbours(const btSoftBody& body, const btSoftBody::Node* node)
{
    IndexList neighbours;
    for (int i = 0; i < body.m_links.size(); ++i)
    {
        const btSoftBody::Link& link = body.m_links[i];
        if (link.m_bbending)
            continue;
        if (link.m_n[0] == node)
            neighbours.push_back(NodeIndex(body, link.m_n[1]));
        else if (link.m_n[1] == node)
            neighbours.push_back(NodeIndex(body, link.m_n[0]));
    }
    return neighbours;
}

int Root(IndexList& groups, int face)
{
    while (groups[face] != face)
    {
        // Pointing each visited entry at its grandparent shortens the chain for later lookups.
        groups[face] = groups[groups[face]];
        face = groups[face];
    }
    return face;
}

// For each of the faces around the vertex, the first face of its group: faces that share an edge
// from the vertex whose link holds are one group.
IndexList GroupFaces(const btSoftBody& body, const btSoftBody::Node* node, const IndexList& faces)
{
    // Cut links are already gone from the body, so a torn edge yields no neighbour here and cannot
    // join its faces.
    const IndexList neighbours = HeldNeighbours(body, node);
    IndexList groups(faces.size());
    std::iota(groups.begin(), groups.end(), 0);
    for (int neighbour : neighbours)
    {
        const btSoftBody::Node* other = &body.m_nodes[neighbour];
        int first = -1;
        for (size_t f = 0; f < faces.size(); ++f)
        {
            if (!HasCorner(body.m_faces[faces[f]], other))
                continue;
            if (first < 0)
                first = static_cast<int>(f);
            else
                groups[Root(groups, static_cast<int>(f))] = Root(groups, first);
        }
    }
    // Flattened so that equal values mean the same group. The values are positions in the faces
    // list, not face numbers of the body.
    for (size_t f = 0; f < faces.size(); ++f)
        groups[f] = Root(groups, static_cast<int>(f));
    return groups;
}

void RemoveBendingLinks(btSoftBody& body, const btSoftBody::Node* node)
{
    // Walking down is what makes removal work here: the link swapped into the gap comes from the
    // end and has already been looked at.
    for (int i = body.m_links.size() - 1; i >= 0; --i)
    {
        const btSoftBody::Link& link = body.m_links[i];
        if (link.m_bbending && (link.m_n[0] == node || link.m_n[1] == node))
            RemoveLink(body, i);
    }
}

int AppendCopy(btSoftBody& body, int vertex, btScalar areaShare)
{
    // Taken by value, because appendNode may reallocate the array that a reference would point
    // into.
    const btSoftBody::Node parent = body.m_nodes[vertex];
    body.appendNode(parent.m_x, 0.0f);
    const int copy = body.m_nodes.size() - 1;
    btSoftBody::Node& node = body.m_nodes[copy];
    node.m_q = parent.m_q;
    node.m_v = parent.m_v;
    node.m_vn = parent.m_vn;
    node.m_n = parent.m_n;
    // The inverse mass is taken over whole, so the copy of a fixed vertex, with 0, is fixed as
    // well.
    node.m_im = parent.m_im;
    node.m_area = parent.m_area * areaShare;
    node.m_material = parent.m_material;
    node.index = copy;
    // The area given to the copy leaves the original, which keeps their sum unchanged.
    body.m_nodes[vertex].m_area -= node.m_area;
    return copy;
}

// Moves the faces of the group, and the edge links that only they use, to the copy.
void MoveGroup(btSoftBody& body, int vertex, int copy, const IndexList& faces,
               const IndexList& groups, int group, ClothIndices& triangles)
{
    // Both pointers are fetched after the copy was appended, when the array has its final place
    // for this move.
    btSoftBody::Node* from = &body.m_nodes[vertex];
    btSoftBody::Node* to = &body.m_nodes[copy];
    IndexList corners;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        if (groups[f] != group)
            continue;
        btSoftBody::Face& face = body.m_faces[faces[f]];
        for (int c = 0; c < 3; ++c)
        {
            if (face.m_n[c] == from)
            {
                face.m_n[c] = to;
                // Triangles hold three entries a face in face order, so corner 2 of face 5 is
                // entry 17. The index must fit 16 bits, which limits maxVertices.
                triangles[static_cast<size_t>(faces[f]) * 3 + static_cast<size_t>(c)] =
                    static_cast<uint16_t>(copy);
            }
            else
                corners.push_back(NodeIndex(body, face.m_n[c]));
        }
    }
    // An edge link follows when its other end is a corner of a moved face. Faces sharing a held
    // edge are in one group, so this takes no link from another group's faces.
    for (int i = 0; i < body.m_links.size(); ++i)
    {
        btSoftBody::Link& link = body.m_links[i];
        for (int end = 0; end < 2; ++end)
            if (!link.m_bbending && link.m_n[end] == from &&
                std::find(corners.begin(), corners.end(), NodeIndex(body, link.m_n[1 - end])) !=
                    corners.end())
                link.m_n[end] = to;
    }
}

// False when a copy found no room.
bool SplitVertex(btSoftBody& body, int vertex, int maxVertices, ClothIndices& triangles,
                 ClothIndices& parents)
{
    const btSoftBody::Node* node = &body.m_nodes[vertex];
    IndexList faces;
    for (int f = 0; f < body.m_faces.size(); ++f)
        if (HasCorner(body.m_faces[f], node))
            faces.push_back(f);
    if (faces.size() < 2)
        return true;
    const IndexList groups = GroupFaces(body, node, faces);
    IndexList distinct(groups);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < 2)
        return true;
    // Bending links at the vertex could still tie the separated groups together, so they go before
    // any copy is made.
    RemoveBendingLinks(body, node);
    // The group with the lowest value keeps the original vertex, so copies start at the second
    // one.
    for (size_t g = 1; g < distinct.size(); ++g)
    {
        // Tested before each copy; those already made in this split stay when the room runs out.
        if (body.m_nodes.size() >= maxVertices)
            return false;
        const btScalar share =
            static_cast<btScalar>(std::count(groups.begin(), groups.end(), distinct[g])) /
            static_cast<btScalar>(faces.size());
        const int copy = AppendCopy(body, vertex, share);
        parents.push_back(static_cast<uint16_t>(vertex));
        MoveGroup(body, vertex, copy, faces, groups, distinct[g], triangles);
    }
    return true;
}
} // namespace

bool clothtearing::TearOverstretchedLinks(btSoftBody& body, float factor, int maxVertices,
                                          ClothIndices& triangles, ClothIndices& parents)
{
    bool room = true;
    for (int i = 0; i < body.m_links.size() && room; ++i)
    {
        const btSoftBody::Link& link = body.m_links[i];
        if (link.m_bbending || !Overstretched(link, factor))
            continue;
        if (body.m_nodes.size() >= maxVertices)
            return false;
        // Both indices are read before RemoveLink, after which the reference shows whichever link
        // was swapped in.
        const int a = NodeIndex(body, link.m_n[0]);
        const int b = NodeIndex(body, link.m_n[1]);
        RemoveLink(body, i);
        // Another link now stands in this slot, so the index steps back to look at it again.
        --i;
        room = SplitVertex(body, a, maxVertices, triangles, parents) && room;
        // The call stands before room in the condition, so the second end is tried even when the
        // first found no space.
        room = SplitVertex(body, b, maxVertices, triangles, parents) && room;
    }
    return room;
}
} // namespace physicskit
