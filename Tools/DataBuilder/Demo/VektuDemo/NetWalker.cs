using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The client's walker: it walks along +x at 1 m/s on the peer that owns it, while its network
    // view streams its transform. On the server it is only watched: once it has come to x = 1 the
    // server says so to its owner, which then destroys it, leaves and quits. The server welcomes
    // every walker with a buffered call, so that a player who joins later hears it too.
    public class NetWalker : MonoBehaviour
    {
        const float Speed = 1;
        const float ReportAt = 1;

        bool m_Reported;
        // Kept for OnDestroy, when the view may have gone first.
        NetworkPlayer m_Owner;

        // Another peer's walker says when it arrives; only the server knows whose it is.
        void Start()
        {
            m_Owner = networkView.owner;
            if (networkView.isMine)
                return;
            if (Network.isServer)
            {
                Debug.Log("NetDemo server: player " + networkView.owner + " walker arrived at z=" +
                          transform.position.z.ToString("F0", CultureInfo.InvariantCulture) + " (" +
                          networkView.stateSynchronization + ")");
                networkView.RPC("ServerWelcomed", RPCMode.OtherPeersBuffered);
            }
            else
                Debug.Log("NetDemo client: another player's walker arrived");
        }

        void Update()
        {
            if (networkView.isMine)
            {
                transform.position += new Vector3(Speed * Time.deltaTime, 0, 0);
                return;
            }
            if (!Network.isServer || m_Reported || transform.position.x < ReportAt)
                return;
            m_Reported = true;
            float x = transform.position.x;
            Debug.Log("NetDemo server: player " + networkView.owner + " walker at x=" + x.ToString("F2", CultureInfo.InvariantCulture));
            networkView.RPC("ServerSaw", networkView.owner, x);
        }

        [RPC]
        void ServerWelcomed()
        {
            Debug.Log("NetDemo client: server welcomed " + (networkView.isMine ? "my" : "another player's") + " walker");
        }

        // The server learns of a walker that goes while its player is still there.
        void OnDestroy()
        {
            if (Network.isServer && !NetDemo.quitting)
                Debug.Log("NetDemo server: a walker of player " + m_Owner + " was destroyed");
        }

        // The walker is destroyed across the network just before the client leaves, whose
        // disconnection must not overtake it.
        [RPC]
        void ServerSaw(float x)
        {
            Debug.Log("NetDemo client: server saw walker at x=" + x.ToString("F2", CultureInfo.InvariantCulture));
            Network.Destroy(gameObject);
            Network.Disconnect();
            Application.Quit();
        }
    }
}
