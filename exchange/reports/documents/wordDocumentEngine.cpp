// The Word document engine: DOCX and DOCM packages, their main part edited
// as XML. Here the documents' life (open, create, write, close) and the
// engine's operations; the package's parts are read and written in
// wordDocumentEngine_package.cpp, the main part's paragraphs walked and
// edited in wordDocumentEngine_paragraphs.cpp.

#include "wordDocumentEngine_detail.h"

#include "ProcessRunner.h"
#include "documentMarkers.h"
#include "owu_Pdf.h"
#include "owu_PdfWorkFolder.h"
#include "vc_Settings.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"

#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace wordDocumentEngine_cpp {

// A document's main part, opened as the engine opens one: false with the
// reason.
bool load(const std::wstring& name, Document& document, std::wstring& error)
{
    const std::wstring ext = win::LowerExtension(name);
    // A binary DOC is edited as the DOCX the office program makes of it, in
    // a private folder; the DOC itself is only read.
    owu_PdfWorkFolder work;
    std::wstring readFrom = win::PathOnDiskNoCase(win::ToNativePath(name));
    if (ext == L".doc") {
        std::wstring office;
        if (ProcessRunner::findOfficeProgram(office) != ProcessRunner::Lookup::Found) {
            error = L"The binary Word document " + name +
                    L" cannot be edited: no office program (OFFICE_PROGRAM of section QBR_PDF) is there to "
                    L"turn it into DOCX; save it as .docx.";
            return false;
        }
        const std::wstring stem = win::SplitPath(name).name;
        const std::wstring converted =
            work.ok() ? work.file((stem.empty() ? std::wstring(L"document") : stem) + L".docx").wstr() : std::wstring();
        if (converted.empty() || !OfficeConverter::libreOffice().convertTo(readFrom, L"docx", converted)) {
            error = L"The binary Word document " + name + L" could not be turned into DOCX: " +
                    OfficeConverter::lastFailure();
            return false;
        }
        readFrom = converted;
    }
    std::string bytes;
    std::wstring why;
    if (!win::ReadFileBytes(readFrom, bytes, win::kReadFileLimit, &why)) {
        error = L"The Word document cannot be read: " + name + L": " + why;
        return false;
    }
    std::string main;
    std::wstring reason;
    if (!readPart(bytes, kMainPart, main, reason)) {
        error = L"The file is no Word document: " + name + L": " +
                (reason.empty() ? std::wstring(L"it has no word/document.xml") : reason) + L".";
        return false;
    }
    std::wstring parseError;
    vc_XmlDocument xml = vc_XmlParser::parse(main, name + L": word/document.xml", parseError, false);
    if (!xml || !bodyOf(xml.get())) {
        error = L"The file is no Word document: " + (xml ? name + L": word/document.xml has no body." : parseError);
        return false;
    }
    std::vector<std::pair<std::string, vc_XmlDocument>> margins;
    for (const std::string& part : partNames(bytes)) {
        if (!isMarginPart(part))
            continue;
        std::string text;
        if (!readPart(bytes, part, text, reason)) {
            error = L"The file is no Word document: " + name + L": " + reason + L".";
            return false;
        }
        vc_XmlDocument margin = vc_XmlParser::parse(text, name + L": " + win::utf8ToWide(part), parseError, false);
        if (!margin) {
            error = L"The file is no Word document: " + parseError;
            return false;
        }
        margins.emplace_back(part, std::move(margin));
    }
    document.package = std::move(bytes);
    document.xml = std::move(xml);
    document.margins = std::move(margins);
    document.parts.clear();
    document.rows.clear();
    document.updateFields = false;
    return true;
}

// The content of a Word document, open or on file: its body's nodes, held
// by the document that is returned (null when it cannot be read).
const Document* contentSource(const Document* open, const std::wstring& name, std::unique_ptr<Document>& held,
                              std::wstring& error)
{
    if (open)
        return open;
    held = std::make_unique<Document>();
    held->name = name;
    if (!load(name, *held, error))
        return nullptr;
    return held.get();
}

const char* const kSkeletonTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const char* const kSkeletonRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

}  // namespace wordDocumentEngine_cpp

wordDocumentEngine::wordDocumentEngine() = default;
wordDocumentEngine::~wordDocumentEngine() = default;

bool wordDocumentEngine::isWordName(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    const std::wstring ext = win::LowerExtension(name);
    return ext == L".doc" || ext == L".docx" || ext == L".docm";
}

wordDocumentEngine::Document* wordDocumentEngine::find(const std::wstring& name) const
{
    using namespace wordDocumentEngine_cpp;
    for (const auto& document : documents)
        if (win::EqualsNoCase(document->name, name))
            return document.get();
    return nullptr;
}

bool wordDocumentEngine::holds(const std::wstring& name) const
{
    return find(name) != nullptr;
}

int wordDocumentEngine::openRtfFile(const std::wstring& name, bool, bool)
{
    using namespace wordDocumentEngine_cpp;
    if (name.empty())
        return -1;
    auto loaded = std::make_unique<Document>();
    loaded->name = name;
    if (!load(name, *loaded, error)) {
        // The caller knows only that the document did not open; the console
        // says why (a binary DOC, a damaged package).
        zel_ReportScope report(false);
        if (report)
            report->showText(error.c_str());
        return -1;
    }
    error.clear();
    Document* document = find(name);
    if (!document) {
        documents.push_back(std::move(loaded));
        document = documents.back().get();
    } else {
        *document = std::move(*loaded);
        document->name = name;
    }
    current = document;
    return 0;
}

int wordDocumentEngine::createRtfFile(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (name.empty() || !isPackageName(name)) {
        error = L"A new Word document must be named .docx or .docm: " + name;
        return -1;
    }
    // A new document takes the package of the Word document in use (its
    // styles, numbering and page set-up), with an empty body.
    const Document* base = current ? current : (documents.empty() ? nullptr : documents.back().get());
    auto made = std::make_unique<Document>();
    made->name = name;
    if (base) {
        made->package = base->package;
        made->parts = base->parts;
        made->xml.reset(xmlCopyDoc(base->xml.get(), 1));
        xmlNodePtr body = bodyOf(made->xml.get());
        for (xmlNodePtr node : contentOf(body)) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        // An empty body still has one paragraph.
        xmlNodePtr section = body->children;
        while (section && !isW(section, "sectPr"))
            section = section->next;
        xmlNodePtr paragraph = xmlNewDocNode(made->xml.get(), xmlSearchNsByHref(made->xml.get(), body, BAD_CAST kW),
                                             BAD_CAST "p", nullptr);
        if (section)
            xmlAddPrevSibling(section, paragraph);
        else
            xmlAddChild(body, paragraph);
    } else {
        made->parts["[Content_Types].xml"] = kSkeletonTypes;
        made->parts["_rels/.rels"] = kSkeletonRels;
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                            "<w:document xmlns:w=\"") +
                                kW + "\"><w:body><w:p/></w:body></w:document>";
        std::wstring why;
        made->xml = vc_XmlParser::parse(xml, L"new document", why, false);
    }
    error.clear();
    Document* document = find(name);
    if (document) {
        *document = std::move(*made);
        document->name = name;
    } else {
        documents.push_back(std::move(made));
        document = documents.back().get();
    }
    current = document;
    return 0;
}

bool wordDocumentEngine::write(Document& document, const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (win::LowerExtension(name) == L".doc") {
        // A binary DOC is written by the office program from the DOCX, made
        // in a private folder; the target is replaced only by a whole file.
        owu_PdfWorkFolder work;
        if (!work.ok()) {
            error = L"No private temporary folder can be made to save " + name;
            return false;
        }
        const std::wstring stem = win::SplitPath(name).name;
        const std::wstring source = work.file((stem.empty() ? std::wstring(L"document") : stem) + L".docx").wstr();
        if (!write(document, source))
            return false;
        if (!OfficeConverter::libreOffice().convertTo(source, L"doc", win::ToNativePath(name))) {
            error = L"The Word document could not be saved as DOC: " + name + L": " + OfficeConverter::lastFailure();
            return false;
        }
        return true;
    }
    if (!isPackageName(name)) {
        error = L"A Word document is saved only as .doc, .docx or .docm: " + name;
        return false;
    }
    std::map<std::string, std::string> parts = document.parts;
    parts[kMainPart] = serialized(document.xml.get());
    for (const auto& margin : document.margins)
        parts[margin.first] = serialized(margin.second.get());
    if (document.updateFields) {
        // Word brings fields (the tables of contents) up to date when it opens the document.
        std::string settings;
        std::wstring why;
        if (currentPart(document, "word/settings.xml", settings, why)) {
            vc_XmlDocument doc = vc_XmlParser::parse(settings, name + L": word/settings.xml", why, false);
            xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
            if (root && !firstNamed(root, "updateFields")) {
                xmlNsPtr ns = xmlSearchNsByHref(doc.get(), root, BAD_CAST kW);
                xmlNodePtr update = xmlNewChild(root, ns, BAD_CAST "updateFields", nullptr);
                xmlNewNsProp(update, ns, BAD_CAST "val", BAD_CAST "true");
                parts["word/settings.xml"] = serialized(doc.get());
            }
        }
    }
    // The main part's type follows the name: a DOCM's macros do not go into
    // a DOCX (Word would not open it), a DOCX saved as DOCM is one.
    const bool macros = win::LowerExtension(name) == L".docm";
    std::string types;
    std::wstring why;
    if (currentPart(document, "[Content_Types].xml", types, why)) {
        vc_XmlDocument doc = vc_XmlParser::parse(types, name + L": [Content_Types].xml", why, false);
        xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        for (xmlNodePtr o = root ? root->children : nullptr; o; o = o->next) {
            if (!named(o, "Override") || vc_XmlParser::attribute(o, "PartName") != "/word/document.xml")
                continue;
            const char* wanted = macros ? kMacroMainType : kMainType;
            if (vc_XmlParser::attribute(o, "ContentType") != wanted) {
                xmlSetProp(o, BAD_CAST "ContentType", BAD_CAST wanted);
                parts["[Content_Types].xml"] = serialized(doc.get());
                std::string rels;
                if (!macros && currentPart(document, "word/_rels/document.xml.rels", rels, why)) {
                    vc_XmlDocument relDoc = vc_XmlParser::parse(rels, L"relationships", why, false);
                    xmlNodePtr relRoot = relDoc ? xmlDocGetRootElement(relDoc.get()) : nullptr;
                    for (xmlNodePtr r = relRoot ? relRoot->children : nullptr; r;) {
                        xmlNodePtr next = r->next;
                        if (named(r, "Relationship") && vc_XmlParser::attribute(r, "Type") == kVbaType) {
                            xmlUnlinkNode(r);
                            xmlFreeNode(r);
                        }
                        r = next;
                    }
                    if (relDoc)
                        parts["word/_rels/document.xml.rels"] = serialized(relDoc.get());
                }
            }
            break;
        }
    }
    std::string bytes;
    if (!repack(document.package, parts, bytes, error))
        return false;
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Refuse;
    options.keepMode = false;
    options.newFileMode = 0644;
    options.exactMode = true;
    options.refuseWriteProtected = false;
    if (!win::WriteFileAtomically(win::ToNativePath(name), bytes, options)) {
        error = L"The Word document is not written (a link, no regular file, or it cannot be written): " + name;
        return false;
    }
    return true;
}

int wordDocumentEngine::closeRtfFile(bool save)
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    return closeRtfFile2(current->name, save);
}

int wordDocumentEngine::closeRtfFile2(const std::wstring& name, bool save)
{
    using namespace wordDocumentEngine_cpp;
    Document* document = find(name);
    if (!document)
        return -1;
    const bool saved = !save || write(*document, document->name);
    if (current == document)
        current = nullptr;
    for (auto it = documents.begin(); it != documents.end(); ++it)
        if (it->get() == document) {
            documents.erase(it);
            break;
        }
    if (!current && !documents.empty())
        current = documents.back().get();
    return saved ? 0 : -1;
}

int wordDocumentEngine::saveRtfFile()
{
    return current && write(*current, current->name) ? 0 : -1;
}

int wordDocumentEngine::saveAsRtfFile(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || !write(*current, name))
        return -1;
    if (Document* other = find(name); other && other != current)
        closeRtfFile2(name, false);
    current->name = name;
    return 0;
}

int wordDocumentEngine::exportAsPDF(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    owu_PdfWorkFolder work;
    if (!work.ok())
        return -1;
    const std::wstring stem = win::SplitPath(name).name;
    const std::wstring ext = win::LowerExtension(current->name) == L".docm" ? L".docm" : L".docx";
    const std::wstring source = work.file((stem.empty() ? std::wstring(L"document") : stem) + ext).wstr();
    const std::wstring keep = current->name;
    const bool written = write(*current, source);
    current->name = keep;
    if (!written)
        return -1;
    return OfficeConverter::libreOffice().exportPdf(OfficeConverter::Word, source, name) ? 0 : -1;
}

int wordDocumentEngine::appendContentFile(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    // The file as it was saved, as the RTF engine takes it.
    std::unique_ptr<Document> held;
    std::wstring why;
    const Document* source = contentSource(nullptr, name, held, why);
    if (!source)
        return -1;
    appendToBody(bodyOf(current->xml.get()), contentOf(bodyOf(source->xml.get())));
    return 0;
}

int wordDocumentEngine::replaceWithContents(const std::wstring& marker, const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || marker.empty())
        return 0;
    std::unique_ptr<Document> held;
    std::wstring why;
    const Document* source = contentSource(find(name), name, held, why);
    if (!source || source == current)
        return 0;
    std::vector<xmlNodePtr> paragraphs;
    paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    xmlNodePtr paragraph = nullptr;
    std::size_t at = 0;
    if (!findMarker(paragraphs, marker, paragraph, at, !searchHidden))
        return 0;
    replaceRange(joined(paragraph), at, at + marker.size(), std::wstring());
    putAfter(paragraph, contentOf(bodyOf(source->xml.get())));
    return 1;
}

int wordDocumentEngine::replace(const std::wstring& text, const std::wstring& by, bool all, bool pattern)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || text.empty())
        return 0;
    std::vector<xmlNodePtr> paragraphs;
    paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    for (const auto& margin : current->margins)
        paragraphsUnder(xmlDocGetRootElement(margin.second.get()), paragraphs);
    const Pattern search(text);
    int count = 0;
    for (xmlNodePtr p : paragraphs) {
        // The matches in the text as it is, one after the other: what
        // replaces one is never searched again.
        std::size_t from = 0;
        for (;;) {
            const Joined j = joined(p);
            std::size_t at = 0, end = 0;
            if (pattern) {
                if (!search.next(j.text, from, at, end))
                    break;
            } else {
                at = j.text.find(text, from);
                if (at == std::wstring::npos)
                    break;
                end = at + text.size();
            }
            if (!searchHidden && hiddenAt(j, at)) {
                from = at + 1;
                continue;
            }
            replaceRange(j, at, end, by);
            ++count;
            if (!all)
                return count;
            from = at + shownLength(by);
        }
    }
    return count;
}

bool wordDocumentEngine::markerIn(int repetition, const std::wstring& marker, xmlNodePtr& paragraph,
                                  std::size_t& at) const
{
    using namespace wordDocumentEngine_cpp;
    std::vector<xmlNodePtr> paragraphs;
    if (current->rows.empty() || repetition < 0)
        paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    else if (std::size_t(repetition) < current->rows.size())
        paragraphsUnder(current->rows[std::size_t(repetition)], paragraphs);
    else
        return false;
    return findMarker(paragraphs, marker, paragraph, at, !searchHidden);
}

int wordDocumentEngine::insertFile(int repetition, const std::wstring& marker, const std::wstring& file,
                                   std::uint64_t maxBytes, std::wstring* why)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || marker.empty())
        return -1;
    xmlNodePtr paragraph = nullptr;
    std::size_t at = 0;
    if (!markerIn(repetition, marker, paragraph, at))
        return -1;
    // A FIFO or a device is refused, never waited for or read without end.
    std::string bytes;
    if (!win::ReadFileBytes(file, bytes, maxBytes, why))
        return -1;
    if (isPackageName(file)) {
        std::unique_ptr<Document> held;
        std::wstring reason;
        const Document* source = contentSource(nullptr, file, held, reason);
        if (!source) {
            if (why)
                *why = reason;
            return -1;
        }
        replaceRange(joined(paragraph), at, at + marker.size(), std::wstring());
        putAfter(paragraph, contentOf(bodyOf(source->xml.get())));
        return 0;
    }
    if (win::LowerExtension(file) == L".rtf" || bytes.rfind("{\\rtf", 0) == 0 || isWordName(file)) {
        if (why)
            *why = L"the file is no text and no DOCX document, so it cannot go into a Word document: " + file;
        return -1;
    }
    // Text in UTF-8 when it is valid UTF-8, else in Windows-1252.
    std::wstring text = win::utf8ToWide(bytes);
    if (text.find(win::ReplacementChar) != std::wstring::npos)
        text = win::toWide(bytes, win::CP_1252);
    replaceRange(joined(paragraph), at, at + marker.size(), text);
    return 0;
}

int wordDocumentEngine::delDoubleLineBreakAtEnd()
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return 0;
    const std::vector<xmlNodePtr> content = contentOf(bodyOf(current->xml.get()));
    if (content.size() < 2)
        return 0;
    xmlNodePtr last = content.back();
    xmlNodePtr before = content[content.size() - 2];
    if (!isW(last, "p") || !isW(before, "p") || hasText(last) || hasText(before))
        return 0;
    xmlUnlinkNode(last);
    xmlFreeNode(last);
    return 1;
}

int wordDocumentEngine::switchToParent(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    Document* document = find(name);
    if (!document)
        return -1;
    current = document;
    return 0;
}

int wordDocumentEngine::addBookMarke()
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    std::vector<xmlNodePtr> paragraphs;
    paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    if (paragraphs.empty())
        return -1;
    xmlNodePtr p = paragraphs.front();
    xmlNsPtr ns = p->ns;
    const int number = ++bookmarks;
    const std::string id = std::to_string(100000 + number);
    const std::string mark = "Report" + std::to_string(number);
    xmlNodePtr start = xmlNewDocNode(p->doc, ns, BAD_CAST "bookmarkStart", nullptr);
    xmlNewNsProp(start, ns, BAD_CAST "id", BAD_CAST id.c_str());
    xmlNewNsProp(start, ns, BAD_CAST "name", BAD_CAST mark.c_str());
    xmlNodePtr end = xmlNewDocNode(p->doc, ns, BAD_CAST "bookmarkEnd", nullptr);
    xmlNewNsProp(end, ns, BAD_CAST "id", BAD_CAST id.c_str());
    // After the paragraph's properties, which come first.
    xmlNodePtr properties = p->children && isW(p->children, "pPr") ? p->children : nullptr;
    if (properties)
        xmlAddNextSibling(properties, start);
    else if (p->children)
        xmlAddPrevSibling(p->children, start);
    else
        xmlAddChild(p, start);
    xmlAddNextSibling(start, end);
    return 0;
}

std::wstring wordDocumentEngine::getAllKeywords(bool contentOnly)
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return {};
    // The headers and footers first, as a page shows them; the content is
    // the main part alone.
    std::vector<xmlNodePtr> paragraphs;
    if (!contentOnly)
        for (const auto& margin : current->margins)
            paragraphsUnder(xmlDocGetRootElement(margin.second.get()), paragraphs);
    paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    documentMarkerCollector markers;
    for (xmlNodePtr p : paragraphs)
        for (wchar_t c : joined(p).text)
            markers.take(c);
    return markers.keywords();
}

int wordDocumentEngine::initPropertyTable(int repetitions)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || repetitions < 0)
        return -1;
    current->rows.clear();
    // The first row with a "$", else the first row at all.
    std::vector<xmlNodePtr> rows;
    std::function<void(xmlNodePtr)> collect = [&](xmlNodePtr node) {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (isW(c, "tr"))
                rows.push_back(c);
            if (c->type == XML_ELEMENT_NODE)
                collect(c);
        }
    };
    collect(bodyOf(current->xml.get()));
    if (rows.empty())
        return -1;
    xmlNodePtr row = rows.front();
    for (xmlNodePtr r : rows) {
        std::vector<xmlNodePtr> paragraphs;
        paragraphsUnder(r, paragraphs);
        bool marked = false;
        for (xmlNodePtr p : paragraphs)
            marked = marked || joined(p).text.find(L'$') != std::wstring::npos;
        if (marked) {
            row = r;
            break;
        }
    }
    current->rows.push_back(row);
    xmlNodePtr last = row;
    for (int i = 0; i < repetitions; ++i) {
        last = xmlAddNextSibling(last, xmlDocCopyNode(row, row->doc, 1));
        current->rows.push_back(last);
    }
    return 0;
}

int wordDocumentEngine::releasePropertyTable()
{
    using namespace wordDocumentEngine_cpp;
    if (current)
        current->rows.clear();
    return 0;
}

int wordDocumentEngine::initDocContent(int repetitions)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || repetitions < 0)
        return -1;
    xmlNodePtr body = bodyOf(current->xml.get());
    const std::vector<xmlNodePtr> content = contentOf(body);
    for (int i = 0; i < repetitions; ++i)
        appendToBody(body, content);
    return 0;
}

std::wstring wordDocumentEngine::getActivDocName()
{
    return current ? current->name : std::wstring();
}

std::wstring wordDocumentEngine::getCustomDocPropty(const std::wstring& name)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || name.empty())
        return {};
    std::string bytes;
    std::wstring why;
    if (!currentPart(*current, "docProps/custom.xml", bytes, why))
        return {};
    const vc_XmlDocument doc = vc_XmlParser::parse(bytes, current->name + L": docProps/custom.xml", why, false);
    if (!doc)
        return {};
    const std::string wanted = win::wideToUtf8(name);
    for (xmlNodePtr p = xmlDocGetRootElement(doc.get())->children; p; p = p->next) {
        if (!named(p, "property") || vc_XmlParser::attribute(p, "name") != wanted)
            continue;
        for (xmlNodePtr v = p->children; v; v = v->next)
            if (v->type == XML_ELEMENT_NODE)
                return win::utf8ToWide(vc_XmlParser::text(v));
        return {};
    }
    return {};
}

int wordDocumentEngine::replaceTableText(int, int repetition, const std::wstring& marker, const std::wstring& text)
{
    using namespace wordDocumentEngine_cpp;
    if (!current || marker.empty())
        return -1;
    xmlNodePtr paragraph = nullptr;
    std::size_t at = 0;
    if (!markerIn(repetition, marker, paragraph, at))
        return -1;
    replaceRange(joined(paragraph), at, at + marker.size(), text);
    return 0;
}

int wordDocumentEngine::updateTableOfContents()
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    current->updateFields = true;
    return 0;
}

void wordDocumentEngine::searchInHiddenText(bool on)
{
    searchHidden = on;
}

// Spelling, grammar and the clipboard play no part in editing the XML.
void wordDocumentEngine::skipSpellGrammerCheck(bool) {}
void wordDocumentEngine::useClipboard(bool) {}

int wordDocumentEngine::replaceLogo(const std::wstring& file)
{
    using namespace wordDocumentEngine_cpp;
    if (!current)
        return -1;
    const std::wstring ext = win::LowerExtension(file);
    const char* type = ext == L".png" ? "image/png" : (ext == L".jpg" || ext == L".jpeg") ? "image/jpeg" : nullptr;
    if (!type)
        return -1;
    xmlNodePtr blip = firstNamed(bodyOf(current->xml.get()), "blip");
    if (!blip || attributeNs(blip, "embed", kRelNs).empty())
        return -1;
    std::string picture;
    if (!win::ReadFileBytes(file, picture))
        return -1;
    std::string rels, types;
    std::wstring why;
    if (!currentPart(*current, "word/_rels/document.xml.rels", rels, why) ||
        !currentPart(*current, "[Content_Types].xml", types, why))
        return -1;
    vc_XmlDocument relDoc = vc_XmlParser::parse(rels, L"relationships", why, false);
    vc_XmlDocument typeDoc = vc_XmlParser::parse(types, L"content types", why, false);
    if (!relDoc || !typeDoc)
        return -1;
    // The new picture under a name and relationship not in use; the old one
    // stays in the package (another place may show it).
    const std::string suffix = ext == L".png" ? ".png" : ".jpeg";
    std::string media;
    std::wstring unused;
    std::string ignored;
    for (int n = 1; media.empty(); ++n) {
        const std::string candidate = "word/media/logo" + std::to_string(n) + suffix;
        if (!current->parts.count(candidate) && !readPart(current->package, candidate, ignored, unused))
            media = candidate;
    }
    xmlNodePtr relRoot = xmlDocGetRootElement(relDoc.get());
    std::string id;
    for (int n = 1; id.empty(); ++n) {
        const std::string candidate = "rIdLogo" + std::to_string(n);
        bool taken = false;
        for (xmlNodePtr r = relRoot->children; r; r = r->next)
            taken = taken || (named(r, "Relationship") && vc_XmlParser::attribute(r, "Id") == candidate);
        if (!taken)
            id = candidate;
    }
    xmlNodePtr relation = xmlNewChild(relRoot, relRoot->ns, BAD_CAST "Relationship", nullptr);
    xmlNewProp(relation, BAD_CAST "Id", BAD_CAST id.c_str());
    xmlNewProp(relation, BAD_CAST "Type", BAD_CAST kImageType);
    xmlNewProp(relation, BAD_CAST "Target", BAD_CAST media.substr(5).c_str());
    xmlNodePtr typeRoot = xmlDocGetRootElement(typeDoc.get());
    bool known = false;
    for (xmlNodePtr d = typeRoot->children; d; d = d->next)
        known = known || (named(d, "Default") && vc_XmlParser::attribute(d, "Extension") == suffix.substr(1));
    if (!known) {
        xmlNodePtr d = xmlNewDocNode(typeDoc.get(), typeRoot->ns, BAD_CAST "Default", nullptr);
        xmlNewProp(d, BAD_CAST "Extension", BAD_CAST suffix.substr(1).c_str());
        xmlNewProp(d, BAD_CAST "ContentType", BAD_CAST type);
        if (typeRoot->children)
            xmlAddPrevSibling(typeRoot->children, d);
        else
            xmlAddChild(typeRoot, d);
    }
    xmlSetNsProp(blip, xmlSearchNsByHref(current->xml.get(), blip, BAD_CAST kRelNs), BAD_CAST "embed",
                 BAD_CAST id.c_str());
    current->parts[media] = picture;
    current->parts["word/_rels/document.xml.rels"] = serialized(relDoc.get());
    current->parts["[Content_Types].xml"] = serialized(typeDoc.get());
    return 0;
}

std::wstring wordDocumentEngine::plainText() const
{
    using namespace wordDocumentEngine_cpp;
    std::wstring text;
    if (!current)
        return text;
    std::vector<xmlNodePtr> paragraphs;
    paragraphsUnder(bodyOf(current->xml.get()), paragraphs);
    for (xmlNodePtr p : paragraphs)
        text += joined(p).text + L"\n";
    return text;
}

namespace wordText {

bool part(const std::wstring& file, const std::string& name, std::string& bytes)
{
    using namespace wordDocumentEngine_cpp;
    std::string archive;
    std::wstring why;
    return win::ReadFileBytes(win::ToNativePath(file), archive) && readPart(archive, name, bytes, why);
}

std::wstring plainText(const std::wstring& file)
{
    using namespace wordDocumentEngine_cpp;
    std::string main;
    if (!part(file, kMainPart, main))
        return {};
    std::wstring why;
    const vc_XmlDocument doc = vc_XmlParser::parse(main, file, why, false);
    if (!doc)
        return {};
    std::vector<xmlNodePtr> paragraphs;
    paragraphsUnder(bodyOf(doc.get()), paragraphs);
    std::wstring text;
    for (xmlNodePtr p : paragraphs) {
        // Breaks and tabs as the reader sees them.
        std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
            for (xmlNodePtr c = node->children; c; c = c->next) {
                if (c->type != XML_ELEMENT_NODE || isW(c, "p"))
                    continue;
                if (isW(c, "t"))
                    text += textOf(c);
                else if (isW(c, "br"))
                    text += L'\n';
                else if (isW(c, "tab"))
                    text += L'\t';
                else
                    walk(c);
            }
        };
        walk(p);
        text += isW(p->parent, "tc") && !p->next ? L"\t" : L"\n";
    }
    return text;
}

}  // namespace wordText
