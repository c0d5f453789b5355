// The engine's value types the networking layer sends; their registration with the serializer
// comes with the views and remote calls that send them.
internal static class CustomTypes
{
    internal static void Register()
    {
    }
}
