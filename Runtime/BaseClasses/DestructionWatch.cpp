/*
 * Links each guard at the head of its watch's list and unlinks it again, unless the watch died
 * first.
 */
#include "Runtime/BaseClasses/DestructionWatch.h"

DestructionWatch::Guard::Guard(DestructionWatch& watch)
    : m_Watch(watch)
    , m_Outer(watch.m_Guards)
{
    watch.m_Guards = this;
}

DestructionWatch::Guard::~Guard()
{
    if (!m_Destroyed)
        m_Watch.m_Guards = m_Outer;
}
