#include "engine/cod.h"

#include "PError.h"

#include <mutex>

namespace odb {

// Slot 0 stays null: a descriptor without database reads it.
Database* g_databaseSlots[DatabaseSlot::kSlots] = {};

namespace {

std::mutex& slotMutex()
{
    static std::mutex m;
    return m;
}

// Where the search for a free slot starts: slots are taken in turn, so a
// database's slot is not handed to the next database made right after it
// went (a stale descriptor then reads null, not another database).
std::size_t g_nextSlot = 1;

}  // namespace

DatabaseSlot::DatabaseSlot(Database* db)
{
    std::lock_guard<std::mutex> lock(slotMutex());
    for (std::size_t tried = 0; tried < kSlots; ++tried) {
        const std::size_t slot = g_nextSlot;
        g_nextSlot = g_nextSlot + 1 < kSlots ? g_nextSlot + 1 : 1;
        if (!g_databaseSlots[slot]) {
            g_databaseSlots[slot] = db;
            m_slot = uint16_t(slot);
            return;
        }
    }
    throw PError(PError::NoMemory, "too many databases open at once");
}

DatabaseSlot::~DatabaseSlot()
{
    std::lock_guard<std::mutex> lock(slotMutex());
    g_databaseSlots[m_slot] = nullptr;
}

}  // namespace odb
