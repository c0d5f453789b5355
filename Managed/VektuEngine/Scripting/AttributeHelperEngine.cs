using System;
using System.Collections.Generic;

namespace VektuEngine
{
    // The attribute queries the native side makes about script classes.
    public sealed class AttributeHelperEngine
    {
        // The walks stop before the base class of every script; until the script component's
        // managed class exists they stop before the object handle.
        static readonly Type StopClass =
            typeof(Object).Assembly.GetType("VektuEngine.MonoBehaviour") ?? typeof(Object);

        // The component types a script class requires, or null. A class whose only requirement
        // is one attribute on itself, directly below the stop class, answers that attribute's
        // three types as they are (null entries included); otherwise every non-null type of
        // every attribute, the class's before those of its bases.
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            for (Type current = klass; current != null && current != StopClass; current = current.BaseType)
            {
                object[] attributes = current.GetCustomAttributes(typeof(RequireComponent), false);
                if (required == null && attributes.Length == 1 && current.BaseType == StopClass)
                {
                    var only = (RequireComponent)attributes[0];
                    return new Type[] { only.m_Type0, only.m_Type1, only.m_Type2 };
                }
                foreach (RequireComponent attribute in attributes)
                {
                    if (required == null)
                        required = new List<Type>();
                    AddIfNotNull(required, attribute.m_Type0);
                    AddIfNotNull(required, attribute.m_Type1);
                    AddIfNotNull(required, attribute.m_Type2);
                }
            }
            return required != null ? required.ToArray() : null;
        }

        // Whether the class or one of its bases below the stop class is marked to run in edit
        // mode.
        public static bool CheckIsEditorScript(Type klass)
        {
            for (Type current = klass; current != null && current != StopClass; current = current.BaseType)
                if (current.GetCustomAttributes(typeof(ExecuteInEditMode), false).Length != 0)
                    return true;
            return false;
        }

        static void AddIfNotNull(List<Type> types, Type type)
        {
            if (type != null)
                types.Add(type);
        }
    }
}
