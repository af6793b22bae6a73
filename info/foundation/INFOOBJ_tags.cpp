// The control tags: every child window's tag text names it and configures it.
#include "zel_InfoObject.h"

#include "giu_Environment.h"
#include "vc_TokenString.h"
#include "zel_EditLines.h"
#include "zel_LangInterface.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <cwctype>

namespace {

// The values of an item (its parts after the key) joined with ":".
vc_String joinedValues(const vc_TokenString& parts)
{
    vc_String joined;
    for (int i = 1; i < parts.wordNumber(); ++i) {
        if (i > 1)
            joined += L":";
        joined += parts.word(i);
    }
    return joined;
}

bool isHelv(const vc_String& face)
{
    vc_String upper = face;
    return upper.toUpper() == vc_String(L"HELV");
}

}  // namespace

void zel_InfoObject::bindTags()
{
    VWindow* dialog = m_loadedDialog != nullptr ? m_loadedDialog : this;
    const std::vector<VWindow*> children = dialog->childWindows();
    for (VWindow* window : children) {
        const vc_String tag(window->name());
        if (tag.isEmpty())
            continue;
        const vc_TokenString words(tag, L";");
        window->setName(words.word(0).wstr());

        if (auto* stepLine = kit_cast<zel_StepLine>(window)) {
            stepLine->setValueText(vc_String(window->text()));
            stepLine->raise();
        } else if (window->isKindOf(zel_SheetButton::classRecord()) || window->isKindOf(zel_SldView::classRecord())) {
            window->raise();
        } else if (window->isKindOf(VComboBox::classRecord())) {
            VFrame at = window->frame();
            at.height = 100;  // the drop-down's height
            window->move(at);
        }
        if (window->isKindOf(VControl::classRecord()))
            window->setFont(m_dialogFont.get());

        m_fontSet = false;
        for (int i = 0; i < words.wordNumber(); ++i)
            applyTag(window, words.word(i));
    }
    bindSheetButtons();
}

void zel_InfoObject::applyTag(VWindow* window, const vc_String& item)
{
    if (window == nullptr)
        return;
    const vc_TokenString parts(item, L":");
    const int n = parts.wordNumber();
    const vc_String key = parts.word(0);
    const vc_String value = n > 1 ? parts.word(1) : vc_String();

    // G<number>: the window's sheets; the number is its leading digits.
    if (key.length() > 1 && key.charAt(0) == L'G') {
        int number = 0;
        for (int i = 1; i < key.length() && std::iswdigit(static_cast<wint_t>(key.charAt(i))) && number < 1000; ++i)
            number = number * 10 + (key.charAt(i) - L'0');
        if (number > 0) {
            if (number == 99)
                addToAllSheets(window);
            else
                addToSheet(window, number - 1);
            return;
        }
    }
    if (key == vc_String(L"tab") && n >= 2) {
        enterTabOrder(window, value.asInt());
        return;
    }

    if (window->isKindOf(VControl::classRecord())) {
        auto* stepLine = kit_cast<zel_StepLine>(window);
        if ((key == vc_String(L"font") || key == vc_String(L"fontbold")) && n == 3 && !m_fontSet) {
            const bool bold = key == vc_String(L"fontbold");
            vc_String face = value;
            if (isHelv(face))
                face = bold ? giu_uiBoldFont() : giu_uiFont();
            auto font = std::make_unique<VFont>(face.wstr(), parts.word(2).asInt(), bold);
            window->setFont(font.get());
            m_ownedObjects.push_back(std::move(font));
            m_fontSet = true;
        } else if (key == vc_String(L"property") && n == 2) {
            if (auto* editLine = kit_cast<zel_PropertyEditLine>(window))
                editLine->setPropertyName(value);
        } else if (key == vc_String(L"help") && n == 2) {
            const vc_String text = zel_LangInterface::langStr(value);
            if (stepLine != nullptr)
                stepLine->setStatusText(text);
            else
                window->setStatusText(text.wstr());
        } else if (key == vc_String(L"text") && n == 2) {
            if (!m_fontSet) {
                auto font = std::make_unique<VFont>(giu_uiFont().wstr(), 8);
                window->setFont(font.get());
                m_ownedObjects.push_back(std::move(font));
            }
            window->setText(zel_LangInterface::langStr(value).wstr());
        } else if (key == vc_String(L"tooltip") && n == 2) {
            window->setTipText(zel_LangInterface::langStr(value).wstr());
        } else if (key == vc_String(L"foreground") && n == 2) {
            window->setTextColour(colourOf(value));
            if (stepLine != nullptr)
                stepLine->setForeground(colourOf(value));
        } else if (key == vc_String(L"background") && n == 4) {
            auto brush = std::make_unique<VBrush>(patternOf(value), colourOf(parts.word(2)), colourOf(parts.word(3)));
            if (stepLine != nullptr)
                stepLine->setBackground(brush.get());
            else
                window->setBackground(brush.get());
            m_ownedObjects.push_back(std::move(brush));
        } else if (key == vc_String(L"step") && stepLine != nullptr) {
            if (n == 2)
                stepLine->setStep(value.asDouble());
            else if (n > 2)
                stepLine->setValueList(vc_TokenString(joinedValues(parts), L":"));
        } else if (key == vc_String(L"unit") && n == 2 && stepLine != nullptr) {
            stepLine->setUnit(value);
        } else if (key == vc_String(L"comma") && n == 2 && stepLine != nullptr) {
            stepLine->setDecimals(value.asInt());
        } else if (key == vc_String(L"min") && n == 2 && stepLine != nullptr) {
            stepLine->setMinimum(value.asDouble());
        } else if (key == vc_String(L"max") && n == 2 && stepLine != nullptr) {
            stepLine->setMaximum(value.asDouble());
        } else if (key == vc_String(L"rtffile") && n == 2) {
            m_rtfFile = value;
        } else if (key == vc_String(L"helpfile") && n == 2) {
            setHelpFile(value);
        }
    }

    if (key == vc_String(L"tableproperty")) {
        auto* table = kit_cast<zel_TableView>(window);
        if (table != nullptr && table->userLabelName() == vc_String(L"zel_TableView_userlabel")) {
            auto properties = std::make_unique<zel_TokenString>("", ":");
            auto titles = std::make_unique<zel_UcTokenString>(L"", L":");
            for (int i = 1; i < n; ++i) {
                properties->addWord(zel_String(parts.word(i).asWChar()));
                titles->addWord(zel_UcString(zel_LangInterface::langStr(parts.word(i)).asWChar()));
            }
            table->setColumnProperties(*properties);
            table->setColumnTitles(*titles);
        }
        return;
    }
    if (key == vc_String(L"slide")) {
        if (auto* slides = kit_cast<zel_SldView>(window))
            slides->setSlides(vc_TokenString(joinedValues(parts), L":"));
    }
}

int zel_InfoObject::colourOf(const vc_String& name)
{
    static const std::pair<const wchar_t*, int> colours[] = {
        {L"red", VColor::Red},   {L"white", VColor::White},   {L"blue", VColor::Blue},       {L"green", VColor::Green},
        {L"cyan", VColor::Cyan}, {L"yellow", VColor::Yellow}, {L"magenta", VColor::Magenta},
    };
    for (const auto& [colourName, number] : colours)
        if (name == vc_String(colourName))
            return number;
    return VColor::Black;
}

int zel_InfoObject::patternOf(const vc_String& name)
{
    static const std::pair<const wchar_t*, int> patterns[] = {
        {L"BackgroundPat", VPattern::Background}, {L"DarkGreyPat", VPattern::DarkGrey},
        {L"LightGreyPat", VPattern::LightGrey},   {L"GreyPat", VPattern::Grey},
        {L"HorizontalPat", VPattern::Horizontal}, {L"VerticalPat", VPattern::Vertical},
        {L"ForeDiagPat", VPattern::ForeDiagonal}, {L"BackDiagPat", VPattern::BackDiagonal},
        {L"CrossHatchPat", VPattern::CrossHatch}, {L"DiagHatchPat", VPattern::DiagonalHatch},
    };
    for (const auto& [patternName, number] : patterns)
        if (name == vc_String(patternName))
            return number;
    return VPattern::Solid;
}
