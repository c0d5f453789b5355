#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <vector>

class Camera;
class RenderTexture;

// One picture of every tree prototype, seen from the current camera's orientation, in a shared
// render texture that the tree billboards sample. Each prototype has a full-height cell whose
// width follows its aspect ratio. The pictures are redrawn only when the camera turns by a tenth
// of a degree or more about its x or y axis. Without render textures or vertex programs the
// object is unsupported and has neither texture nor camera. Main thread only.
class ImposterRenderTexture
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaximumTextureWidth = 2048;

    explicit ImposterRenderTexture(const TreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Redraws every cell when the camera turned far enough since the last redraw.
    void UpdateImposters(const Camera& camera);
    // Draws the prototype into its cell with the imposter camera.
    void UpdateImposter(const Rectf& cell, const TreeDatabase::Prototype& prototype);
    // The two values that bend billboards as the camera looks down.
    void GetBillboardParams(float& cosineTerm, float& squashTerm) const;
    // The next UpdateImposters redraws.
    void InvalidateAngles();

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    const std::vector<Rectf>& GetCells() const { return m_Cells; }
    const Matrix4x4f& GetCameraOrientationMatrix() const { return m_CameraOrientationMatrix; }
    // The width the texture has for the cells of these aspect ratios.
    static int CalculateTextureWidth(const std::vector<float>& aspectRatios);

private:
    void MakeCells();
    void MakeTexture(int width);
    void MakeCamera();

    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Cells;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Supported = false;
    float m_AngleX;
    float m_AngleY;
    int m_TextureWidth = 0;
    Matrix4x4f m_CameraOrientationMatrix;
};
