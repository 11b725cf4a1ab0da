#pragma once

#include <QVector>

#include "records.h"

// An objlist_st chain the layer owns: rebuilt on request, freed on the next
// rebuild or with the owner.
class ObjectChain
{
public:
    ObjectChain() = default;
    ObjectChain(const ObjectChain&) = delete;
    ObjectChain& operator=(const ObjectChain&) = delete;
    ~ObjectChain() { clear(); }

    objlist_st* build(const QVector<void*>& objects);
    void clear();

    // The objects of a caller's chain, nodes without an object skipped.
    static QVector<void*> objects(const objlist_st* chain);

private:
    objlist_st* m_head = nullptr;
};
