#pragma once
// ow_UpdateNotices: the changes of one client as they travel to another
// client's inbox (ow_AppUpdateManager): objects by link, texts as UTF-8, and
// deleted objects by their 64-bit LOID. Plain values, so that the notices an
// inbox could not take now can wait in the process for the next publish.

#include "PLink.h"
#include "odb_types.h"

#include <string>
#include <vector>

class ow_UpdateNotices {
public:
    struct Link {
        PLink object;
        PLink linked;
        o_2b kind = 0;
        o_2b removed = 0;
    };
    struct Change {
        PLink object;
        // The property name, the old and the new value, each escaped
        // (ow_UpdateNotices::joinFields), joined by ";".
        std::string text;
    };
    struct Deletion {
        o_8b loid = 0;
        // The LOID text, ";" and the CAD handles text.
        std::string text;
    };

    std::vector<Link> links;
    std::vector<Change> changes;
    std::vector<PLink> created;
    std::vector<Deletion> deletions;

    bool empty() const { return links.empty() && changes.empty() && created.empty() && deletions.empty(); }
    void append(const ow_UpdateNotices& later);

    // The fields joined by ";", each with "\" and ";" escaped by a "\", so a
    // value holding ";" arrives whole. UTF-8 in, UTF-8 out.
    static std::string joinFields(const std::vector<std::string>& fields);
    // The fields of such a text; a text of an older client (no escapes) is
    // split at every ";".
    static std::vector<std::string> splitFields(const std::string& text);
};
