#pragma once
// A document engine for tests: every call is written to a log, one line per
// call ("initPropertyTable(2)", "replaceTableText(3,0,$P_name$,PIPE-1)"),
// and then done by the real RTF engine, so that a test sees both the calls
// and the documents they made. Installed while the object lives.

#include "rtfDocumentEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rtftest {

class RecordingEngine : public rtfDocumentEngine {
public:
    // Installed while it lives; the engine installed before it comes back.
    RecordingEngine() : m_previous(&rtfInterface::rtfInter()) { rtfInterface::install(this); }
    ~RecordingEngine() override { rtfInterface::install(m_previous); }

    std::vector<std::wstring> log;

    // The log lines that begin with the text.
    std::vector<std::wstring> calls(const std::wstring& prefix) const
    {
        std::vector<std::wstring> found;
        for (const auto& line : log)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    int openRtfFile(const std::wstring& name, bool a, bool b) override
    {
        const int result = rtfDocumentEngine::openRtfFile(name, a, b);
        note(L"openRtfFile(" + name + L")=" + std::to_wstring(result));
        return result;
    }
    int createRtfFile(const std::wstring& name) override
    {
        note(L"createRtfFile(" + name + L")");
        return rtfDocumentEngine::createRtfFile(name);
    }
    int closeRtfFile(bool save) override
    {
        note(L"closeRtfFile(" + flag(save) + L")");
        return rtfDocumentEngine::closeRtfFile(save);
    }
    int closeRtfFile2(const std::wstring& name, bool save) override
    {
        note(L"closeRtfFile2(" + name + L"," + flag(save) + L")");
        return rtfDocumentEngine::closeRtfFile2(name, save);
    }
    int saveRtfFile() override
    {
        note(L"saveRtfFile()");
        return rtfDocumentEngine::saveRtfFile();
    }
    int saveAsRtfFile(const std::wstring& name) override
    {
        note(L"saveAsRtfFile(" + name + L")");
        return rtfDocumentEngine::saveAsRtfFile(name);
    }
    int exportAsPDF(const std::wstring& name) override
    {
        note(L"exportAsPDF(" + name + L")");
        return rtfDocumentEngine::exportAsPDF(name);
    }
    int appendContentFile(const std::wstring& name) override
    {
        note(L"appendContentFile(" + name + L")");
        return rtfDocumentEngine::appendContentFile(name);
    }
    int replaceWithContents(const std::wstring& marker, const std::wstring& name) override
    {
        const int result = rtfDocumentEngine::replaceWithContents(marker, name);
        note(L"replaceWithContents(" + marker + L"," + name + L")=" + std::to_wstring(result));
        return result;
    }
    int replace(const std::wstring& text, const std::wstring& by, bool all, bool pattern) override
    {
        note(L"replace(" + text + L"," + by + L"," + flag(all) + L"," + flag(pattern) + L")");
        return rtfDocumentEngine::replace(text, by, all, pattern);
    }
    int insertFile(int i, const std::wstring& marker, const std::wstring& file, std::uint64_t maxBytes,
                   std::wstring* why) override
    {
        const int result = rtfDocumentEngine::insertFile(i, marker, file, maxBytes, why);
        note(L"insertFile(" + std::to_wstring(i) + L"," + marker + L"," + file + L")=" + std::to_wstring(result));
        return result;
    }
    int switchToParent(const std::wstring& name) override
    {
        note(L"switchToParent(" + name + L")");
        return rtfDocumentEngine::switchToParent(name);
    }
    int initPropertyTable(int k) override
    {
        note(L"initPropertyTable(" + std::to_wstring(k) + L")");
        return rtfDocumentEngine::initPropertyTable(k);
    }
    int releasePropertyTable() override
    {
        note(L"releasePropertyTable()");
        return rtfDocumentEngine::releasePropertyTable();
    }
    int initDocContent(int k) override
    {
        note(L"initDocContent(" + std::to_wstring(k) + L")");
        return rtfDocumentEngine::initDocContent(k);
    }
    int replaceTableText(int n, int i, const std::wstring& marker, const std::wstring& text) override
    {
        note(L"replaceTableText(" + std::to_wstring(n) + L"," + std::to_wstring(i) + L"," + marker + L"," + text +
             L")");
        return rtfDocumentEngine::replaceTableText(n, i, marker, text);
    }
    int replaceLogo(const std::wstring& file) override
    {
        note(L"replaceLogo(" + file + L")");
        return rtfDocumentEngine::replaceLogo(file);
    }

private:
    static std::wstring flag(bool on) { return on ? L"true" : L"false"; }
    void note(const std::wstring& line) { log.push_back(line); }

    rtfInterface* m_previous;
};

}  // namespace rtftest
