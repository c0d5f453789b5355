using System.Reflection;
using VektuEngine;

// Makes an explosion prefab, at a reduced size and duration where asked. The explosion component
// lives in the plugins, which load after the game's assembly, so its fields are reached by name.
// The prefab's own values are put back after each instantiation: every small explosion is a
// third of the configured duration, however many came before.
public static class ExplosionEffect
{
    public const string ComponentName = "Blaster";
    public const float SmallSize = 3;
    public const float SmallDurationShare = 1f / 3;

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

    public static Object Make(GameObject prefab, Vector3 position, bool small)
    {
        if (prefab == null)
            return null;
        Component effect = small ? Find(prefab) : null;
        FieldInfo size = effect == null ? null : Field(effect, "size");
        FieldInfo duration = effect == null ? null : Field(effect, "duration");
        if (size == null || duration == null)
            return Object.Instantiate(prefab, position, Quaternion.identity);
        object configuredSize = size.GetValue(effect);
        object configuredDuration = duration.GetValue(effect);
        size.SetValue(effect, SmallSize);
        duration.SetValue(effect, (float)configuredDuration * SmallDurationShare);
        Object made = Object.Instantiate(prefab, position, Quaternion.identity);
        size.SetValue(effect, configuredSize);
        duration.SetValue(effect, configuredDuration);
        return made;
    }
}
