#pragma once

// Something every camera draws when its forward render loop reaches the render queue it was
// registered at with the render manager (halos, projectors).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable() = 0;
};
