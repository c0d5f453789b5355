namespace VektuBench.Animation
{
    // The script side of AnimationScriptBench.cpp: the members measured, called in a loop.
    public static class ScriptCalls
    {
        public static void CrossFadeByName(VektuEngine.Animation animation, int count)
        {
            for (int i = 0; i < count; ++i)
                animation.CrossFade("run", 0.3f);
        }

        public static void StateWeightByName(VektuEngine.Animation animation, int count)
        {
            for (int i = 0; i < count; ++i)
                animation["run"].weight = (i & 7) * 0.125f;
        }
    }
}
