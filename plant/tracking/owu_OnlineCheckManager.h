#pragma once
// PLACEHOLDER: owu_OnlineCheckManager, the online check manager of the open
// project; the online-check work replaces this header.

#include "ow_TrackingManagers.h"

class owu_OnlineCheckManager final : public ow_OnlineChecking {
public:
    owu_OnlineCheckManager() = default;
    ~owu_OnlineCheckManager() override = default;
    void configure(zel_Project*) override {}
};
