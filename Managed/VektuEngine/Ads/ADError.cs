namespace VektuEngine
{
    // The last failure of an ad request; the engine fills the fields.
    public sealed class ADError
    {
#pragma warning disable 649
        private int m_Code;
        private string m_Description;
        private string m_Reason;
#pragma warning restore 649

        public int code { get { return m_Code; } }
        public string description { get { return m_Description; } }
        public string reason { get { return m_Reason; } }
    }
}
