namespace VektuEngine
{
    // How the internet can be reached right now.
    public enum NetworkReachability
    {
        NotReachable = 0,
        ReachableOverCarrierNetwork = 1,
        ReachableOverOtherNetwork = 2,
    }
}
