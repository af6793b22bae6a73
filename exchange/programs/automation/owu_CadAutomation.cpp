#include "owu_CadAutomation.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace owu_CadAutomation_cpp {
// (named: the unity build joins this file with others)

// Text results are received in buffers of this size, zeroed before the call.
constexpr int kTextSize = 200;
// Full names of open documents.
constexpr int kFullNameSize = 256;

// The one argument string of a member that takes one text, one variant.
const char kTextArgument[] = {owu_Variant::Text, 0};
const char kVariantArgument[] = {owu_Variant::Variant, 0};
const char kBoolArgument[] = {owu_Variant::Bool, 0};
const char kNoArguments[] = {0};

// Releases the reference when the scope ends.
class Held {
public:
    Held() = default;
    explicit Held(owu_Dispatch* object) : m_object(object) {}
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    owu_Dispatch*& out()
    {
        reset();
        return m_object;
    }
    owu_Dispatch* get() const { return m_object; }
    // The reference, handed over to the caller.
    owu_Dispatch* take()
    {
        owu_Dispatch* object = m_object;
        m_object = nullptr;
        return object;
    }
    void reset()
    {
        if (m_object)
            m_object->release();
        m_object = nullptr;
    }

private:
    owu_Dispatch* m_object = nullptr;
};

std::wstring nameOf(zel_PropertyObject* object)
{
    const zel_UcString& name = object->name();
    return name.asWChar() ? name.asWChar() : L"";
}

bool sameFileName(const std::wstring& a, const std::wstring& b)
{
    return win::UpperCase(a) == win::UpperCase(b);
}

// One argument value of the variable list, by its code.
owu_Variant nextArgument(int code, va_list& args)
{
    switch (code) {
    case owu_Variant::I2:
    case owu_Variant::I4:
    case owu_Variant::Error:
    case owu_Variant::I1:
    case owu_Variant::UI1:
    case owu_Variant::UI2:
        return owu_Variant::integer(code, va_arg(args, int));
    case owu_Variant::UI4:
        return owu_Variant::integer(code, va_arg(args, unsigned));
    case owu_Variant::Currency:
    case owu_Variant::I8:
        return owu_Variant::integer(code, va_arg(args, long long));
    case owu_Variant::UI8:
        return owu_Variant::integer(code, static_cast<std::int64_t>(va_arg(args, unsigned long long)));
    case owu_Variant::R4:
    case owu_Variant::R8:
    case owu_Variant::Date:
        return owu_Variant::real(code, va_arg(args, double));
    case owu_Variant::Bool:
        return owu_Variant::boolean(va_arg(args, int) != 0);
    case owu_Variant::Text: {
        const wchar_t* text = va_arg(args, const wchar_t*);
        return owu_Variant::text(text ? text : L"");
    }
    case owu_Variant::Dispatch:
    case owu_Variant::Unknown: {
        owu_Variant value = owu_Variant::object(va_arg(args, owu_Dispatch*));
        value.type = code;
        return value;
    }
    case owu_Variant::Variant: {
        const owu_Variant* value = va_arg(args, const owu_Variant*);
        return value ? *value : owu_Variant();
    }
    default:
        return owu_Variant();
    }
}

template <class T>
void storeAs(void* result, T value)
{
    std::memcpy(result, &value, sizeof(T));
}

// Stores the converted value into the caller's result by its type.
void store(owu_Variant& value, int type, void* result)
{
    switch (type) {
    case owu_Variant::I2:
        storeAs(result, static_cast<std::int16_t>(value.integerValue));
        break;
    case owu_Variant::I4:
    case owu_Variant::Error:
        storeAs(result, static_cast<std::int32_t>(value.integerValue));
        break;
    case owu_Variant::I1:
        storeAs(result, static_cast<std::int8_t>(value.integerValue));
        break;
    case owu_Variant::UI1:
        storeAs(result, static_cast<std::uint8_t>(value.integerValue));
        break;
    case owu_Variant::UI2:
        storeAs(result, static_cast<std::uint16_t>(value.integerValue));
        break;
    case owu_Variant::UI4:
        storeAs(result, static_cast<std::uint32_t>(value.integerValue));
        break;
    case owu_Variant::Currency:
    case owu_Variant::I8:
        storeAs(result, value.integerValue);
        break;
    case owu_Variant::UI8:
        storeAs(result, static_cast<std::uint64_t>(value.integerValue));
        break;
    case owu_Variant::R4:
        storeAs(result, static_cast<float>(value.realValue));
        break;
    case owu_Variant::R8:
    case owu_Variant::Date:
        storeAs(result, value.realValue);
        break;
    case owu_Variant::Bool:
        storeAs(result, value.integerValue != 0 ? 1 : 0);
        break;
    case owu_Variant::Text: {
        // At most size - 1 characters: the text stays ended in the buffer,
        // however long the answer.
        auto* text = static_cast<owu_TextResult*>(result);
        if (!text->buffer || text->size <= 0)
            break;
        const std::size_t count = std::min<std::size_t>(value.textValue.size(), std::size_t(text->size - 1));
        for (std::size_t i = 0; i < count; ++i)
            text->buffer[i] = value.textValue[i];
        text->buffer[count] = 0;
        break;
    }
    case owu_Variant::Dispatch:
    case owu_Variant::Unknown: {
        // The caller's reference: taken over from the variant.
        storeAs(result, value.dispatch);
        value.dispatch = nullptr;
        value.clear();
        break;
    }
    default:
        break;
    }
}

}  // namespace owu_CadAutomation_cpp

bool owu_CadAutomation::getDispatchId(owu_Dispatch* dispatch, const wchar_t* name, int& dispid)
{
    return dispatch && name && dispatch->getIdOfName(name, dispid);
}

bool owu_CadAutomation::invokeHelper(owu_Dispatch* dispatch, int dispid, int flags, int returnType, void* result,
                                     const char* paramTypes, ...)
{
    if (!dispatch)
        return false;
    std::vector<owu_Variant> arguments;
    va_list args;
    va_start(args, paramTypes);
    for (const char* code = paramTypes; code && *code; ++code)
        arguments.push_back(owu_CadAutomation_cpp::nextArgument(static_cast<unsigned char>(*code), args));
    va_end(args);

    owu_Variant answer;
    if (!dispatch->invoke(dispid, flags, arguments, answer))
        return false;
    if (returnType == owu_Variant::Empty || returnType == owu_Variant::Void || !result)
        return true;
    if (returnType == owu_Variant::Variant) {
        *static_cast<owu_Variant*>(result) = answer;
        return true;
    }
    if (!answer.changeType(returnType))
        return false;
    owu_CadAutomation_cpp::store(answer, returnType, result);
    return true;
}

vc_String owu_CadAutomation::cadProgId()
{
    return settings::CadOleName.read();
}

vc_String owu_CadAutomation::visioProgId()
{
    return settings::VisioOleName.read();
}

vc_String owu_CadAutomation::sarvikProgId()
{
    return settings::SarvikOleName.read();
}

vc_String owu_CadAutomation::visioAddInProgId()
{
    return settings::VisioAddinOleName.read();
}

bool owu_CadAutomation::getApplication(const vc_String& progId, owu_Dispatch*& application)
{
    application = owu_AutomationHost::instance().activeObject(progId);
    return application != nullptr;
}

bool owu_CadAutomation::getCadApplication(owu_Dispatch*& application)
{
    return getApplication(cadProgId(), application);
}

bool owu_CadAutomation::getVisioApplication(owu_Dispatch*& application)
{
    return getApplication(visioProgId(), application);
}

bool owu_CadAutomation::getObject(owu_Dispatch* dispatch, const wchar_t* member, int kind, owu_Dispatch*& object,
                                  const wchar_t* textArgument)
{
    using namespace owu_CadAutomation_cpp;
    object = nullptr;
    int id = 0;
    if (!getDispatchId(dispatch, member, id))
        return false;
    if (textArgument)
        invokeHelper(dispatch, id, kind, owu_Variant::Dispatch, &object, kTextArgument, textArgument);
    else
        invokeHelper(dispatch, id, kind, owu_Variant::Dispatch, &object, kNoArguments);
    return object != nullptr;
}

bool owu_CadAutomation::getText(owu_Dispatch* object, const wchar_t* member, int kind, wchar_t* buffer, int size)
{
    int id = 0;
    if (!getDispatchId(object, member, id))
        return false;
    owu_TextResult text{buffer, size};
    invokeHelper(object, id, kind, owu_Variant::Text, &text, owu_CadAutomation_cpp::kNoArguments);
    return true;
}

bool owu_CadAutomation::getSarvikObject(owu_Dispatch* cadApplication, owu_Dispatch*& object)
{
    return getObject(cadApplication, L"GetInterfaceObject", kMethod, object, sarvikProgId().asWChar());
}

bool owu_CadAutomation::getVisioAddInObject(owu_Dispatch* visioApplication, owu_Dispatch*& object)
{
    using owu_CadAutomation_cpp::Held;
    object = nullptr;
    Held addIns;
    if (!getObject(visioApplication, L"COMAddIns", kMethod, addIns.out()))
        return false;
    Held addIn;
    if (!getObject(addIns.get(), L"Item", kMethod, addIn.out(), visioAddInProgId().asWChar()))
        return false;
    return getObject(addIn.get(), L"Object", kPropertyGet, object);
}

bool owu_CadAutomation::showWindow(owu_Dispatch* application, const wchar_t* member, bool bringToTop)
{
    int id = 0;
    if (!getDispatchId(application, member, id))
        return false;
    std::int32_t window = 0;
    if (!invokeHelper(application, id, kPropertyGet, owu_Variant::I4, &window, owu_CadAutomation_cpp::kNoArguments))
        return false;
    owu_AutomationHost::instance().showWindow(window, bringToTop);
    return true;
}

bool owu_CadAutomation::showCadWindow(owu_Dispatch* application)
{
    return showWindow(application, L"HWND", false);
}

bool owu_CadAutomation::showVisioWindow(owu_Dispatch* application)
{
    return showWindow(application, L"WindowHandle32", true);
}

bool owu_CadAutomation::getCount(owu_Dispatch* collection, int& count)
{
    int id = 0;
    if (!getDispatchId(collection, L"Count", id))
        return false;
    std::int32_t found = 0;
    invokeHelper(collection, id, kPropertyGet, owu_Variant::I4, &found, owu_CadAutomation_cpp::kNoArguments);
    if (found == 0)
        return false;
    count = found;
    return true;
}

bool owu_CadAutomation::getItem(owu_Dispatch* collection, const owu_Variant& index, owu_Dispatch*& item)
{
    item = nullptr;
    int id = 0;
    if (!getDispatchId(collection, L"Item", id))
        return false;
    invokeHelper(collection, id, kMethod, owu_Variant::Dispatch, &item, owu_CadAutomation_cpp::kVariantArgument,
                 &index);
    return item != nullptr;
}

bool owu_CadAutomation::getFirstItem(owu_Dispatch* collection, owu_Dispatch*& item)
{
    return getItem(collection, owu_Variant::integer(owu_Variant::I4, 0), item);
}

bool owu_CadAutomation::getName(owu_Dispatch* object, wchar_t* buffer, int size)
{
    return getText(object, L"Name", kPropertyGet, buffer, size);
}

bool owu_CadAutomation::getFullName(owu_Dispatch* object, wchar_t* buffer, int size)
{
    return getText(object, L"FullName", kPropertyGet, buffer, size);
}

bool owu_CadAutomation::activate(owu_Dispatch* document)
{
    int id = 0;
    if (!getDispatchId(document, L"Activate", id))
        return false;
    invokeHelper(document, id, kMethod, owu_Variant::Empty, nullptr, owu_CadAutomation_cpp::kNoArguments);
    return true;
}

bool owu_CadAutomation::getDocuments(owu_Dispatch* application, owu_Dispatch*& documents)
{
    return getObject(application, L"Documents", kPropertyGet, documents);
}

bool owu_CadAutomation::sendCommand(owu_Dispatch* document, const wchar_t* command)
{
    int id = 0;
    if (!getDispatchId(document, L"SendCommand", id))
        return false;
    invokeHelper(document, id, kMethod, owu_Variant::Empty, nullptr, owu_CadAutomation_cpp::kTextArgument, command);
    return true;
}

owu_Variant owu_CadAutomation::getVariable(owu_Dispatch* application, const wchar_t* name)
{
    owu_Variant value;
    int id = 0;
    if (getDispatchId(application, L"GetVariable", id))
        invokeHelper(application, id, kMethod, owu_Variant::Variant, &value, owu_CadAutomation_cpp::kTextArgument,
                     name);
    return value;
}

bool owu_CadAutomation::setVisible(owu_Dispatch* application, bool visible)
{
    int id = 0;
    if (!getDispatchId(application, L"Visible", id))
        return false;
    invokeHelper(application, id, kPropertyPut, owu_Variant::Empty, nullptr, owu_CadAutomation_cpp::kBoolArgument,
                 visible ? 1 : 0);
    return true;
}

int owu_CadAutomation::openDrawing(owu_Dispatch* application, zel_PropertyObject* drawing, const wchar_t* command)
{
    using namespace owu_CadAutomation_cpp;
    if (!drawing)
        return 0;
    const std::wstring name = nameOf(drawing);
    const bool diagram = ow_FileUtil().isVisioFile(name.c_str());

    // A diagram that is a CAD drawing is not the drawing program's: open
    // already means shown.
    if (diagram) {
        if (auto* cadDrawing = dynamic_cast<zel_CadDrawing*>(drawing)) {
            if (!cadDrawing->isFileInUse())
                return 0;
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_DOCUMENTOPENED")).asWChar());
            return 1;
        }
    }

    // The suite's module in the program must work on the current project.
    Held module;
    if (!(diagram ? getVisioAddInObject(application, module.out()) : getSarvikObject(application, module.out())))
        return 0;
    wchar_t projectLoid[kTextSize] = {};
    if (!getText(module.get(), diagram ? L"VGetCurrentProjectObject" : L"GetCurrentProjectObject", kMethod, projectLoid,
                 kTextSize) ||
        projectLoid[0] == 0)
        return 0;
    ow_Database* database = getDatabaseMgr()->getDatabase();
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project || !database)
        return 0;
    const zel_String currentLoid = database->loidText(project);
    if (vc_String(currentLoid.asChar()).wstr() != projectLoid)
        return 0;

    Held documents;
    if (!getDocuments(application, documents.out()))
        return 0;
    int count = 0;
    Held match;
    if (getCount(documents.get(), count)) {
        const int first = diagram ? 1 : 0;
        for (int index = first; index < first + count && !match.get(); ++index) {
            Held document;
            if (!getItem(documents.get(), owu_Variant::integer(owu_Variant::I4, index), document.out()))
                continue;
            wchar_t fullName[kFullNameSize] = {};
            getFullName(document.get(), fullName, kFullNameSize);
            if (sameFileName(fullName, name)) {
                match.out() = document.take();
            }
        }
    }

    if (diagram)
        showVisioWindow(application);
    else
        showCadWindow(application);

    if (match.get()) {
        if (diagram) {
            Held started;
            int id = 0;
            if (!getDispatchId(module.get(), L"VRunStartupCommand", id))
                return 0;
            invokeHelper(module.get(), id, kMethod, owu_Variant::Dispatch, &started.out(), kTextArgument, name.c_str());
            return 1;
        }
        activate(match.get());
        if (command)
            sendCommand(match.get(), command);
        return 1;
    }

    int open = 0;
    if (!getDispatchId(documents.get(), L"Open", open))
        return 0;
    Held opened;
    if (diagram) {
        invokeHelper(documents.get(), open, kMethod, owu_Variant::Dispatch, &opened.out(), kTextArgument, name.c_str());
    } else {
        const owu_Variant readOnly = owu_Variant::boolean(false);
        const owu_Variant nothing;
        const char types[] = {owu_Variant::Text, owu_Variant::Variant, owu_Variant::Variant, 0};
        invokeHelper(documents.get(), open, kMethod, owu_Variant::Dispatch, &opened.out(), types, name.c_str(),
                     &readOnly, &nothing);
    }
    const zel_String drawingLoid = database->loidText(drawing);
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD"), vc_String(drawingLoid.asChar()));
    return 1;
}

bool owu_RunningDrawingPrograms::takeDrawing(zel_PropertyObject* drawing, bool diagram)
{
    owu_CadAutomation automation;
    owu_Dispatch* running = nullptr;
    if (!(diagram ? automation.getVisioApplication(running) : automation.getCadApplication(running)) || !running)
        return false;
    const bool shown = automation.openDrawing(running, drawing) == 1;
    running->release();
    return shown;
}

owu_RunningDrawingPrograms& owu_RunningDrawingPrograms::instance()
{
    static owu_RunningDrawingPrograms programs;
    return programs;
}
