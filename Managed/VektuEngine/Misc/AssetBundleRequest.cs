using System;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The background read of one asset of a bundle; yield it from a coroutine to wait. The native
    // side fills the three fields when it makes the request.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        // The asset as the bundle's Load gives it; cheap once the read is done. A request without
        // a bundle raises a null-reference exception.
        public Object asset
        {
            get { return m_AssetBundle.Load(m_Path, m_Type); }
        }
    }
}
