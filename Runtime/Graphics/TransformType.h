#pragma once

// The scale class of a transform, kept beside its matrices; the types of a chain of transforms
// combine by bitwise OR.
enum TransformType
{
    // The scale is (1, 1, 1) within tolerance.
    kTransformNoScale = 1,
    // The three components are equal (and not 1).
    kTransformUniformScale = 2,
    // The components differ; also a negative uniform scale.
    kTransformNonUniformScale = 4,
    // The scale mirrors; set only together with kTransformNonUniformScale.
    kTransformOddNegativeScale = 8,
};
