#pragma once
// The edit lines and small windows of the layer that layouts name:
// zel_EditLine, zel_PropertyEditLine (the in-place property editor; here
// the property it edits), zel_CheckBox, zel_InfoLine (the one-line tip),
// zel_TipHelp and zel_NoFocus (tooltips).

#include "kit.h"
#include "vc_String.h"
#include "zel_CheckBox.h"
#include "zel_Dialog.h"
#include "zel_EditLine.h"

class zel_PropertyEditLine : public VEditLine {
    V_CLASS(zel_PropertyEditLine)
public:
    zel_PropertyEditLine() = default;
    void setPropertyName(const vc_String& name) { m_propertyName = name; }
    const vc_String& propertyName() const { return m_propertyName; }

private:
    vc_String m_propertyName;
};

class zel_InfoLine : public zel_Dialog {
    V_CLASS(zel_InfoLine)
public:
    zel_InfoLine() = default;
};

class zel_TipHelp : public VObject {
    V_CLASS(zel_TipHelp)
public:
    zel_TipHelp() = default;
};

class zel_NoFocus : public VPopupWindow {
    V_CLASS(zel_NoFocus)
public:
    zel_NoFocus() = default;
};
