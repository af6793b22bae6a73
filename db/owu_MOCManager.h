#pragma once
// owu_MOCManager, stand-in: the change-tracking manager of the open project
// database. Connecting the project database makes it, the session close
// deletes it (ObjectListHolder keeps it). The tracking itself (".moc"
// configurations, change notices by mail) belongs with the assembly
// constructor and change tracking.

class owu_MOCManager {
public:
    owu_MOCManager() = default;
    owu_MOCManager(const owu_MOCManager&) = delete;
    owu_MOCManager& operator=(const owu_MOCManager&) = delete;
    virtual ~owu_MOCManager() = default;
};
