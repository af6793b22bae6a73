// Stand-in of the numbering tool (see the header).
#include "ITABVIEW_values_standins.h"

namespace ITABVIEW_values_standins_cpp {
ITblInterface* g_lastTable = nullptr;
int g_lastCount = 0;
}  // namespace ITABVIEW_values_standins_cpp

void zel_NumberingToolStandIn::setTable(ITblInterface* table, int objectCount)
{
    ITABVIEW_values_standins_cpp::g_lastTable = table;
    ITABVIEW_values_standins_cpp::g_lastCount = objectCount;
}

ITblInterface* zel_NumberingToolStandIn::lastTable() { return ITABVIEW_values_standins_cpp::g_lastTable; }
int zel_NumberingToolStandIn::lastObjectCount() { return ITABVIEW_values_standins_cpp::g_lastCount; }
void zel_NumberingToolStandIn::forgetLastTable()
{
    ITABVIEW_values_standins_cpp::g_lastTable = nullptr;
    ITABVIEW_values_standins_cpp::g_lastCount = 0;
}
