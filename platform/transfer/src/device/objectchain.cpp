/*
 * Converts between a vector of object pointers and a linked chain. Only the nodes are allocated
 * and freed here, never the objects they point to.
 */
#include "objectchain.h"

#include <cstdlib>

objlist_st* ObjectChain::build(const QVector<void*>& objects)
{
    // Chains returned by earlier calls are invalid from here on.
    clear();
    // Points at the slot the next node goes into, so the first node needs no special case.
    objlist_st** tail = &m_head;
    for (void* object : objects) {
        auto* node = static_cast<objlist_st*>(std::calloc(1, sizeof(objlist_st)));
        // The chain ends short but stays null-terminated, as calloc zeroed the last node's next.
        if (!node)
            break;
        node->object = object;
        *tail = node;
        tail = &node->next;
    }
    return m_head;
}

void ObjectChain::clear()
{
    while (m_head) {
        objlist_st* next = m_head->next;
        std::free(m_head);
        m_head = next;
    }
}

QVector<void*> ObjectChain::objects(const objlist_st* chain)
{
    QVector<void*> result;
    // A caller's chain could loop back on itself; a bound keeps the walk finite.
    int guard = 0;
    for (const objlist_st* node = chain; node && guard < 10000000; node = node->next, ++guard) {
        if (node->object)
            result.append(node->object);
    }
    return result;
}
