#pragma once

#include "Runtime/Utilities/LinkedList.h"

// Walks a list whose members may be added, removed or moved while the walk calls them. It takes
// every node of the list into a private list first; each Next moves the front node back to the
// end of the walked list and makes it the current one. A node removed before its turn leaves
// the private list and is not visited; a node added to the walked list during the walk joins
// behind the visited ones and is not visited either. The walked list ends up in its old order.
template <class T>
class SafeListIterator
{
public:
    typedef ListNode<T> Node;

    explicit SafeListIterator(List<Node>& list)
        : m_List(list)
        , m_Current(nullptr)
    {
        m_Remaining.swap(list);
    }
    ~SafeListIterator() { m_Remaining.clear(); }
    SafeListIterator(const SafeListIterator&) = delete;
    SafeListIterator& operator=(const SafeListIterator&) = delete;

    // Makes the next node current; false, with no current node, when none is left.
    bool Next()
    {
        if (m_Remaining.empty())
        {
            m_Current = nullptr;
            return false;
        }
        m_Current = &m_Remaining.front();
        m_List.push_back(*m_Current);
        return true;
    }
    Node* GetCurrentNode() const { return m_Current; }
    Node& operator*() const { return *m_Current; }
    Node* operator->() const { return m_Current; }

private:
    List<Node>& m_List;
    List<Node> m_Remaining;
    Node* m_Current;
};
