namespace Brindle.Client.Parley
{
    // Commands and packets of one direction of a transport. Not locked: one thread updates a
    // record, readers may see values a moment old.
    public class TrafficStats
    {
        public int PackageHeaderSize { get; set; }
        public int ReliableCommandCount { get; set; }
        public int UnreliableCommandCount { get; set; }
        public int FragmentCommandCount { get; set; }
        public int ControlCommandCount { get; set; }
        public int TotalPacketCount { get; set; }
        public int TotalCommandsInPackets { get; set; }
        public int ReliableCommandBytes { get; set; }
        public int UnreliableCommandBytes { get; set; }
        public int FragmentCommandBytes { get; set; }
        public int ControlCommandBytes { get; set; }

        public TrafficStats(int packageHeaderSize)
        {
            PackageHeaderSize = packageHeaderSize;
        }

        public int TotalCommandCount
        {
            get { return ReliableCommandCount + UnreliableCommandCount + FragmentCommandCount + ControlCommandCount; }
        }

        public int TotalCommandBytes
        {
            get { return ReliableCommandBytes + UnreliableCommandBytes + FragmentCommandBytes + ControlCommandBytes; }
        }

        public int TotalPacketBytes
        {
            get { return TotalCommandBytes + TotalPacketCount * PackageHeaderSize; }
        }

        public void CountControlCommand(int size)
        {
            ControlCommandBytes += size;
            ++ControlCommandCount;
        }

        public void CountReliableOpCommand(int size)
        {
            ReliableCommandBytes += size;
            ++ReliableCommandCount;
        }

        public void CountUnreliableOpCommand(int size)
        {
            UnreliableCommandBytes += size;
            ++UnreliableCommandCount;
        }

        public void CountFragmentOpCommand(int size)
        {
            FragmentCommandBytes += size;
            ++FragmentCommandCount;
        }

        public override string ToString()
        {
            return string.Format("TotalPacketBytes: {0} TotalCommandBytes: {1} TotalPacketCount: {2} TotalCommandsInPackets: {3}",
                                 TotalPacketBytes, TotalCommandBytes, TotalPacketCount, TotalCommandsInPackets);
        }
    }
}
