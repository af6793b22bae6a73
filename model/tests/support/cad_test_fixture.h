#pragma once
// The world of the CAD-side object tests: the session's real databases, a
// receiver that records the change notices as text lines, the simulated CAD
// host (not attached unless a test attaches it), and helpers that make
// CAD-side objects and drawings. Every test leaves no current drawing, check
// mode 0, no host and the entity-copy switch on.

#include "db_test_support.h"

#include "FakeCadHost.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cadtest {

// The notices of the object model as lines: "P_origin: old -> new",
// "link+ 8", "link- 8".
class NoticeLog : public zel_ChangeNotices {
public:
    void propertyChanged(zel_PropertyObject*, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t index) override
    {
        lines.push_back(std::string(name) + ": " + narrow(zel_UcString(oldValue ? oldValue : L"")) + " -> " +
                        narrow(zel_UcString(newValue ? newValue : L"")) + (index ? " @" + std::to_string(index) : ""));
    }
    void propertyChanged(zel_PropertyObject*, const char* name, const char* oldValue, const char* newValue,
                         int32_t index) override
    {
        lines.push_back(std::string(name) + ": " + (oldValue ? oldValue : "") + " -> " + (newValue ? newValue : "") +
                        (index ? " @" + std::to_string(index) : ""));
    }
    void linkAdded(zel_PropertyObject*, zel_PropertyObject*, int32_t kind) override
    {
        lines.push_back("link+ " + std::to_string(kind));
    }
    void linkRemoved(zel_PropertyObject*, zel_PropertyObject*, int32_t kind) override
    {
        lines.push_back("link- " + std::to_string(kind));
    }
    std::vector<std::string> lines;
};

inline NoticeLog*& currentLog()
{
    static NoticeLog* log = nullptr;
    return log;
}

inline zel_ChangeNotices* logProvider()
{
    return currentLog();
}

class CadObjectTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        currentLog() = &m_log;
        zel_ChangeNotices::setProvider(&logProvider);
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().kernelState().setCheckMode(0);
        ow_UtilityContext::instance().setCopyEntitiesWithObjects(1);
        zel_ChangeNotices::setProvider(nullptr);
        currentLog() = nullptr;
        SessionTest::TearDown();
    }

    // The notices since the last call.
    std::vector<std::string> notices()
    {
        std::vector<std::string> taken;
        taken.swap(m_log.lines);
        return taken;
    }

    template <class T = zel_XCadObject>
    static T* make()
    {
        return new (PClassObject<T>::Pointer()) T;
    }
    static zel_CadDrawing* drawing() { return make<zel_CadDrawing>(); }
    static zel_XCadObject* withHandles(const char* handles)
    {
        zel_XCadObject* object = make();
        object->getHandles().assign(handles);
        return object;
    }
    static std::string handlesOf(zel_XCadObject* object) { return object->getHandles().asChar(); }

    FakeCadHost host;
    NoticeLog m_log;
};

}  // namespace cadtest
