#pragma once
// zel_StepLine: the numeric step control of the layer: an edit field with a
// pair of up/down arrows. The user types a number or steps it with the
// arrows or the Up and Down keys, either by a step size or through a fixed
// list of values. Every confirmed value is checked against a minimum and a
// maximum; a refused value beeps and the last accepted text comes back.
// The field shows the user's locale separators; the program reads and
// writes texts with "." as decimal separator.

#include "kit.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Float.h"
#include "zel_Magnitude.h"

#include <functional>
#include <memory>

class zel_EditLine;

class zel_StepLine : public VControl {
    V_CLASS(zel_StepLine)
public:
    zel_StepLine();
    zel_StepLine(const VFrame& frame, VWindow* owner, int style);
    ~zel_StepLine() override;

    // The window that takes the focus (and the dialog's tab place).
    VEditLine* editField() const;

    // ===== configuration =====
    void setMinimum(double minimum) { m_minimum = minimum; }
    double minimum() const { return m_minimum; }
    void setMaximum(double maximum) { m_maximum = maximum; }
    double maximum() const { return m_maximum; }
    // 0 steps by one unit of the last decimal shown.
    void setStep(double step) { m_step = step; }
    double step() const { return m_step; }
    // Decimals written by setValue and setMagnitude; a negative number picks
    // a feet-and-inch form of the number formatter.
    void setPrecision(int precision) { m_precision = precision; }
    int precision() const { return m_precision; }
    void setDecimals(int decimals) { setPrecision(decimals); }
    int decimals() const { return m_precision; }
    // An empty unit becomes a blank.
    void setUnit(const vc_String& unit) { m_unit = unit.isEmpty() ? vc_String(L" ") : unit; }
    vc_String& unit() { return m_unit; }
    const vc_String& unit() const { return m_unit; }
    // Keeps the ":"-separated list of values to step through and shows the
    // first; with two or more words the arrows walk the list.
    void setValueList(const vc_TokenString& values);
    const vc_TokenString& valueList() const { return m_valueList; }
    int listIndex() const { return m_listIndex; }
    // Called when a value has been confirmed (Enter, the arrows, and when
    // notifyOnFocusLoss is set, the edit field losing the focus).
    void setNotify(std::function<void()> notify, int notifyOnFocusLoss);
    void setEditFont(VFont* font);
    void setTextColour(int colourNumber);
    void setForeground(int colourNumber) { setTextColour(colourNumber); }
    // The background of the step line and of its edit field.
    void setBackground(VBrush* brush);
    void setHelpText(const vc_String& text);
    void setStatusText(const vc_String& text) { setHelpText(text); }

    // The system beep of a refused value; the program's start-up installs
    // the window system's beep, tests their own (none: silent).
    static void setBeep(std::function<void()> beep);

    // ===== values =====
    // Texts in the program's form ("." decimals); shown in the user's form.
    void setText(const vc_String& text);
    // The field's text in the program's form; 0 without an edit field (the
    // text is then untouched).
    int getText(vc_String& text) const;
    void setValueText(const vc_String& text) { setText(text); }
    vc_String valueText() const;
    // Both do nothing while a value list is set.
    void setValue(const zel_Float& value);
    void setInt(int value);
    zel_Float getValue() const;
    int getInt() const;
    void setMagnitude(const zel_Magnitude& value);
    zel_Magnitude getMagnitude() const;
    // The range check; 1 when accepted. 999999999 (no value) always is.
    int checkValue(double value);
    const vc_String& lastValidText() const { return m_lastValidText; }
    void stepUp();
    void stepDown();
    // The arrows' scroll notification: a lower position than the last is the
    // up arrow. The notification follows whatever the range check said.
    void arrowMoved(int position);
    // The whole text of the edit field chosen.
    void selectAll();
    // With a non-zero argument: the edit field's chosen text to the
    // clipboard, or the clipboard's text in place of the chosen text.
    void copy(int doIt);
    void paste(int doIt);

    // ===== state =====
    void enable();
    void disable();
    void setReadOnly(int readOnly);
    void setReadOnlyGrey(int readOnly);
    bool arrowsHidden() const;

    // ===== the kit's operations =====
    int keyPress(int key) override;
    int focusLost() override;
    int defaultAction();
    int paint() override;

protected:
    void created() override;
    // The field and the arrows follow the line's size.
    int layoutChildren(int width, int height, int flag) override;

private:
    void build();
    void layout();
    void applyReadOnly(int readOnly, int textColour);
    void applyEnabled(bool enabled);
    void stepBy(int direction);

    int m_notifyOnFocusLoss = 0;
    vc_String m_lastValidText;
    double m_maximum = 1e38;
    double m_minimum = -1e38;
    std::function<void()> m_notify;
    int m_listIndex = 0;
    vc_TokenString m_valueList{vc_String(), vc_String(L":")};
    int m_precision = 2;
    vc_String m_unit{L" "};
    double m_step = 0;
    int m_lastArrowPosition = 0;
    zel_EditLine* m_editField = nullptr;
    VScrollBar* m_arrows = nullptr;
    std::unique_ptr<VBrush> m_backgroundBrush;
    std::unique_ptr<VBrush> m_faceBrush;
    std::unique_ptr<VBrush> m_whiteBrush;
    std::unique_ptr<VFont> m_font;
    VView* m_topBand = nullptr;
    VView* m_bottomBand = nullptr;
};
