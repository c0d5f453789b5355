/*
 * Builds a quad mesh from a string and its layout settings, and gives it to the mesh renderer on
 * the same game object. Setters go through Change, which calls ApplyToMesh only for a differing
 * value; loading an active component rebuilds as well. ApplyToMesh copies the settings into a
 * TextMeshGenerator, lets it write straight into the mesh's vertex memory and then trims the mesh
 * to what was written. The mesh is created on first use and destroyed with the component.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include <vector>

IMPLEMENT_CLASS_HAS_INIT(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
const int kHideAndDontSave = 13;
// Position and first texture coordinate only, matching the generator's vertex; the assertion below
// stops the build if the channel numbering changes.
const uint32_t kPositionAndUv = (1 << kShaderChannelVertex) | (1 << kShaderChannelTexCoord0);
static_assert(kPositionAndUv == 9, "the text mesh's channels");
} // namespace

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , m_OffsetZ(0.0F)
    , m_CharacterSize(1.0F)
    , m_LineSpacing(1.0F)
    , m_Anchor(0)
    , m_Alignment(0)
    , m_TabSize(4.0F)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_Mesh(nullptr)
{
}

TextMesh::~TextMesh()
{
    // The mesh may never have been asked for, in which case there is nothing to destroy.
    if (m_Mesh != nullptr)
        DestroySingleObject(m_Mesh);
}

void TextMesh::InitializeClass()
{
    // Adding the component hands its mesh to the renderer through this message, before any setter
    // has run.
    Vektu::GameObject::RegisterMessageHandler(ClassID(TextMesh), kDidAddComponent,
                                              &TextMesh::OnDidAddComponent, ClassID(Component));
}

void TextMesh::OnDidAddComponent(void* receiver, int, MessageData&)
{
    // The receiver arrives untyped, so it is cast to Object first and from there down to TextMesh.
    static_cast<TextMesh*>(static_cast<Object*>(receiver))->SetupMeshRenderer();
}

void TextMesh::Reset()
{
    // The fields are written directly, not through the setters, so an existing mesh keeps its
    // contents until ApplyToMesh runs.
    Super::Reset();
    m_Text.clear();
    m_OffsetZ = 0.0F;
    m_CharacterSize = 1.0F;
    m_LineSpacing = 1.0F;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0F;
    m_FontSize = 0;
    m_FontStyle = 0;
    m_Font = PPtr<Font>();
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // An inactive component does no mesh work on loading.
    if (!IsActive())
        return;
    SetupMeshRenderer();
    ApplyToMesh();
}

Font* TextMesh::GetFont() const
{
    // The stored reference is resolved on each call, so the fallback also covers a reference that
    // resolves to no font. GetStoredFont gives the reference without the fallback.
    Font* font = m_Font;
    return font != nullptr ? font : GetBuiltinFont();
}

template <class T>
void TextMesh::Change(T& field, const T& value)
{
    // Skips the costly rebuild for equal values. Fonts are compared as stored references, before
    // any fallback to the built-in font.
    if (field == value)
        return;
    field = value;
    ApplyToMesh();
}

void TextMesh::SetText(const std::string& text)
{
    Change(m_Text, text);
}

void TextMesh::SetFont(PPtr<Font> font)
{
    Change(m_Font, font);
}

void TextMesh::SetOffsetZ(float offset)
{
    Change(m_OffsetZ, offset);
}

void TextMesh::SetCharacterSize(float size)
{
    Change(m_CharacterSize, size);
}

void TextMesh::SetLineSpacing(float spacing)
{
    Change(m_LineSpacing, spacing);
}

void TextMesh::SetTabSize(float size)
{
    Change(m_TabSize, size);
}

void TextMesh::SetAnchor(int16_t anchor)
{
    Change(m_Anchor, anchor);
}

void TextMesh::SetAlignment(int16_t alignment)
{
    Change(m_Alignment, alignment);
}

void TextMesh::SetFontSize(int size)
{
    Change(m_FontSize, size);
}

void TextMesh::SetFontStyle(int style)
{
    Change(m_FontStyle, style);
}

Mesh& TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        // Created from code and flagged as hidden and unsaved: the mesh is derived from the stored
        // settings, and Transfer does not write it.
        m_Mesh = CreateObjectFromCode<Mesh>(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kHideAndDontSave);
    }
    return *m_Mesh;
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    HandMeshToRenderer();
}

void TextMesh::HandMeshToRenderer()
{
    Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    // A game object without a mesh renderer is left alone; the mesh is still built and kept.
    if (MeshRenderer* renderer = gameObject->QueryComponentT<MeshRenderer>())
        renderer->SetSharedMesh(&GetMesh());
}

void TextMesh::ApplyToMesh()
{
    Mesh& mesh = GetMesh();
    Font* font = GetFont();
    TextMeshGenerator generator(font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(m_OffsetZ);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    generator.SetLineSpacing(m_LineSpacing);
    generator.SetFontSize(m_FontSize);
    generator.SetFontStyle(static_cast<unsigned int>(m_FontStyle));
    generator.SetPixelCorrect(false);
    // With a character size of 2, a font that is not a grid font gets a scale of 0.2, a grid font
    // 2. Without a font the size is used unchanged.
    const float scale =
        font != nullptr && !font->IsGridFont() ? m_CharacterSize * 0.1F : m_CharacterSize;
    generator.SetScale(scale);
    // The tab width carries the same scale as the glyphs: tab size 4, font tab width 10 and scale
    // 0.2 give 8.
    generator.SetTabSize(font != nullptr ? m_TabSize * font->GetTabWidth() * scale : 0.0F);
    generator.GenerateCachedFont();

    HandMeshToRenderer();

    const uint32_t length = static_cast<uint32_t>(generator.GetTextLength());
    mesh.Clear();
    // Reserves the largest need, one quad of 4 vertices and 6 indices per character: 5 characters
    // reserve 20 vertices and 30 indices.
    mesh.ResizeVertices(4 * length, kPositionAndUv);
    std::vector<uint16_t> indices(6 * static_cast<size_t>(length));
    // The generator writes whole vertices from the first position onwards, which relies on the
    // mesh holding just these two channels, interleaved as in Vertex.
    TextMeshGenerator::Vertex* vertices = reinterpret_cast<TextMeshGenerator::Vertex*>(
        mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex).GetPointer());
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(vertices, indices.data(), vertexCount, indexCount, bounds);

    // Cuts the mesh down to the vertices really written. The resize may move the storage, so the
    // vertex pointer must not be used after this line.
    mesh.ResizeVertices(static_cast<uint32_t>(vertexCount), kPositionAndUv);
    mesh.SetSubMeshCount(1);
    mesh.SetTrianglesComplex(indices.data(), static_cast<uint32_t>(indexCount), 0,
                             Mesh::k16BitIndices);
    mesh.SetBounds(bounds);
    // The vertices were written through a raw pointer, so the mesh has to be told that its
    // channels changed.
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
}
