#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>

class Font;
class Mesh;
class MessageData;

// The 3D text component (class 102): owns a mesh holding the quads of its text in its font
// (the built-in font when it names none) and hands it to its game object's mesh renderer, which
// draws it with the renderer's materials. A table font's units are drawn at a tenth, so that a
// character size of 1 gives text about a unit high. Every setter rebuilds the mesh when the value
// changes. Main thread only.
class TextMesh : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    // The added-component message.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    Font* GetFont() const;
    PPtr<Font> GetStoredFont() const { return m_Font; }
    void SetFont(PPtr<Font> font);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor);
    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);

    // The owned mesh, made on the first call.
    Mesh& GetMesh();
    void ApplyToMesh();
    // Gives the mesh to the game object's mesh renderer while the text mesh is active.
    void SetupMeshRenderer();

private:
    static void OnDidAddComponent(void* receiver, int messageID, MessageData& data);
    void HandMeshToRenderer();
    // Stores the value and rebuilds when it differs.
    template <class T>
    void Change(T& field, const T& value);

    std::string m_Text;
    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    int16_t m_Anchor;
    int16_t m_Alignment;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    PPtr<Font> m_Font;
    Mesh* m_Mesh;
};

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Font, "m_Font");
}
