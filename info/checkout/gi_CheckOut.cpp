#include "gi_CheckOut.h"

#include "kit.h"

V_CLASS_DEFINE(gi_CheckOut, zel_InfoObject)

gi_CheckOut::gi_CheckOut() : zel_InfoObject(nullptr)
{
    initMembers();
}

gi_CheckOut::gi_CheckOut(VWindow* parent) : zel_InfoObject(parent)
{
    initMembers();
}

gi_CheckOut::~gi_CheckOut()
{
    if (copyMode)
        releasePasteContainer();
    timer.reset();
}

void gi_CheckOut::initMembers()
{
    documentChoiceEnabled = true;
    // The tick dispatches, so that a derived dialog's own tick runs.
    timer = std::make_unique<VTimer>([this] { onTick(); });
    serverIsLocal = serverIsRemote = useExternalWorker = serverFromSetting = false;
    project = nullptr;
    checkManager = nullptr;
    outSession = nullptr;
    pasteContainer = nullptr;
    stampProjectTime = true;
}

void gi_CheckOut::clearWorkingSets()
{
    checkOutSet.clear();
    fileSet.clear();
    lockSet.clear();
    lockedSet.clear();
    knownSet.clear();
    recheckSet.clear();
}
