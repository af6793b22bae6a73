#pragma once
// The cable-way commands the plant-numbering popup entries start: the way
// search from a tray or end object to another, and the way tools on an
// object. The cable-way subsystem that carries them out installs its
// runner; until one is installed the commands do nothing.

#include <functional>

class zel_PropertyObject;
class zel_WorldObject;

class qbr_OjmWaySearchCmd {
public:
    qbr_OjmWaySearchCmd(zel_WorldObject* start, zel_WorldObject* end) : m_start(start), m_end(end) {}
    void run();

    using Runner = std::function<void(zel_WorldObject* start, zel_WorldObject* end)>;
    static void setRunner(Runner runner);

private:
    zel_WorldObject* m_start;
    zel_WorldObject* m_end;
};

class qbr_OjmWayToolsCmd {
public:
    qbr_OjmWayToolsCmd(zel_PropertyObject* object, int mode) : m_object(object), m_mode(mode) {}
    void run();

    using Runner = std::function<void(zel_PropertyObject* object, int mode)>;
    static void setRunner(Runner runner);

private:
    zel_PropertyObject* m_object;
    int m_mode;
};
