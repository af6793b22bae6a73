#pragma once
// qbr_OjmWayToolsCmd: rebuilds network way objects ("ZEL-NDSW") from their
// wiring as it is now. Mode 0 rebuilds the object itself (a way that cannot
// be rebuilt, or an object that is no way: "INFO_NDS_NO_WAY_FOUND"); mode 1
// every way directly below the object, silently; other modes do nothing.

#include "zel_Command.h"

class zel_PropertyObject;

class qbr_OjmWayToolsCmd : public zel_Command {
public:
    qbr_OjmWayToolsCmd() = default;
    qbr_OjmWayToolsCmd(zel_PropertyObject* object, int mode) : m_object(object), m_mode(mode) {}
    ~qbr_OjmWayToolsCmd() override;
    qbr_OjmWayToolsCmd(const qbr_OjmWayToolsCmd&) = delete;
    qbr_OjmWayToolsCmd& operator=(const qbr_OjmWayToolsCmd&) = delete;

    // The tool of the mode; always 1.
    int step() override;

private:
    zel_PropertyObject* m_object = nullptr;
    int m_mode = 0;
};
