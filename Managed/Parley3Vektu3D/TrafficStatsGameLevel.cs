namespace Brindle.Client.Parley
{
    // Operations sent and responses and events received, with their sizes.
    public class TrafficStatsGameLevel
    {
        public int OperationByteCount { get; set; }
        public int OperationCount { get; set; }
        public int ResultByteCount { get; set; }
        public int ResultCount { get; set; }
        public int EventByteCount { get; set; }
        public int EventCount { get; set; }

        public int TotalByteCount
        {
            get { return OperationByteCount + ResultByteCount + EventByteCount; }
        }

        public int TotalMessageCount
        {
            get { return OperationCount + ResultCount + EventCount; }
        }

        public int TotalIncomingByteCount
        {
            get { return ResultByteCount + EventByteCount; }
        }

        public int TotalIncomingMessageCount
        {
            get { return ResultCount + EventCount; }
        }

        public int TotalOutgoingByteCount
        {
            get { return OperationByteCount; }
        }

        public int TotalOutgoingMessageCount
        {
            get { return OperationCount; }
        }

        // Bytes, as TotalByteCount: callers read it as the traffic's size.
        public int TotalCount
        {
            get { return TotalByteCount; }
        }

        public void CountOperation(int size)
        {
            OperationByteCount += size;
            ++OperationCount;
        }

        public void CountResult(int size)
        {
            ResultByteCount += size;
            ++ResultCount;
        }

        public void CountEvent(int size)
        {
            EventByteCount += size;
            ++EventCount;
        }

        public override string ToString()
        {
            return string.Format("OperationByteCount: {0} ResultByteCount: {1} EventByteCount: {2}",
                                 OperationByteCount, ResultByteCount, EventByteCount);
        }
    }
}
