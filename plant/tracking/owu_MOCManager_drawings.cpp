// PLACEHOLDER (drawing edit times).
#include "owu_MOCManager.h"

bool owu_MOCManager::drawingEditBegin(zel_CadDrawing*)
{
    return true;
}
bool owu_MOCManager::drawingEditEnd(zel_CadDrawing*)
{
    return true;
}
bool owu_MOCManager::drawingPeriodStart(zel_CadDrawing*)
{
    return true;
}
bool owu_MOCManager::drawingPeriodStop(zel_CadDrawing*)
{
    return true;
}
bool owu_MOCManager::drawingEditRecord(zel_CadDrawing*)
{
    return true;
}
owu_DrawingEditTime* owu_MOCManager::drawingEditEntry(zel_CadDrawing*)
{
    return nullptr;
}
void owu_MOCManager::writeDrawingEditTimes(owu_DrawingEditTime&) {}
void owu_MOCManager::registerDrawingObserver(bool) {}
