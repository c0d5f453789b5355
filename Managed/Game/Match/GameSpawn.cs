using System.Collections.Generic;
using System.Linq;
using VektuEngine;

// The match's characters come and go here: bots with their records, the prefab of each kind
// of character, where a character is placed, its spawning over the network with the link to
// its record, and medkits.
public partial class Game
{
    public const int MaxBotGroups = 28;
    public const float SpawnLift = 0.4f;
    public const int CharacterGroup = 2;
    public const int MedkitSeconds = 100;
    const string BotNamePart = " bot ";

    [RPC]
    public void AddBot(int plType, int team)
    {
        if (EnableLogging)
            Debug.Log("Game: AddBot type " + plType + " team " + team);
        if (vektu && networkGroups.Count(taken => taken) > MaxBotGroups)
        {
            Debug.LogWarning("Game: no bot is added: " + networkGroups.Count(taken => taken) + " of " +
                             networkGroups.Length + " network groups are taken.");
            return;
        }
        GameObject made = NetworkInstantiate(playerViewPrefab, Vector3.zero, Quaternion.identity, 0) as GameObject;
        PlayerView view = made == null ? null : made.GetComponent<PlayerView>();
        if (view == null)
        {
            Debug.LogError("Game: the record prefab makes no PlayerView; no bot is added.");
            return;
        }
        string localName = localView == null ? "" : localView.playerName;
        view.CallRPC(view.SetBot, true);
        view.CallRPC(view.SetName, localName + BotNamePart + view.ViewID2);
        view.plType = (PlType)plType;
        view.CallRPC(view.SetTeam, team);
        if (plType == (int)PlType.Kamikaze)
            view.CallRPC(view.SetKamikaze, true);
        InstanciateShared(view, GetPrefab(view.plType));
    }

    public void RemoveBot(PlType plType, int team)
    {
        PlayerView view = playerViews.FirstOrDefault(v => v != null && v.team == team && v.plType == plType && v.bot);
        if (view == null)
            return;
        if (view.pl != null)
            view.pl.NetworkDestroy();
        view.NetworkDestroy();
    }

    public GameObject GetPrefab(PlType type)
    {
        if (type == PlType.Soldier || !(ZombieMode || Survival))
            return soldierPrefab;
        if (type == PlType.Monster)
            return monsterPrefab;
        if (type == PlType.FatMonster)
            return fatMonsterPrefab;
        return soldierPrefab;
    }

    public void InstanciateShared(PlayerView view, GameObject prefab)
    {
        if (EnableLogging)
            Debug.Log("Game: spawning " + (view == null ? "nobody" : view.playerName));
        if (view == null || prefab == null)
        {
            Debug.LogError("Game: no character is spawned: " + (view == null ? "no record" : "no prefab") + ".");
            return;
        }
        Vector3 position = SpawnPosition(view.team) + Vector3.up * SpawnLift;
        Vector3 look = Random.onUnitSphere;
        look.y = 0;
        Quaternion rotation = look == Vector3.zero ? Quaternion.identity : Quaternion.LookRotation(look);
        GameObject made = NetworkInstantiate(prefab, position, rotation, CharacterGroup) as GameObject;
        Shared shared = made == null ? null : made.GetComponent<Shared>();
        if (shared == null)
        {
            Debug.LogError("Game: the prefab " + prefab.name + " makes no character.");
            return;
        }
        shared.CallRPCBuffered("SetPlayerView", new object[] {view.ViewID});
    }

    Vector3 SpawnPosition(int team)
    {
        if (TeamDeathMatchMode || (Survival && team == 1))
            return GetRandomSpawn(team);
        Transform spawn = team == 2 ? CTSpawn : TSpawn;
        return spawn == null ? GetRandomSpawn(team) : ColliderSPawn(spawn);
    }

    public Vector3 ColliderSPawn(Transform point)
    {
        return point.position;
    }

    // The last spawn point of each team is never drawn.
    public int TSpawnRandomIndex
    {
        get { return RandomIndex(tSpawns); }
    }

    public int CTSpawnRandomIndex
    {
        get { return RandomIndex(ctSpawns); }
    }

    static int RandomIndex(GameObject[] spawns)
    {
        int length = spawns == null ? 0 : spawns.Length;
        return length <= 1 ? 0 : Random.Range(0, length - 1);
    }

    // Far from the enemy: one of the two free points farthest from their nearest enemy.
    public Vector3 GetRandomSpawn(int team)
    {
        GameObject[] points = botPoints.Where(point => point != null).ToArray();
        if (points.Length == 0)
        {
            if (EnableLogging)
                Debug.LogWarning("Game: the map has no free spawn points.");
            return GetRandomPos();
        }
        List<Vector3> foes = shareds.Where(s => s != null && s.pv != null && s.pv.team != team).Select(s => s.pos).ToList();
        if (foes.Count == 0)
            return points.Random().transform.position;
        return points.OrderByDescending(point => foes.Min(foe => Vector3.Distance(point.transform.position, foe)))
            .Take(2)
            .Random()
            .transform.position;
    }

    public void CreateMedKit(Vector3 position)
    {
        if (medkitPrefab == null)
            return;
        Object made = Instantiate(medkitPrefab, position, medkitPrefab.transform.rotation);
        Destroy(made, MedkitSeconds);
    }
}
