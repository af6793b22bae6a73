#pragma once
// zel_PropertyTextCmd ("PropertyTextCmd"): places property texts in the
// attached CAD application's drawing. The user picks an object's graphic,
// chooses one of the object's properties, gives the text height and the
// rotation once per run, and then places the text of that property at as
// many positions as wanted, object after object, until a pick yields no
// object. Prompts and messages go to the CAD application's command line.
// Without a CAD application the command ends at its first step.

#include "zel_Command.h"

#include "zel_Angle.h"
#include "zel_Point.h"
#include <memory>

class zel_PersistentObject;
class zel_Property;
class zel_XCadEvent;
class zel_XObjectGraphic;

class zel_PropertyTextCmd : public zel_Command {
public:
    explicit zel_PropertyTextCmd(zel_CmdInterpreter* interpreter);
    zel_PropertyTextCmd();
    // Not meant to be copied: reports "zel_PropertyTextCmd operator= not
    // implemented" and starts afresh.
    zel_PropertyTextCmd(const zel_PropertyTextCmd& other);
    zel_PropertyTextCmd& operator=(const zel_PropertyTextCmd&) = delete;
    ~zel_PropertyTextCmd() noexcept override;

    // 1: the pick; 2: the property; 3: the height; 4: the angle; 5: the
    // texts, then back to 1. Height and angle are asked on the first pass
    // only.
    int step() override;

    // Picks the graphic at a point the user gives: 0 when a target was found
    // or the entity selection failed, 1 otherwise.
    int pickObject();
    // Places texts at the positions the user gives, picking the next object
    // when a position is not given, until a pick yields none.
    void placeTexts();

    bool firstPass() const { return m_firstPass; }
    const zel_Angle& rotation() const { return m_rotation; }
    double textHeight() const { return m_height; }
    zel_XObjectGraphic* targetGraphic() const { return m_targetGraphic; }
    zel_PersistentObject* target() const { return m_target; }
    // The property chosen last, null before a choice.
    const zel_Property* property() const { return m_property.get(); }

private:
    void reset();

    bool m_firstPass = true;
    zel_Angle m_rotation;
    double m_height = 0.0;
    zel_Point m_position;
    zel_XObjectGraphic* m_targetGraphic = nullptr;
    // Held by pointer: a property's release may throw, a command's may not.
    std::unique_ptr<zel_Property> m_property;
    zel_PersistentObject* m_target = nullptr;
};
