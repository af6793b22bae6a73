#pragma once
// Answers worked out once per list of stored values: objects of equal lists
// hold the same values (a million objects of a project may hold some fifteen
// thousand lists), so a pass over many objects asks each list once.
//
// A list is known by its bytes (its links). Lists read from a database are
// mostly blocks shared by the objects of equal lists: those are found by the
// block's address first, a word compared instead of the bytes hashed and
// compared. Keys point into the objects' memory: a memo is valid while the
// objects it met are neither changed nor dropped (one pass over a table).

#include "zel_PropertyObject.h"

#include <string_view>
#include <unordered_map>
#include <utility>

template <class Answer>
class zel_StoredListMemo {
public:
    // The answer kept for the object's list; null when none is kept yet or
    // the list is empty (an empty list has no key).
    Answer* find(const zel_PropertyObject& object)
    {
        const void* block = object.storedValuesBlock();
        if (block != nullptr) {
            if (block == m_lastBlock)
                return m_last;
            const auto at = m_byBlock.find(block);
            if (at != m_byBlock.end())
                return remember(block, at->second);
        }
        const std::string_view list = object.storedValuesBytes();
        if (list.empty())
            return nullptr;
        const auto at = m_byBytes.find(list);
        if (at == m_byBytes.end())
            return nullptr;
        if (block != nullptr) {
            m_byBlock.emplace(block, &at->second);
            remember(block, &at->second);
        }
        return &at->second;
    }

    // Keeps the answer for the object's list, which is not empty (an answer
    // kept before for equal bytes stays).
    Answer& keep(const zel_PropertyObject& object, Answer answer)
    {
        Answer& kept = m_byBytes.emplace(object.storedValuesBytes(), std::move(answer)).first->second;
        if (const void* block = object.storedValuesBlock()) {
            m_byBlock.emplace(block, &kept);
            remember(block, &kept);
        }
        return kept;
    }

private:
    Answer* remember(const void* block, Answer* answer)
    {
        m_lastBlock = block;
        m_last = answer;
        return answer;
    }

    std::unordered_map<std::string_view, Answer> m_byBytes;  // nodes: the answers stay where they are
    std::unordered_map<const void*, Answer*> m_byBlock;
    const void* m_lastBlock = nullptr;
    Answer* m_last = nullptr;
};
