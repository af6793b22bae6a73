#pragma once
// The world of the cable-set and circuit link tests: the special links'
// world with link rules that let the electrical objects of these tests go
// under each other, the layer's table layouts with a script that answers the
// table dialog, and an error manager that records warnings and answers its
// questions from a script.

#include "info_test_support.h"
#include "special_link_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "giu_SpecialLink.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "win_file.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace electrictest {
namespace setlinks {

// Warnings and confirmations go here; each question takes the next scripted answer (yes when none is left).
class RecordingErrors : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { warnings.push_back(text ? text : L""); }
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    bool confirm(const zel_UcString& message, int32_t) override
    {
        questions.push_back(message.asWChar() ? message.asWChar() : L"");
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> shown;  // the boxes the user saw
    std::vector<std::wstring> questions;
    std::deque<bool> answers;
};

class SetLinksTest : public SpecialLinkTest {
protected:
    void SetUp() override
    {
        SpecialLinkTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ow_GlobalContext::instance().setErrorManager(&errors);
        for (const char* member : {"ZEL-ECAB", "ZEL-WIRE", "ZEL-MOTR", "ZEL-TERM", "ZEL-OUTL", "ZEL-PCIR", "ZEL-CSET",
                                   "ZEL-MEDI", "ZEL-PSPC", "VCS-EPNT", "ZEL-TROW"}) {
            // One owner in the plant structure, any number of sets and media.
            rule(std::string(kOwners).append(";").append(member).append(";1:n;STRUCTURE;").c_str());
            rule(std::string(kSets).append(";").append(member).append(";n:m;STRUCTURE;").c_str());
        }
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        layouts.reset();
        SpecialLinkTest::TearDown();
    }

    // The owners the link rules of these tests let the electrical objects go under.
    static constexpr const char* kOwners =
        "VCE-SGRP,VCE-ERTH,ZEL-TROW,ZEL-CABI,VCS-AKSF,ZEL-AREA,ZEL-MOTR,ZEL-PLNT,VCE-CSGP";
    static constexpr const char* kSets = "ZEL-CSET,ZEL-MEDI,ZEL-PSPC";

    // An object of the plant structure (signal groups, earths, cabinets,
    // areas): the link rules put objects under it over STRUCTURE links.
    zel_WorldObject* structure(const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = make(type, name);
        made->setKindCode(1);
        return made;
    }

    // Scripts the next table dialog: shown gets the names of its rows; the
    // row of the object named pick is taken with OK, none (null) cancels.
    void scriptSelection(const wchar_t* pick, std::wstring& shown)
    {
        core.script().then([this, pick, &shown] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            vc_Collection<zel_PropertyObject> rows;
            dialog->tableView()->shownObjects(rows);
            shown = namesOf(rows);
            for (std::uint32_t i = 0; pick && i < rows.count(); ++i)
                if (nameOf(rows.at(i)) == pick)
                    dialog->tableView()->setCurrentObject(rows.at(i));
            core.click(pick ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }

    // The connected partners of the object's point as "owner.point" texts, "-" when the point is missing.
    static std::wstring partnersOf(zel_WorldObject* object, const wchar_t* name)
    {
        zel_ConnectionPoint* at = object->findConnectionPoint(zel_String(vc_String(name).asChar()));
        if (!at)
            return L"-";
        vc_Collection<zel_ConnectionPoint> connected;
        at->getConnectedPoints(connected);
        std::wstring text;
        for (std::uint32_t i = 0; i < connected.count(); ++i) {
            if (!text.empty())
                text += L",";
            text += nameOf(connected.at(i)->getGraphicObject()) + L"." + connected.at(i)->name().asWChar();
        }
        return text;
    }
    // The object's direct sub objects over the kind, by name.
    static std::wstring subsOf(zel_PropertyObject* object, int kind = 8)
    {
        vc_Collection<zel_PropertyObject> subs;
        const zel_TypeNumberList none;
        object->collectSubObjects(subs, kind, none, none);
        return namesOf(subs);
    }
    // A table of a property of the objects: "name=value" joined with ",".
    static std::wstring tableOf(const vc_Collection<zel_PropertyObject>& objects, const char* property)
    {
        std::wstring text;
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            if (!text.empty())
                text += L",";
            text += nameOf(objects.at(i)) + L"=" + valueOf(objects.at(i), property);
        }
        return text;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    RecordingErrors errors;
    giu_SpecialLink links;
};

}  // namespace setlinks
}  // namespace electrictest
