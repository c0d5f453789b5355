#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <algorithm>
#include <utility>
#include <vector>

// A vector kept sorted by key with distinct keys: the storage of vector_set and vector_map.
// Lookups are binary searches; insertion and erasure move the elements after the position.
// Values may also be appended unsorted and sorted once (push_unsorted, then sort).
template <class Value, class Key, class KeyOf, class Compare, class Allocator>
class sorted_vector
{
public:
    typedef std::vector<Value, Allocator> container;
    typedef Value value_type;
    typedef Key key_type;
    typedef typename container::iterator iterator;
    typedef typename container::const_iterator const_iterator;
    typedef typename container::size_type size_type;

    explicit sorted_vector(const Compare& compare = Compare(),
                           const Allocator& allocator = Allocator())
        : m_Values(allocator)
        , m_Compare(compare)
    {
    }
    // Containers under a memory label: stl_allocator is made from the label.
    explicit sorted_vector(const Allocator& allocator)
        : m_Values(allocator)
    {
    }

    iterator begin() { return m_Values.begin(); }
    iterator end() { return m_Values.end(); }
    const_iterator begin() const { return m_Values.begin(); }
    const_iterator end() const { return m_Values.end(); }
    size_type size() const { return m_Values.size(); }
    bool empty() const { return m_Values.empty(); }
    void clear() { m_Values.clear(); }
    void reserve(size_type count) { m_Values.reserve(count); }
    void swap(sorted_vector& other)
    {
        m_Values.swap(other.m_Values);
        std::swap(m_Compare, other.m_Compare);
    }

    iterator lower_bound(const Key& key)
    {
        return std::lower_bound(begin(), end(), key, ValueBeforeKey());
    }
    const_iterator lower_bound(const Key& key) const
    {
        return std::lower_bound(begin(), end(), key, ValueBeforeKey());
    }
    iterator upper_bound(const Key& key)
    {
        return std::upper_bound(begin(), end(), key, KeyBeforeValue());
    }
    const_iterator upper_bound(const Key& key) const
    {
        return std::upper_bound(begin(), end(), key, KeyBeforeValue());
    }
    iterator find(const Key& key)
    {
        iterator found = lower_bound(key);
        return found != end() && !m_Compare(key, KeyOf()(*found)) ? found : end();
    }
    const_iterator find(const Key& key) const
    {
        const_iterator found = lower_bound(key);
        return found != end() && !m_Compare(key, KeyOf()(*found)) ? found : end();
    }
    const Compare& key_comp() const { return m_Compare; }
    size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }

    // Inserts at the ordered place unless an equal key is present; answers the position of the
    // key and whether the value went in.
    std::pair<iterator, bool> insert_one(const Value& value)
    {
        const Key& key = KeyOf()(value);
        iterator position = lower_bound(key);
        if (position != end() && !m_Compare(key, KeyOf()(*position)))
            return std::make_pair(position, false);
        return std::make_pair(m_Values.insert(position, value), true);
    }
    std::pair<iterator, bool> insert(const Value& value) { return insert_one(value); }

    // Appends without keeping the order; sort() restores it.
    void push_unsorted(const Value& value) { m_Values.push_back(value); }
    // Sorts by key; of values with equal keys the first appended stays.
    void sort()
    {
        std::stable_sort(begin(), end(),
                         [this](const Value& a, const Value& b)
                         { return m_Compare(KeyOf()(a), KeyOf()(b)); });
        m_Values.erase(std::unique(begin(), end(),
                                   [this](const Value& a, const Value& b)
                                   { return !m_Compare(KeyOf()(a), KeyOf()(b)); }),
                       end());
    }

    iterator erase(iterator position) { return m_Values.erase(position); }
    iterator erase(iterator first, iterator last) { return m_Values.erase(first, last); }
    size_type erase(const Key& key)
    {
        iterator found = find(key);
        if (found == end())
            return 0;
        erase(found);
        return 1;
    }

    // The storage itself, for reading a stored, already sorted sequence in place.
    container& get_vector() { return m_Values; }
    const container& get_vector() const { return m_Values; }

private:
    auto ValueBeforeKey() const
    {
        return [this](const Value& value, const Key& key)
        { return m_Compare(KeyOf()(value), key); };
    }
    auto KeyBeforeValue() const
    {
        return [this](const Key& key, const Value& value)
        { return m_Compare(key, KeyOf()(value)); };
    }

    container m_Values;
    Compare m_Compare;
};
