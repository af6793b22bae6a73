// owu_VSKRPDVA: what PDV-A answers. The result file's third counted line is
// the state ("ERFOLGREICH_GELESEN" or "ERFOLGREICH_IMPORTIERT" mean success),
// its fourth names the file list; the data files of the list become exchange
// sets whose records all carry PDVA_STATE. Beside them: the objects that came
// back with an error, the mark of sent objects and the wait for a rewritten
// file.
//
// The file list and the data files are named by the outside system: every
// name is taken inside the folder of the result file, never above it or
// through a link out of it.

#include "owu_VSKRPDVA.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "win_file.h"
#include "win_path.h"
#include "win_time.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace owu_VSKRPDVA_results_cpp {

const wchar_t kState[] = L"PDVA_STATE";
const wchar_t kUnitSuffix[] = L"_NAME_UNIT";
constexpr uint32_t kDefaultWaitMs = 1000;
constexpr uint32_t kCheckEveryMs = 1000;
constexpr uint32_t kSleepMs = 250;

std::wstring folderOf(const vc_String& path)
{
    const std::wstring text = path.wstr();
    const auto cut = text.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : text.substr(0, cut);
}

// The native path of a name the outside system gave, inside the folder;
// empty when it would lead out of it.
std::wstring insideFolder(const std::wstring& folder, const std::wstring& name)
{
    return win::ConfinePath(win::ToNativePath(folder), win::ToNativePath(folder + L"\\" + name));
}

bool endsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One data file read into a set; false when it cannot be read.
bool readDataFile(owu_VSKRPDVA& pdva, zel_PropertyObject* project, const std::wstring& path, ErpRecordList& set)
{
    vc_FileReader reader;
    if (path.empty() || !reader.open(vc_String(path)))
        return false;
    const std::vector<std::wstring> header = vc_split(reader.getLine().wstr(), L';');
    std::vector<vc_String> internal;
    std::vector<bool> readable;
    for (const std::wstring& name : header) {
        internal.push_back(endsWith(name, kUnitSuffix) ? vc_String(L"UNIT") : pdva.internalFieldName(vc_String(name)));
        readable.push_back(pdva.isReadField(vc_String(name)));
    }
    while (!reader.eof()) {
        const vc_String text = reader.getLine();
        // A blank line holds no object.
        if (vc_FileReader::isCommentLine(text) || vc_String(text).trim().isEmpty())
            continue;
        const std::vector<std::wstring> values = vc_split(text.wstr(), L';');
        auto* record = new ErpRecord();
        bool ownState = false;
        // A value without a column has no name to go under.
        const size_t columns = std::min(values.size(), header.size());
        for (size_t l = 0; l < columns; ++l) {
            ErpPair* pair = nullptr;
            if (readable[l] && ErpLineTable::conditionHolds(pdva.assignLine(vc_String(header[l])), project))
                pair = new ErpPair(ErpInterface::importValue(vc_String(values[l])), internal[l]);
            if (l + 1 < columns && internal[l + 1] == L"UNIT") {
                ++l;
                if (pair && readable[l])
                    pair->unit = vc_String(values[l]);
            }
            if (!pair)
                continue;
            if (pair->field == kState) {
                ownState = true;
                if (pair->value.isEmpty())
                    pair->value = pdva.resultState;
            }
            record->append(pair);
        }
        if (!ownState)
            record->append(new ErpPair(pdva.resultState, vc_String(kState)));
        set.append(record);
    }
    reader.close();
    return true;
}

// The leading digits of the text as a number; 0 without any.
uint32_t leadingNumber(const std::wstring& text)
{
    uint64_t number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        number = number * 10 + uint64_t(c - L'0');
        if (number > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return uint32_t(number);
}

bool lastWriteTime(const vc_String& pattern, int64_t& seconds)
{
    win::FileFind find;
    win::FindData entry;
    if (!find.First(pattern.wstr(), entry))
        return false;
    seconds = entry.lastWriteTime;
    return true;
}

}  // namespace owu_VSKRPDVA_results_cpp

void PdvaExchangeSets::destroy()
{
    for (uint32_t s = 0; s < count(); ++s) {
        ErpRecordList* set = at(s);
        for (uint32_t r = 0; set && r < set->count(); ++r)
            if (ErpRecord* record = set->at(r))
                record->clearAndDestroy();
        if (set)
            set->clearAndDestroy();
    }
    clearAndDestroy();
}

bool owu_VSKRPDVA::readPdvaResults(zel_PropertyObject* project, const vc_String& resultFile,
                                   vc_Collection<ErpRecordList>& sets)
{
    using namespace owu_VSKRPDVA_results_cpp;
    vc_FileReader reader;
    if (!reader.open(resultFile))
        return false;
    const std::wstring folder = folderOf(resultFile);
    std::wstring listName = filePrefix.wstr() + L"Dateilist.lst";
    std::vector<std::wstring> state;
    int counted = 0;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (vc_FileReader::isCommentLine(line))
            continue;
        ++counted;
        if (counted == 3)
            state = vc_split(line.wstr(), L';');
        else if (counted == 4)
            listName = line.wstr();
    }
    reader.close();

    const std::wstring word0 = state.empty() ? std::wstring() : state[0];
    const std::wstring word1 = state.size() > 1 ? state[1] : std::wstring();
    resultState = vc_String(word0);
    if (resultState.compare(vc_String(L"ERFOLGREICH_GELESEN"), 0) != 0 &&
        resultState.compare(vc_String(L"ERFOLGREICH_IMPORTIERT"), 0) != 0) {
        ErpWaitDisplay::message((word0 + L"\n" + word1).c_str());
        return false;
    }

    vc_FileReader list;
    const std::wstring listPath = insideFolder(folder, listName);
    if (listPath.empty() || !list.open(vc_String(listPath)))
        return false;
    std::vector<std::wstring> names;
    while (!list.eof()) {
        const vc_String line = list.getLine();
        // An empty line names no file.
        if (!vc_FileReader::isCommentLine(line) && !line.isEmpty())
            names.push_back(line.wstr());
    }
    list.close();

    for (const std::wstring& name : names) {
        auto* set = new ErpRecordList();
        if (!readDataFile(*this, project, insideFolder(folder, name), *set)) {
            delete set;
            ErpWaitDisplay::end(L"WAIT_ERROR");
            ErpWaitDisplay::message(L"INFO_ERROR_ON_FILEOPEN");
            continue;
        }
        sets.append(set);
    }
    return true;
}

void owu_VSKRPDVA::collectErrorObjects(ErpRecordList& set, vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_VSKRPDVA_results_cpp;
    for (uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        try {
            zel_OwnedProperty error(object, zel_UcString(L"SAP_ERRMSG"));
            if (!error) {
                objects.removeAt(i);
                continue;
            }
            const bool confirmed = vc_String(error->value().asWChar()) == L"L";
            error.reset();
            if (confirmed)
                objects.removeAt(i);
        } catch (...) {
            // The object cannot be read: it stays, and the user hears of it.
            ErpWaitDisplay::message(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
        }
    }

    ow_Database* database = getDatabaseMgr()->getDatabase();
    for (uint32_t b = 0; database && b < set.count(); ++b) {
        ErpRecord* record = set.at(b);
        try {
            const ErpPair* error = findPairByName(record, vc_String(L"PDVA_ERRMSG"));
            const ErpPair* loid = findPairByName(record, vc_String(L"P_loid"));
            if (!error || error->value.isEmpty() || !loid)
                continue;
            auto* object =
                dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid->value.asChar())));
            if (object)
                objects.appendIfAbsent(object);
        } catch (...) {
            // A block whose object cannot be had adds nothing.
        }
    }
}

void owu_VSKRPDVA::markSentObjects(vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        try {
            zel_OwnedProperty error(object, zel_UcString(L"PDVA_ERRMSG"));
            if (!error)
                continue;
            error->setValue(zel_UcString(L"Send to PDV-A"));
            object->setProperty(error.get(), true);
        } catch (...) {
            // An object that cannot be marked stays as it was.
        }
    }
}

bool owu_VSKRPDVA::waitForFileChange(const vc_String& path)
{
    using namespace owu_VSKRPDVA_results_cpp;
    uint32_t waitMs = leadingNumber(settings::PdvaWaitTime.text().wstr());
    if (waitMs == 0)
        waitMs = kDefaultWaitMs;
    int64_t remembered = 0;
    if (!lastWriteTime(path, remembered))
        return false;

    WaitHost* installed = setWaitHost(nullptr);
    setWaitHost(installed);
    WaitHost fallback;
    WaitHost& host = installed ? *installed : fallback;
    const uint32_t start = host.tickCount();
    uint32_t lastCheck = start;
    // Every sleep lets kSleepMs pass: the wait ends after this many of them
    // whatever the clock says.
    const uint64_t maxSleeps = uint64_t(waitMs) / kSleepMs + 2;
    for (uint64_t sleeps = 0; sleeps < maxSleeps; ++sleeps) {
        const uint32_t now = host.tickCount();
        if (win::TickDiff(start, now) >= waitMs)
            break;
        if (win::TickDiff(lastCheck, now) > kCheckEveryMs) {
            int64_t seconds = remembered;
            if (lastWriteTime(path, seconds) && seconds > remembered)
                return true;
            lastCheck = now;
        }
        host.sleep(kSleepMs);
    }
    return false;
}
