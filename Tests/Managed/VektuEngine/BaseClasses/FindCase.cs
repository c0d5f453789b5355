namespace VektuTests.BaseClasses
{
    // A row of a find-by-path table: the path asked for and the name expected (null: nothing).
    struct FindCase
    {
        public string path;
        public string found;
        public FindCase(string path, string found)
        {
            this.path = path;
            this.found = found;
        }
    }
}
