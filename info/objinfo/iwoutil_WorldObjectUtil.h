#pragma once
// iwoutil_WorldObjectUtil: the record the article operations of plant
// objects work with, made fresh for each call.

#include "vc_String.h"

class iwoutil_WorldObjectUtil {
public:
    // Whether the configuration variable USE_PARTSOLUTION is "ON" and the
    // catalogue selector offers the named part selector.
    static bool isPartsSelectorAvailable(const vc_String& selectorName);
};
