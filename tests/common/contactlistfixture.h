/*
 * Builds a linked contact list in the record form from plain C strings. add() stores a contact
 * with its values and list() chains the contacts, so list() has to be called again after a later
 * add(). The records point into each other and into the kept texts; deques make this possible, as
 * appending to one never moves its existing elements.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <deque>

#include "phonerecords.h"

// A record-form list made by hand; every text lives as long as the list.
class Contacts
{
public:
    struct Value
    {
        int property;
        const char* text;
    };

    contact_record_st* add(const char* first, const char* last, const QList<Value>& values = {})
    {
        m_records.push_back({});
        contact_record_st& record = m_records.back();
        // Ids follow the order of adding: 10, 20, 30.
        record.id = int32_t(m_records.size()) * 10;
        record.firstName = keep(first);
        record.lastName = keep(last);
        m_nodes.push_back({&record, nullptr, nullptr});
        contact_node_st& node = m_nodes.back();
        // Points at the link to fill next, so values keep their order and an empty list leaves it
        // null.
        contact_value_node_st** tail = &node.values;
        for (const Value& v : values) {
            m_values.push_back({});
            m_values.back().property = v.property;
            m_values.back().value = keep(v.text);
            m_valueNodes.push_back({&m_values.back(), nullptr});
            *tail = &m_valueNodes.back();
            tail = &m_valueNodes.back().next;
        }
        return &record;
    }

    contact_list_st* list()
    {
        for (size_t i = 0; i + 1 < m_nodes.size(); ++i)
            m_nodes[i].next = &m_nodes[i + 1];
        m_list.count = int32_t(m_nodes.size());
        m_list.first = m_nodes.empty() ? nullptr : &m_nodes.front();
        return &m_list;
    }

private:
    char* keep(const char* text)
    {
        if (!text)
            return nullptr;
        m_texts.emplace_back(text);
        return m_texts.back().data();
    }

    std::deque<QByteArray> m_texts;
    std::deque<contact_record_st> m_records;
    std::deque<contact_node_st> m_nodes;
    std::deque<contact_value_st> m_values;
    std::deque<contact_value_node_st> m_valueNodes;
    contact_list_st m_list {};
};
