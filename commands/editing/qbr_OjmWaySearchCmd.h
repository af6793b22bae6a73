#pragma once
// qbr_OjmWaySearchCmd: the cable-way search between two plant objects (end
// devices or terminal rows). It searches the ways, lets the user look at
// them (the details of a single way, or the list of several) and pick one,
// asks for the name and creates the chosen way as a network way object
// ("ZEL-NDSW") under that name. No way: "INFO_NDS_NO_WAY_FOUND". Cancelling
// any dialog changes nothing. The dialogs are cm_WayDialogs::current().

#include "zel_Command.h"

class zel_PropertyObject;

class qbr_OjmWaySearchCmd : public zel_Command {
public:
    qbr_OjmWaySearchCmd() = default;
    qbr_OjmWaySearchCmd(zel_PropertyObject* start, zel_PropertyObject* end) : m_start(start), m_end(end) {}
    ~qbr_OjmWaySearchCmd() override;
    qbr_OjmWaySearchCmd(const qbr_OjmWaySearchCmd&) = delete;
    qbr_OjmWaySearchCmd& operator=(const qbr_OjmWaySearchCmd&) = delete;

    // The whole search; always 1.
    int step() override;

private:
    zel_PropertyObject* m_start = nullptr;
    zel_PropertyObject* m_end = nullptr;
};
