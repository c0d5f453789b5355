/*
 * Fills a mesh from the geometry fields of a description, whatever order they are written in.
 * Apply picks those fields out and passes them to a GeometryReader, which goes through them
 * several times, one kind of data after another. Later passes check their numbers against the
 * vertices and bind poses already in the mesh, so the order of the passes matters. A bad field is
 * reported and skipped while the others are still applied, so the error list tells whether the
 * mesh is complete.
 */
#include "Tools/DataBuilder/MeshGeometryDescription.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>

namespace
{
// A name missing here is filtered out by Apply before the reader sees it, so a new field needs an
// entry as well as a pass in Read.
const char* const kGeometryFields[] = {"vertices",    "normals",    "colors", "uv",
                                       "uv2",         "triangles",  "strip",  "bindposes",
                                       "boneWeights", "compression"};

// Serves a single Read. What one pass must know of another is kept in the mesh itself, not in
// members.
class GeometryReader
{
public:
    GeometryReader(Mesh& mesh, MeshGeometryDescription::Errors* errors)
        : m_Mesh(mesh)
        , m_Errors(errors)
    {
    }

    void Read(const std::vector<const FieldAssignment*>& fields)
    {
        // Vertices go first because the per-vertex fields and the indices are checked against
        // their count. If they are rejected, the mesh keeps its former count, and the dependent
        // fields may be reported as well.
        for (const FieldAssignment* field : fields)
            if (field->path == "vertices")
                ReadVertices(*field);
        // Every field is offered; ReadAttribute ignores names that are not its own.
        for (const FieldAssignment* field : fields)
            ReadAttribute(*field);
        ReadSubMeshes(fields);
        // Bind poses must be in the mesh before the bone weights, whose bone indices are checked
        // against their number.
        for (const FieldAssignment* field : fields)
            if (field->path == "bindposes")
                ReadBindposes(*field);
        for (const FieldAssignment* field : fields)
            if (field->path == "boneWeights")
                ReadBoneWeights(*field);
        for (const FieldAssignment* field : fields)
            if (field->path == "compression")
                ReadCompression(*field);
        // Runs whatever failed above, so the bounds fit the vertices the mesh ends up with.
        m_Mesh.RecalculateBounds();
    }

private:
    void Error(const FieldAssignment& field, const std::string& message)
    {
        m_Errors->emplace_back(field.line, field.path + ": " + message);
    }

    // The numbers of the field in groups of `group`, one group per vertex when perVertex.
    bool Numbers(const FieldAssignment& field, size_t group, bool perVertex,
                 std::vector<double>* numbers)
    {
        if (!field.value.CollectNumbers(numbers))
        {
            Error(field, "expects numbers, not " + field.value.Describe());
            return false;
        }
        // With groups of 3, 7 numbers are refused. An empty list passes, and only the vertex count
        // below can then refuse it.
        if (numbers->size() % group != 0)
        {
            Error(field, "expects " + std::to_string(group) + " numbers each, not " +
                             std::to_string(numbers->size()) + " numbers");
            return false;
        }
        // The division is exact, since a remainder has been ruled out above.
        if (perVertex && numbers->size() / group != m_Mesh.GetVertexCount())
        {
            Error(field, "gives " + std::to_string(numbers->size() / group) + " of " +
                             std::to_string(m_Mesh.GetVertexCount()) + " vertices");
            return false;
        }
        return true;
    }

    // T must begin with kCount floats in a row without padding, as the items are filled through a
    // float pointer. The numbers must already be checked to be a multiple of kCount, or the rest
    // is dropped.
    template <class T, int kCount>
    std::vector<T> Group(const std::vector<double>& numbers)
    {
        std::vector<T> items(numbers.size() / kCount);
        for (size_t i = 0; i < items.size(); ++i)
            for (int k = 0; k < kCount; ++k)
                reinterpret_cast<float*>(&items[i])[k] =
                    static_cast<float>(numbers[i * kCount + k]);
        return items;
    }

    void ReadVertices(const FieldAssignment& field)
    {
        std::vector<double> numbers;
        if (!Numbers(field, 3, false, &numbers))
            return;
        // At this limit the highest index is 65535, the largest that 16 bits hold.
        if (numbers.size() / 3 > 65536)
        {
            Error(field, "a mesh has at most 65536 vertices");
            return;
        }
        const std::vector<Vector3f> vertices = Group<Vector3f, 3>(numbers);
        m_Mesh.SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    }

    // The name and the check share one condition, so a field that fails its check falls through
    // the other names without a match and sets nothing. Numbers is thus called at most once for a
    // field.
    void ReadAttribute(const FieldAssignment& field)
    {
        std::vector<double> numbers;
        if (field.path == "normals" && Numbers(field, 3, true, &numbers))
        {
            const std::vector<Vector3f> normals = Group<Vector3f, 3>(numbers);
            m_Mesh.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
        }
        else if (field.path == "colors" && Numbers(field, 4, true, &numbers))
        {
            const std::vector<ColorRGBAf> colors = Group<ColorRGBAf, 4>(numbers);
            m_Mesh.SetColorsConverting(colors.data(), static_cast<uint32_t>(colors.size()));
        }
        else if ((field.path == "uv" || field.path == "uv2") && Numbers(field, 2, true, &numbers))
        {
            const std::vector<Vector2f> uv = Group<Vector2f, 2>(numbers);
            // "uv" fills channel 0 and "uv2" channel 1.
            m_Mesh.SetUv(field.path == "uv" ? 0 : 1, uv.data(), static_cast<uint32_t>(uv.size()));
        }
    }

    // Accepts whole numbers from 0 up to the vertex count less one: with 4 vertices 3 passes, 4
    // and 1.5 do not. After a false return the list may hold the indices before the bad one, so
    // the caller must not use it.
    bool Indices(const FieldAssignment& field, std::vector<uint32_t>* indices)
    {
        std::vector<double> numbers;
        if (!Numbers(field, 1, false, &numbers))
            return false;
        for (double number : numbers)
        {
            if (number < 0 || number >= m_Mesh.GetVertexCount() || number != std::floor(number))
            {
                Error(field, Format("the index %g is not one of the mesh's %u vertices", number,
                                    m_Mesh.GetVertexCount()));
                return false;
            }
            indices->push_back(static_cast<uint32_t>(number));
        }
        return true;
    }

    void ReadSubMeshes(const std::vector<const FieldAssignment*>& fields)
    {
        // Each "triangles" or "strip" field becomes one submesh, numbered in the order written,
        // and the two kinds may be mixed.
        std::vector<const FieldAssignment*> subMeshes;
        for (const FieldAssignment* field : fields)
            if (field->path == "triangles" || field->path == "strip")
                subMeshes.push_back(field);
        // A single field goes to submesh 0 without the count being touched. Several need the count
        // set before SetTriangles addresses the higher ones.
        if (subMeshes.size() > 1)
            m_Mesh.SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()));
        for (size_t i = 0; i < subMeshes.size(); ++i)
        {
            const FieldAssignment& field = *subMeshes[i];
            std::vector<uint32_t> indices;
            // Skipping a bad field still uses up its number, so the fields after it keep their
            // submesh.
            if (!Indices(field, &indices))
                continue;
            const bool strip = field.path == "strip";
            // Only lists need a multiple of 3; in a strip every index after the second adds a
            // triangle.
            if (!strip && indices.size() % 3 != 0)
            {
                Error(field, "a triangle list takes 3 indices a triangle");
                continue;
            }
            m_Mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), int(i),
                                strip);
        }
    }

    void ReadBindposes(const FieldAssignment& field)
    {
        std::vector<double> numbers;
        if (!Numbers(field, 16, false, &numbers))
            return;
        std::vector<Matrix4x4f> poses(numbers.size() / 16);
        // A pose is written row by row: its number 7, counted from 0, goes to row 1, column 3.
        // Setting it through Get keeps this independent of how the matrix stores its elements.
        for (size_t i = 0; i < poses.size(); ++i)
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    poses[i].Get(row, column) =
                        static_cast<float>(numbers[i * 16 + size_t(row) * 4 + size_t(column)]);
        m_Mesh.SetBindposes(poses.data(), static_cast<uint32_t>(poses.size()));
    }

    void ReadBoneWeights(const FieldAssignment& field)
    {
        std::vector<double> numbers;
        // Each vertex gives four weights and then their four bone indices: "0.5 0.5 0 0 3 1 0 0"
        // binds it half to bone 3 and half to bone 1.
        if (!Numbers(field, 8, true, &numbers))
            return;
        std::vector<BoneInfluence> influences(numbers.size() / 8);
        for (size_t i = 0; i < influences.size(); ++i)
            for (int k = 0; k < 4; ++k)
            {
                influences[i].weight[k] = static_cast<float>(numbers[i * 8 + size_t(k)]);
                const double bone = numbers[i * 8 + 4 + size_t(k)];
                // Slots of weight 0 are checked too, so an unused one still needs a valid index
                // such as 0; -1 is refused. Without bind poses no index can pass.
                if (bone < 0 || bone >= double(m_Mesh.GetBindposes().size()))
                {
                    Error(field, "bone indices must name one of the " +
                                     std::to_string(m_Mesh.GetBindposes().size()) + " bind poses");
                    // Leaving here drops the weights of the whole mesh, as they are set only after
                    // every vertex has passed.
                    return;
                }
                influences[i].boneIndex[k] = static_cast<int>(bone);
            }
        m_Mesh.SetBoneWeights(influences.data(), static_cast<uint32_t>(influences.size()));
    }

    void ReadCompression(const FieldAssignment& field)
    {
        std::vector<double> numbers;
        // The size is tested before numbers[0] is read, because an empty list passes Numbers.
        if (!Numbers(field, 1, false, &numbers) || numbers.size() != 1 || numbers[0] < 0 ||
            numbers[0] > 3 || numbers[0] != std::floor(numbers[0]))
        {
            Error(field, "expects one level of 0 to 3");
            return;
        }
        m_Mesh.SetMeshCompression(static_cast<uint8_t>(numbers[0]));
    }

    Mesh& m_Mesh;
    MeshGeometryDescription::Errors* m_Errors;
};
} // namespace

bool MeshGeometryDescription::IsGeometryField(const std::string& path)
{
    // The match is exact, including case.
    for (const char* name : kGeometryFields)
        if (path == name)
            return true;
    return false;
}

void MeshGeometryDescription::Apply(const std::vector<FieldAssignment>& fields, Mesh& mesh,
                                    Errors* errors)
{
    // Holds pointers into the caller's fields, in their order, so the fields must stay unchanged
    // until Read returns.
    std::vector<const FieldAssignment*> geometry;
    for (const FieldAssignment& field : fields)
        if (IsGeometryField(field.path))
            geometry.push_back(&field);
    GeometryReader(mesh, errors).Read(geometry);
}
