// How strongly the depth of field blurs: above Light one hexagon blur, above Medium a further
// separable blur.
public enum DofBlurriness
{
    Light = 1,
    Medium = 2,
    Strong = 3,
}
