#pragma once
// The slide manager in which the user picks a graphic for an object type.
// Stand-in: the graphic management dialogs are not built yet, so this one
// shows nothing and picks nothing; the commands that open it already work
// through it and take what a real one (or the main view's own graphic
// search dialog, zel_InfoManager::newGraphicSearchDialog) picks.

#include "zel_String.h"

class VWindow;
class zel_GraphicEntry;
class zel_PropertyObject;
template <class T>
class vc_Collection;

class zel_GraphicSearchInfo {
public:
    explicit zel_GraphicSearchInfo(VWindow* parent);
    zel_GraphicSearchInfo(const zel_GraphicSearchInfo&) = delete;
    zel_GraphicSearchInfo& operator=(const zel_GraphicSearchInfo&) = delete;
    virtual ~zel_GraphicSearchInfo();

    VWindow* parent() const { return m_parent; }

    // The graphic the user picks among the preset entries (all graphics of
    // the object type without a preset list), text a further line shown
    // above them (none: null). The picked entry is a new handle and the
    // caller's (zel_GraphicEntry::deleteEntry); null when nothing was
    // picked. The stand-in picks nothing.
    virtual zel_GraphicEntry* selectGraphic(vc_Collection<zel_GraphicEntry>* preset, const zel_String& objectType,
                                            const wchar_t* text);
    // The form the main view's alternative dialog is run with: the object
    // the graphic is for and the object type of its new entry.
    virtual zel_GraphicEntry* selectGraphicFor(zel_PropertyObject* object, const zel_String& objectType);

private:
    VWindow* m_parent = nullptr;
};
