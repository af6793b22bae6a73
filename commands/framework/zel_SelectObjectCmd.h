#pragma once
// zel_SelectObjectCmd: the base of the commands that first let the user
// choose objects and then work on them. It keeps the chosen objects and,
// apart from them, the chosen objects that carry graphics, which the
// command goes on to work with in the drawing. Neither collection owns its
// objects: they belong to their databases.

#include "vc_Collection.h"
#include "zel_Command.h"
#include "zel_String.h"

class zel_ObjectWithGraphic;
class zel_PropertyObject;

class zel_SelectObjectCmd : public zel_Command {
public:
    zel_SelectObjectCmd() = default;
    explicit zel_SelectObjectCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    // The object manager is opened for objects of typeName, with the object
    // of the LOID text preselection chosen when it exists.
    zel_SelectObjectCmd(const zel_String& typeName, const zel_String& preselection);
    ~zel_SelectObjectCmd() noexcept override = default;

    // Step 1 opens the object manager on the selection (only with a main
    // view: without one the command ends); step 2 takes every chosen object
    // as a graphic object.
    int step() override;

    // Appends the object to the graphic objects; null is ignored.
    void addGraphic(zel_ObjectWithGraphic* object);
    // Appends every chosen object to objects; the number appended.
    uint32_t copySelection(vc_Collection<zel_PropertyObject>& objects) const;

    vc_Collection<zel_PropertyObject>& selection() { return m_selection; }
    const vc_Collection<zel_ObjectWithGraphic>& graphicObjects() const { return m_graphicObjects; }
    const zel_String& typeName() const { return m_typeName; }
    const zel_String& preselection() const { return m_preselection; }

protected:
    vc_Collection<zel_PropertyObject> m_selection;
    vc_Collection<zel_ObjectWithGraphic> m_graphicObjects;
    zel_String m_typeName;
    zel_String m_preselection;
};
