#pragma once
// owu_OnlineCheckManager, stand-in: the online-check manager, made and
// deleted together with the change-tracking manager. The checks themselves
// (".ock" configurations) belong with the assembly constructor and change
// tracking.

class owu_OnlineCheckManager {
public:
    owu_OnlineCheckManager() = default;
    owu_OnlineCheckManager(const owu_OnlineCheckManager&) = delete;
    owu_OnlineCheckManager& operator=(const owu_OnlineCheckManager&) = delete;
    virtual ~owu_OnlineCheckManager() = default;
};
