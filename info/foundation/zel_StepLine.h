#pragma once
// zel_StepLine: the numeric step control of the layer: an edit field for the
// value with a unit, a step size or a list of allowed values, limits and a
// number of decimals. This is what the dialog foundation sets through the
// control tags; the stepping itself belongs to the control's own share of
// the layer.

#include "kit.h"
#include "vc_String.h"
#include "vc_TokenString.h"

class zel_StepLine : public VControl {
    V_CLASS(zel_StepLine)
public:
    zel_StepLine();
    // Style 1 as the layer makes it.
    zel_StepLine(const VFrame& frame, VWindow* owner, int style);

    // The window that takes the focus.
    VEditLine* editField() const { return m_editField; }
    void setValueText(const vc_String& text);
    vc_String valueText() const;
    // Keeps the ":"-separated list of allowed values and shows the first;
    // nothing more when the list is empty.
    void setValueList(const vc_TokenString& values);
    const vc_TokenString& valueList() const { return m_valueList; }
    // The status text of the step line, its edit field and its buttons.
    void setStatusText(const vc_String& text);
    void setForeground(int colourNumber);
    // The background of the step line and its edit field.
    void setBackground(VBrush* brush);
    void setStep(double step) { m_step = step; }
    double step() const { return m_step; }
    // An empty unit becomes a blank.
    void setUnit(const vc_String& unit) { m_unit = unit.isEmpty() ? vc_String(L" ") : unit; }
    const vc_String& unit() const { return m_unit; }
    void setDecimals(int decimals) { m_decimals = decimals; }
    int decimals() const { return m_decimals; }
    void setMinimum(double minimum) { m_minimum = minimum; }
    double minimum() const { return m_minimum; }
    void setMaximum(double maximum) { m_maximum = maximum; }
    double maximum() const { return m_maximum; }

protected:
    void created() override;

private:
    VEditLine* m_editField = nullptr;
    vc_TokenString m_valueList{vc_String(), vc_String(L":")};
    double m_step = 1.0;
    vc_String m_unit{L" "};
    int m_decimals = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};
