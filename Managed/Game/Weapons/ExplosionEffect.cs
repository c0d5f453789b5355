using System.Reflection;
using VektuEngine;

// Makes an explosion prefab, small where asked: size 3 and a third of one more parameter, the
// grenade's duration or the kamikaze's detail. The explosion component lives in the plugins,
// which load after the game's assembly, so its fields are reached by name. The prefab's own
// values are put back after each instantiation: every small explosion is a third of the
// configured value, however many came before.
public static class ExplosionEffect
{
    public const string ComponentName = "Blaster";
    public const string SizeField = "size";
    public const string DurationField = "duration";
    public const string DetailField = "detail";
    public const float SmallSize = 3;
    public const float SmallShare = 1f / 3;

    public static Component Find(GameObject prefab)
    {
        if (prefab == null)
            return null;
        foreach (Component component in prefab.GetComponents(typeof(MonoBehaviour)))
            if (component != null && component.GetType().Name == ComponentName)
                return component;
        return null;
    }

    static FieldInfo Field(Component effect, string name)
    {
        FieldInfo field = effect.GetType().GetField(name, BindingFlags.Public | BindingFlags.Instance);
        return field != null && field.FieldType == typeof(float) ? field : null;
    }

    // Small, the effect gets SmallSize and a third of the float field named by shared.
    public static Object Make(GameObject prefab, Vector3 position, bool small, string shared)
    {
        if (prefab == null)
            return null;
        Component effect = small ? Find(prefab) : null;
        FieldInfo size = effect == null ? null : Field(effect, SizeField);
        FieldInfo reduced = effect == null ? null : Field(effect, shared);
        if (size == null || reduced == null)
            return Object.Instantiate(prefab, position, Quaternion.identity);
        object configuredSize = size.GetValue(effect);
        object configuredReduced = reduced.GetValue(effect);
        size.SetValue(effect, SmallSize);
        reduced.SetValue(effect, (float)configuredReduced * SmallShare);
        Object made = Object.Instantiate(prefab, position, Quaternion.identity);
        size.SetValue(effect, configuredSize);
        reduced.SetValue(effect, configuredReduced);
        return made;
    }
}
