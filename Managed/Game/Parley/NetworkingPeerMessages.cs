using VektuEngine;

// The scripts hear of the network through named messages: every game object with a script gets
// each message once, on every script of it that declares the method.
public partial class NetworkingPeer
{
    static readonly string[] messageNames = System.Enum.GetNames(typeof(ParleyNetworkingMessage));
    // The served set of the last send, kept for the next one; a send from inside a receiver finds
    // none here and makes its own.
    static InstanceIDSet spareServed;

    // One parameter is the message's value; none (or several) go as the array itself.
    public static void SendMonoMessage(ParleyNetworkingMessage methodString, params object[] parameters)
    {
        string methodName = MessageName(methodString);
        object value = parameters != null && parameters.Length == 1 ? parameters[0] : parameters;
        // Served by instance ID: the objects found are alive, and an ID is read without asking the
        // engine, as comparing game objects would. There are no more game objects than scripts,
        // which bounds the set's size. The array the engine answers with is of the class asked
        // for: cast once, not per script.
        var behaviours = (MonoBehaviour[])Object.FindObjectsOfType(typeof(MonoBehaviour));
        InstanceIDSet served = TakeServedSet(behaviours.Length);
        // A game object's scripts are mostly made together and so found side by side: the game
        // object just looked at is known served without asking the set. No ID equals the start.
        long previousID = long.MinValue;
        foreach (MonoBehaviour behaviour in behaviours)
        {
            GameObject target = behaviour.gameObject;
            int id = target.GetInstanceID();
            if (id != previousID && served.Add(id))
                target.SendMessage(methodName, value, SendMessageOptions.ReceiverOptional);
            previousID = id;
        }
        spareServed = served;
    }

    // A kept set is sized for the game objects the last send served, as a scene mostly keeps
    // them, not for every script found: a smaller table to clear and to hold in the cache. More
    // game objects grow it.
    static InstanceIDSet TakeServedSet(int scripts)
    {
        InstanceIDSet served = spareServed;
        if (served == null)
            return new InstanceIDSet(scripts);
        spareServed = null;
        served.Clear(System.Math.Min(served.Count, scripts));
        return served;
    }

    static string MessageName(ParleyNetworkingMessage message)
    {
        int index = (int)message;
        return index >= 0 && index < messageNames.Length ? messageNames[index] : message.ToString();
    }
}
