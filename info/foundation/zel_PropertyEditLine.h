#pragma once
// zel_PropertyEditLine: edits one property of one stored object in place
// (a table cell, or a field of a layout named by its "property" tag). On
// loading it looks at the property's access and data type and edits the
// value in the line itself, in a step line (numbers) or in a check box
// (yes/no); a commit turns the entry into a value of the property's type,
// clamps it to the definition's limits and hands it to the object as one
// command "EDIT_PROP".

#include "kit.h"
#include "vc_String.h"

class zel_CheckBox;
class zel_PropertyObject;
class zel_StepLine;

class zel_PropertyEditLine : public VEditLine {
    V_CLASS(zel_PropertyEditLine)
public:
    static constexpr int kTextLimit = 255;

    zel_PropertyEditLine();
    zel_PropertyEditLine(zel_PropertyObject* object, const vc_String& propertyName, const VFrame& frame,
                         VWindow* parent, std::uint32_t style);
    ~zel_PropertyEditLine() override;

    void loadValue();
    void bind(zel_PropertyObject* object, const vc_String& propertyName);
    void setPropertyName(const vc_String& name) { m_propertyName = name; }
    const vc_String& propertyName() const { return m_propertyName; }
    void setCommitOnLeave(bool on) { m_commitOnLeave = on; }
    bool stored() const { return m_stored; }
    void setAutoLoad(bool on) { m_autoLoad = on; }

    // Stores the entry when it differs from the value first shown; true
    // when a value was handed to the object.
    bool commitValue();

    // The partners (null until a load needs them) and what was shown.
    zel_StepLine* stepLine() const { return m_stepLine; }
    zel_CheckBox* checkBox() const { return m_checkBox; }
    const vc_String& editText() const { return m_editText; }
    int dataType() const { return m_dataType; }
    int accessType() const { return m_accessType; }

    int keyPress(int key) override;
    // Enter: commits, then moves on as the Down key does.
    int enter();
    int focusLost() override;

protected:
    void created() override;

private:
    void placePartner(VWindow* partner);
    void showHint(const wchar_t* key);

    zel_StepLine* m_stepLine = nullptr;
    zel_CheckBox* m_checkBox = nullptr;
    vc_String m_propertyName;
    vc_String m_editText;
    zel_PropertyObject* m_object = nullptr;
    bool m_commitOnLeave = false;
    bool m_stored = false;
    bool m_autoLoad = true;
    bool m_committing = false;
    int m_dataType = 0;
    int m_accessType = 0;
};
