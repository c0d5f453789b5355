using System;

namespace GameBaseTests
{
    // Each check of the guard's damage limit a second after the last, while it stands: a test
    // that deals many hits at once is not about the limit, which has its own test.
    public sealed class DamagePace : IDisposable
    {
        int clock = Environment.TickCount;

        public DamagePace()
        {
            CharacterCallRules.tickCount = () => clock += 1000;
        }

        public void Dispose()
        {
            CharacterCallRules.tickCount = () => Environment.TickCount;
        }
    }
}
