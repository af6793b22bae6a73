// The Word document engine's main part: its body and paragraphs, their text
// joined over the runs, and the edits of that text, of the body's content and
// of the paragraphs around a marker.

#include "wordDocumentEngine_detail.h"

#include "win_codepage.h"

#include <algorithm>
#include <cstring>

namespace wordDocumentEngine_cpp {

// --- the main part ------------------------------------------------------------------------------

bool isW(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0 && node->ns &&
           xmlStrcmp(node->ns->href, BAD_CAST kW) == 0;
}

bool named(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

xmlNodePtr bodyOf(xmlDocPtr doc)
{
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    for (xmlNodePtr c = root ? root->children : nullptr; c; c = c->next)
        if (isW(c, "body"))
            return c;
    return nullptr;
}

// Every paragraph below the node in document order (those of text boxes
// inside a paragraph after it).
void paragraphsUnder(xmlNodePtr node, std::vector<xmlNodePtr>& out)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (isW(c, "p"))
            out.push_back(c);
        paragraphsUnder(c, out);
    }
}

// The text pieces (w:t) of a paragraph in order, not those of paragraphs
// nested in it.
void piecesOf(xmlNodePtr node, std::vector<xmlNodePtr>& out)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || isW(c, "p"))
            continue;
        if (isW(c, "t"))
            out.push_back(c);
        else
            piecesOf(c, out);
    }
}

std::wstring textOf(xmlNodePtr t)
{
    return win::utf8ToWide(vc_XmlParser::text(t));
}

Joined joined(xmlNodePtr paragraph)
{
    Joined j;
    piecesOf(paragraph, j.pieces);
    for (xmlNodePtr t : j.pieces) {
        j.starts.push_back(j.text.size());
        j.text += textOf(t);
    }
    return j;
}

// Text as XML 1.0 takes it.
std::string xmlText(const std::wstring& text)
{
    std::wstring clean;
    for (wchar_t c : text)
        if (c >= 0x20 || c == L'\t' || c == L'\n')
            clean += c;
    return win::wideToUtf8(clean);
}

void setPlain(xmlNodePtr t, const std::wstring& text)
{
    while (t->children) {
        xmlNodePtr c = t->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    xmlNodeAddContent(t, BAD_CAST xmlText(text).c_str());
    xmlNodeSetSpacePreserve(t, 1);
}

// Sets the piece's text; line feeds become breaks and tabs tabs, in the
// same run after it.
void setText(xmlNodePtr t, const std::wstring& text)
{
    std::wstring segment;
    xmlNodePtr last = t;
    bool first = true;
    auto flush = [&]() {
        if (first) {
            setPlain(t, segment);
            first = false;
        } else {
            xmlNodePtr more = xmlNewDocNode(t->doc, t->ns, BAD_CAST "t", nullptr);
            setPlain(more, segment);
            last = xmlAddNextSibling(last, more);
        }
        segment.clear();
    };
    for (wchar_t c : text) {
        if (c == L'\r')
            continue;
        if (c != L'\n' && c != L'\t') {
            segment += c;
            continue;
        }
        flush();
        last = xmlAddNextSibling(last, xmlNewDocNode(t->doc, t->ns, BAD_CAST(c == L'\n' ? "br" : "tab"), nullptr));
    }
    flush();
}

// How much of a text put in shows in the joined text (breaks and tabs are
// no w:t text).
std::size_t shownLength(const std::wstring& text)
{
    return std::size_t(
        std::count_if(text.begin(), text.end(), [](wchar_t c) { return c != L'\n' && c != L'\t' && c != L'\r'; }));
}

// Replaces [at, end) of the paragraph's joined text.
void replaceRange(const Joined& j, std::size_t at, std::size_t end, const std::wstring& by)
{
    std::size_t first = 0;
    while (first + 1 < j.pieces.size() && j.starts[first + 1] <= at)
        ++first;
    std::size_t last = first;
    while (last + 1 < j.pieces.size() && j.starts[last + 1] < end)
        ++last;
    const std::wstring head = textOf(j.pieces[first]);
    const std::wstring tail = textOf(j.pieces[last]);
    const std::wstring before = head.substr(0, at - j.starts[first]);
    const std::wstring after = tail.substr(std::min(tail.size(), end - j.starts[last]));
    for (std::size_t k = first + 1; k <= last; ++k)
        setPlain(j.pieces[k], k == last ? after : std::wstring());
    setText(j.pieces[first], before + by + (first == last ? after : std::wstring()));
}

// The body's content: its children but the section properties at its end.
std::vector<xmlNodePtr> contentOf(xmlNodePtr body)
{
    std::vector<xmlNodePtr> nodes;
    for (xmlNodePtr c = body ? body->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !isW(c, "sectPr"))
            nodes.push_back(c);
    return nodes;
}

// Copies of the nodes put into the body before its section properties.
void appendToBody(xmlNodePtr body, const std::vector<xmlNodePtr>& nodes)
{
    xmlNodePtr section = nullptr;
    for (xmlNodePtr c = body->children; c; c = c->next)
        if (isW(c, "sectPr"))
            section = c;
    for (xmlNodePtr node : nodes) {
        xmlNodePtr copy = xmlDocCopyNode(node, body->doc, 1);
        if (section)
            xmlAddPrevSibling(section, copy);
        else
            xmlAddChild(body, copy);
        xmlReconciliateNs(body->doc, copy);
    }
}

bool hasText(xmlNodePtr paragraph)
{
    if (!joined(paragraph).text.empty())
        return true;
    for (const char* inside : {"drawing", "pict", "object", "br", "tab"}) {
        std::vector<xmlNodePtr> stack{paragraph};
        while (!stack.empty()) {
            xmlNodePtr n = stack.back();
            stack.pop_back();
            for (xmlNodePtr c = n->children; c; c = c->next) {
                if (named(c, inside))
                    return true;
                if (c->type == XML_ELEMENT_NODE)
                    stack.push_back(c);
            }
        }
    }
    return false;
}

// Puts the content after the paragraph of a marker that was taken out; the
// paragraph goes when nothing is left of it (unless a table cell needs it).
void putAfter(xmlNodePtr paragraph, const std::vector<xmlNodePtr>& nodes)
{
    xmlNodePtr last = paragraph;
    for (xmlNodePtr node : nodes) {
        xmlNodePtr copy = xmlDocCopyNode(node, paragraph->doc, 1);
        last = xmlAddNextSibling(last, copy);
        xmlReconciliateNs(paragraph->doc, copy);
    }
    const bool inCell = isW(paragraph->parent, "tc");
    if (!hasText(paragraph) && (!inCell || !nodes.empty())) {
        xmlUnlinkNode(paragraph);
        xmlFreeNode(paragraph);
    }
}

// Whether the piece of text at the place is hidden: its run's own
// formatting holds "w:vanish" that is not switched off.
bool hiddenAt(const Joined& j, std::size_t at)
{
    const auto after = std::upper_bound(j.starts.begin(), j.starts.end(), at);
    if (after == j.starts.begin())
        return false;
    const xmlNodePtr piece = j.pieces[std::size_t(after - j.starts.begin()) - 1];
    const xmlNodePtr run = piece ? piece->parent : nullptr;
    if (!isW(run, "r"))
        return false;
    for (xmlNodePtr c = run->children; c; c = c->next) {
        if (!isW(c, "rPr"))
            continue;
        for (xmlNodePtr f = c->children; f; f = f->next) {
            if (!isW(f, "vanish"))
                continue;
            const std::string value = attributeNs(f, "val", kW);
            return value != "0" && value != "false" && value != "off";
        }
    }
    return false;
}

// The first paragraph among those with the marker: it and where the marker
// lies; with skipHidden, a marker that begins in hidden text is passed by.
bool findMarker(const std::vector<xmlNodePtr>& paragraphs, const std::wstring& marker, xmlNodePtr& paragraph,
                std::size_t& at, bool skipHidden)
{
    for (xmlNodePtr p : paragraphs) {
        const Joined j = joined(p);
        for (std::size_t found = j.text.find(marker); found != std::wstring::npos;
             found = j.text.find(marker, found + 1)) {
            if (skipHidden && hiddenAt(j, found))
                continue;
            paragraph = p;
            at = found;
            return true;
        }
    }
    return false;
}

std::string attributeNs(xmlNodePtr node, const char* name, const char* ns)
{
    const xmlAttr* a = vc_XmlParser::findAttributeNs(node, name, ns);
    return a ? vc_XmlParser::attributeText(a) : std::string();
}

xmlNodePtr firstNamed(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (named(c, name))
            return c;
        if (xmlNodePtr found = firstNamed(c, name))
            return found;
    }
    return nullptr;
}

}  // namespace wordDocumentEngine_cpp
