#pragma once

// The names by which shaders refer to values the engine supplies: built-in vectors (light colours
// and positions, camera and screen figures, time, fog, texel sizes), built-in matrices, built-in
// texture environments (the generated textures), and the internal matrices the device derives
// itself (which are not property names). The enumerators are positions in these tables and in the
// device's value store. Property-name interning builds the look-ups on the first name it meets
// (a test builds them too when they are missing) and asks them once per distinct name. A look-up
// matches a whole name exactly, case included; some vector and matrix names have synonyms. All
// of these are thread-safe.

enum BuiltinShaderVectorParam
{
    kShaderVecVektuLightColor0 = 0,
    kShaderVecVektuLightColor1,
    kShaderVecVektuLightColor2,
    kShaderVecVektuLightColor3,
    kShaderVecVektuLightPosition0,
    kShaderVecVektuLightPosition1,
    kShaderVecVektuLightPosition2,
    kShaderVecVektuLightPosition3,
    kShaderVecGLStateLight0SpotDirection,
    kShaderVecGLStateLight1SpotDirection,
    kShaderVecGLStateLight2SpotDirection,
    kShaderVecGLStateLight3SpotDirection,
    kShaderVecVektuLightAtten0,
    kShaderVecVektuLightAtten1,
    kShaderVecVektuLightAtten2,
    kShaderVecVektuLightAtten3,
    kShaderVecGLStateLightmodelAmbient,
    kShaderVecWorldSpaceLightPos0,
    kShaderVecLightColor0,
    kShaderVecWorldSpaceCameraPos,
    kShaderVecProjectionParams,
    kShaderVecScreenParams,
    kShaderVecZBufferParams,
    kShaderVecLightPositionRange,
    kShaderVecVektuAmbient,
    kShaderVecVektuLightmapFade,
    kShaderVecShadowOffsets0,
    kShaderVecShadowOffsets1,
    kShaderVecShadowOffsets2,
    kShaderVecShadowOffsets3,
    kShaderVecLightShadowData,
    kShaderVecVektuLightShadowBias,
    kShaderVecLightSplitsNear,
    kShaderVecLightSplitsFar,
    kShaderVecVektuShadowSplitSpheres0,
    kShaderVecVektuShadowSplitSpheres1,
    kShaderVecVektuShadowSplitSpheres2,
    kShaderVecVektuShadowSplitSpheres3,
    kShaderVecVektuShadowSplitSqRadii,
    kShaderVecVektuShadowFadeCenterAndType,
    kShaderVecVektuScale,
    kShaderVecVektuSHAr,
    kShaderVecVektuSHAg,
    kShaderVecVektuSHAb,
    kShaderVecVektuSHBr,
    kShaderVecVektuSHBg,
    kShaderVecVektuSHBb,
    kShaderVecVektuSHC,
    kShaderVecTime,
    kShaderVecSinTime,
    kShaderVecCosTime,
    kShaderVecPiTime,
    kShaderVecVektu4LightPosX0,
    kShaderVecVektu4LightPosY0,
    kShaderVecVektu4LightPosZ0,
    kShaderVecVektu4LightAtten0,
    kShaderVecVektuLightmapST,
    kShaderVecVektuFogStart,
    kShaderVecVektuFogEnd,
    kShaderVecVektuFogDensity,
    kShaderVecVektuFogColor,
    kShaderVecVektuColorSpaceGrey,
    kShaderVecVektuNPOTScale,
    kShaderVecWhiteTexelSize,
    kShaderVecBlackTexelSize,
    kShaderVecRedTexelSize,
    kShaderVecGrayTexelSize,
    kShaderVecGreyTexelSize,
    kShaderVecGrayscaleRampTexelSize,
    kShaderVecGreyscaleRampTexelSize,
    kShaderVecBumpTexelSize,
    kShaderVecLightmapTexelSize,
    kShaderVecVektuLightmapTexelSize,
    kShaderVecVektuLightmapIndTexelSize,
    kShaderVecVektuLightmapThirdTexelSize,
    kShaderVecLightTextureB0TexelSize,
    kShaderVecGUIClipTextureTexelSize,
    kShaderVecDitherMaskLODTexelSize,
    kShaderVecVektuRandomRotation16TexelSize,
    kShaderVecCount
};

enum BuiltinShaderMatrixParam
{
    kShaderMatWorldToCamera = 0,
    kShaderMatCameraToWorld,
    kShaderMatWorld2Shadow,
    kShaderMatWorld2Shadow1,
    kShaderMatWorld2Shadow2,
    kShaderMatWorld2Shadow3,
    kShaderMatVektuLightmapMatrix,
    kShaderMatProjector,
    kShaderMatProjectorDistance,
    kShaderMatProjectorClip,
    kShaderMatGUIClipTextureMatrix,
    kShaderMatLightMatrix0,
    kShaderMatCount
};

enum BuiltinShaderTexEnvParam
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack,
    kShaderTexEnvRed,
    kShaderTexEnvGray,
    kShaderTexEnvGrey,
    kShaderTexEnvGrayscaleRamp,
    kShaderTexEnvGreyscaleRamp,
    kShaderTexEnvBump,
    kShaderTexEnvLightmap,
    kShaderTexEnvVektuLightmap,
    kShaderTexEnvVektuLightmapInd,
    kShaderTexEnvVektuLightmapThird,
    kShaderTexEnvDitherMaskLOD,
    kShaderTexEnvVektuRandomRotation16,
    kShaderTexEnvCount
};

enum BuiltinShaderInternalMatrixParam
{
    kShaderInternalMatGLStateMatrixMvp = 0,
    kShaderInternalMatGLStateMatrixModelview0,
    kShaderInternalMatObject2World,
    kShaderInternalMatGLStateMatrixProjection,
    kShaderInternalMatWorld2Object,
    kShaderInternalMatGLStateMatrixTransposeModelview0,
    kShaderInternalMatGLStateMatrixInvtransModelview0,
    kShaderInternalMatGLStateMatrixTexture0,
    kShaderInternalMatGLStateMatrixTexture1,
    kShaderInternalMatGLStateMatrixTexture2,
    kShaderInternalMatGLStateMatrixTexture3,
    kShaderInternalMatGLStateMatrixTexture4,
    kShaderInternalMatGLStateMatrixTexture5,
    kShaderInternalMatGLStateMatrixTexture6,
    kShaderInternalMatGLStateMatrixTexture7,
    kShaderInternalMatCount
};

// Builds the four look-ups; a second call while they exist changes nothing.
void InitializeBuiltinShaderParamNames();
// Frees the four look-ups.
void CleanupBuiltinShaderParamNames();

// True, with the table index in `index` (which may be null), when the name is in that look-up;
// a synonym gives the index it stands for.
bool IsVectorBuiltinParam(const char* name, int* index);
bool IsMatrixBuiltinParam(const char* name, int* index);
bool IsTexEnvBuiltinParam(const char* name, int* index);
bool IsMatrixInternalParam(const char* name, int* index);

// The table name at an index (never a synonym); null outside the table.
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
