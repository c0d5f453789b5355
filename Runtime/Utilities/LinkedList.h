#pragma once

#include <cstddef>

// One link of an intrusive doubly linked list. A node whose previous link is null belongs to no
// list. Nodes are embedded in the objects they link and are never owned by a list.
class ListNode_
{
public:
    ListNode_() = default;
    // A copied node belongs to no list: linking is not copied.
    ListNode_(const ListNode_&)
        : ListNode_()
    {
    }
    ListNode_& operator=(const ListNode_&) { return *this; }
    ~ListNode_() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != nullptr; }
    // Joins the neighbours and unlinks the node; nothing for an unlinked node.
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    // Links the node before the position, leaving any list it was in.
    void InsertBefore(ListNode_& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    ListNode_* GetPrev() const { return m_Prev; }
    ListNode_* GetNext() const { return m_Next; }

private:
    template <class T>
    friend class List;

    ListNode_* m_Prev = nullptr;
    ListNode_* m_Next = nullptr;
};

// A node that knows the object it links.
template <class T>
class ListNode : public ListNode_
{
public:
    explicit ListNode(T* data = nullptr)
        : m_Data(data)
    {
    }
    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }

private:
    T* m_Data;
};

// A circular doubly linked list of nodes of type Node (ListNode_ or a ListNode<T>) whose head is
// a sentinel node: an empty list's head links to itself both ways. The list never owns its
// nodes; clearing or destroying it unlinks them.
template <class Node>
class List
{
public:
    class iterator
    {
    public:
        explicit iterator(ListNode_* node)
            : m_Node(node)
        {
        }
        Node& operator*() const { return static_cast<Node&>(*m_Node); }
        Node* operator->() const { return static_cast<Node*>(m_Node); }
        iterator& operator++()
        {
            m_Node = m_Node->GetNext();
            return *this;
        }
        iterator& operator--()
        {
            m_Node = m_Node->GetPrev();
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Node == other.m_Node; }
        bool operator!=(const iterator& other) const { return m_Node != other.m_Node; }

    private:
        ListNode_* m_Node;
    };

    List() { MakeEmpty(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { clear(); }

    bool empty() const { return m_Root.m_Next == &m_Root; }
    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    Node& front() { return static_cast<Node&>(*m_Root.m_Next); }
    Node& back() { return static_cast<Node&>(*m_Root.m_Prev); }

    // Moves the node to the end, out of any list it was in.
    void push_back(Node& node) { node.InsertBefore(m_Root); }
    void push_front(Node& node) { node.InsertBefore(*m_Root.m_Next); }
    // Links the node before the position; nothing when both are the same node.
    void insert(iterator position, Node& node)
    {
        ListNode_& at = *position;
        if (&at == &node)
            return;
        node.InsertBefore(at);
    }
    // Moves every node of the other list, in order, to the end of this one.
    void append(List& other)
    {
        while (!other.empty())
            push_back(other.front());
    }
    static void RemoveNode(Node& node) { node.RemoveFromList(); }
    iterator erase(iterator position)
    {
        iterator next(position->GetNext());
        position->RemoveFromList();
        return next;
    }
    // Unlinks every node and leaves the list empty.
    void clear()
    {
        ListNode_* node = m_Root.m_Next;
        while (node != &m_Root)
        {
            ListNode_* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        MakeEmpty();
    }
    void swap(List& other)
    {
        const bool thisEmpty = empty();
        const bool otherEmpty = other.empty();
        ListNode_* thisFirst = m_Root.m_Next;
        ListNode_* thisLast = m_Root.m_Prev;
        if (otherEmpty)
            MakeEmpty();
        else
            AdoptNodes(other.m_Root.m_Next, other.m_Root.m_Prev);
        if (thisEmpty)
            other.MakeEmpty();
        else
            other.AdoptNodes(thisFirst, thisLast);
    }
    size_t size_slow() const
    {
        size_t count = 0;
        for (const ListNode_* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

private:
    void MakeEmpty()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }
    void AdoptNodes(ListNode_* first, ListNode_* last)
    {
        m_Root.m_Next = first;
        m_Root.m_Prev = last;
        first->m_Prev = &m_Root;
        last->m_Next = &m_Root;
    }

    ListNode_ m_Root;
};
