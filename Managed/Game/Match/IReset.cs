// A map prop that every round start puts back as it was.
public interface IReset
{
    void Reset();
}
