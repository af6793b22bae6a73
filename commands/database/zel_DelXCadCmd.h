#pragma once
// zel_DelXCadCmd: cleans a project of the graphics that lie in no drawing.
// Step 1 finds the project's graphics without a drawing, step 2 offers them
// in a table and deletes the ones the user chooses, step 3 offers the plant
// objects that lost their last real graphic (one that is neither a text nor
// a layout) in step 2 and deletes the ones the user chooses. Nothing is
// deleted without the user's choice, and nothing at all in a read-only
// session. A graphic that cannot be read or deleted is reported and the next
// one is taken; an object is offered in step 3 only when its last real
// graphic has really gone.

#include "vc_Collection.h"
#include "zel_Command.h"
#include "zel_ObjectDeleter.h"

#include <unordered_set>

class zel_ObjectWithGraphic;
class zel_PropertyObject;
class zel_XObjectGraphic;

class zel_DelXCadCmd : public zel_Command {
public:
    zel_DelXCadCmd() = default;
    // The project to clean; null when the object is not a valid stored one.
    explicit zel_DelXCadCmd(zel_PropertyObject* object);
    zel_DelXCadCmd(const zel_DelXCadCmd&) = delete;
    zel_DelXCadCmd& operator=(const zel_DelXCadCmd&) = delete;

    int step() override;

    // Step 1: the project's graphics without a drawing; false (after the
    // notice that there are none) when none was found. The setting
    // "GRAPHIC_PURGE_SLOW" = "1" reads every graphic and tests its drawing
    // instead of asking the database for the graphics without one.
    bool purgeUnusedGraphics();
    // Step 2: the user's choice of them is deleted; true when some plant
    // object lost its last real graphic.
    bool removeEmptyGraphics();
    // Step 3: the user's choice of those objects is deleted.
    void removeObjectsWithoutGraphic();

    zel_PropertyObject* project() const { return m_project; }
    const vc_Collection<zel_XObjectGraphic>& unusedGraphics() const { return m_unusedGraphics; }
    const vc_Collection<zel_ObjectWithGraphic>& objectsWithoutGraphic() const { return m_objectsWithoutGraphic; }

private:
    // Whether the deleter took the graphic away from its object (destroyed,
    // in the waste basket or unlinked).
    static bool hasLeft(zel_XObjectGraphic* graphic, zel_ObjectWithGraphic* owner);

    zel_PropertyObject* m_project = nullptr;
    vc_Collection<zel_XObjectGraphic> m_unusedGraphics;
    vc_Collection<zel_ObjectWithGraphic> m_objectsWithoutGraphic;
    zel_ObjectDeleter m_deleter;
    std::unordered_set<zel_ObjectWithGraphic*> m_listed;
};
