// zel_XlsxTemplate's exchange image: the picture read and placed on the
// sheet in a drawing of its own.

#include "zel_XlsxTemplate_detail.h"

#include "win_codepage.h"

#include <cstdio>

namespace zel_XlsxTemplate_cpp {

// --- the exchange image -------------------------------------------------------------------------

struct Picture {
    std::string bytes;
    std::string extension;  // "png", "jpeg", "gif", "bmp"
    std::string contentType;
    long width = 0, height = 0;  // pixels, 0 when unknown
};

uint32_t bigEndian(const std::string& b, std::size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

uint32_t littleEndian(const std::string& b, std::size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The picture of the file, its kind and size read from its own header.
bool readPicture(const std::wstring& file, Picture& picture, std::wstring& error)
{
    std::wstring why;
    if (!win::ReadFileBytes(win::ToNativePath(file), picture.bytes, kImageLimit, &why)) {
        error = L"The exchange image cannot be read: " + why;
        return false;
    }
    const std::string& b = picture.bytes;
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        picture.extension = "png";
        picture.width = bigEndian(b, 16, 4);
        picture.height = bigEndian(b, 20, 4);
    } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        picture.extension = "jpeg";
        for (std::size_t i = 2; i + 9 < b.size();) {
            if (static_cast<unsigned char>(b[i]) != 0xFF)
                break;
            const unsigned marker = static_cast<unsigned char>(b[i + 1]);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                picture.height = bigEndian(b, i + 5, 2);
                picture.width = bigEndian(b, i + 7, 2);
                break;
            }
            i += 2 + bigEndian(b, i + 2, 2);
        }
    } else if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
        picture.extension = "gif";
        picture.width = littleEndian(b, 6, 2);
        picture.height = littleEndian(b, 8, 2);
    } else if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
        picture.extension = "bmp";
        picture.width = static_cast<long>(littleEndian(b, 18, 4));
        picture.height = std::labs(static_cast<int32_t>(littleEndian(b, 22, 4)));
    } else {
        error = L"The exchange image is no PNG, JPEG, GIF or BMP picture: " + file;
        return false;
    }
    picture.contentType = "image/" + picture.extension;
    return true;
}

bool isExchangePicture(xmlNodePtr pic)
{
    xmlNodePtr properties = descendant(pic, "cNvPr");
    for (const char* name : {"name", "descr"})
        if (win::UpperCase(win::utf8ToWide(attribute(properties, name))) == L"EXCHANGE_IMAGE")
            return true;
    return false;
}

// A new anchor holding the picture at the cell, parsed in a document of its own.
vc_XmlDocument anchorDocument(int row, int column, const Picture& picture, const std::string& relation, int id)
{
    // Pixels at 96 per inch; 9525 EMU each.
    const long cx = (picture.width > 0 ? picture.width : 96) * 9525L;
    const long cy = (picture.height > 0 ? picture.height : 96) * 9525L;
    const std::string size = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
    const std::string xml =
        std::string("<xdr:wsDr xmlns:xdr=\"") + kDrawingNs + "\" xmlns:a=\"" + kDrawingMainNs + "\" xmlns:r=\"" +
        kRelNs + "\"><xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(column) +
        "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
        "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext " + size + "/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" +
        std::to_string(id) +
        "\" name=\"EXCHANGE_IMAGE\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip r:embed=\"" +
        relation +
        "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
        size +
        "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
        "</xdr:oneCellAnchor></xdr:wsDr>";
    std::wstring error;
    return vc_XmlParser::parse(xml, L"exchange image", error, false);
}

int largestShapeId(xmlNodePtr node)
{
    int most = 0;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (named(c, "cNvPr"))
            most = std::max(most, std::atoi(attribute(c, "id").c_str()));
        if (c->type == XML_ELEMENT_NODE)
            most = std::max(most, largestShapeId(c));
    }
    return most;
}

// The elements that follow "drawing" in a worksheet.
bool followsDrawing(xmlNodePtr node)
{
    for (const char* name : {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
                             "webPublishItems", "tableParts", "extLst"})
        if (named(node, name))
            return true;
    return false;
}

bool placeImage(Package& package, ContentTypes& types, const std::string& sheetPart, xmlDocPtr sheetDoc,
                Relations& sheetRels, const Sheet& sheet, std::wstring& error)
{
    Picture picture;
    if (!readPicture(sheet.image, picture, error))
        return false;
    types.extension(picture.extension, picture.contentType);
    const std::string media = package.unusedName("xl/media/image", "." + picture.extension);
    package.put(media, picture.bytes);

    xmlNodePtr root = xmlDocGetRootElement(sheetDoc);
    xmlNodePtr drawingElement = child(root, "drawing");
    std::string drawingPart;
    vc_XmlDocument drawing;
    if (drawingElement) {
        drawingPart = sheetRels.target(relationAttribute(drawingElement, "id"));
        error.clear();
        drawing = drawingPart.empty() ? vc_XmlDocument() : package.document(drawingPart, error);
        if (!drawing) {
            if (error.empty())
                error = package.what(sheetPart) + L": the drawing of the sheet is missing.";
            return false;
        }
    } else {
        drawingPart = package.unusedName("xl/drawings/drawing", ".xml");
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                            "<xdr:wsDr xmlns:xdr=\"") +
                                kDrawingNs + "\" xmlns:a=\"" + kDrawingMainNs + "\"/>";
        drawing = vc_XmlParser::parse(xml, L"drawing", error, false);
        if (!drawing)
            return false;
        types.override(drawingPart, kDrawingContent);
        const std::string id = sheetRels.add(kDrawingType, drawingPart);
        xmlNodePtr element = xmlNewDocNode(sheetDoc, root->ns, BAD_CAST "drawing", nullptr);
        xmlNewNsProp(element, relationNs(sheetDoc, root), BAD_CAST "id", BAD_CAST id.c_str());
        xmlNodePtr before = nullptr;
        for (xmlNodePtr c = root->children; c && !before; c = c->next)
            if (followsDrawing(c))
                before = c;
        if (before)
            xmlAddPrevSibling(before, element);
        else
            xmlAddChild(root, element);
    }
    Relations drawingRels;
    if (!drawingRels.load(package, drawingPart, error))
        return false;
    const std::string relation = drawingRels.add(kImageType, media);
    xmlNodePtr drawingRoot = xmlDocGetRootElement(drawing.get());

    xmlNodePtr placeholder = nullptr;
    for (xmlNodePtr anchor = drawingRoot->children; anchor && !placeholder; anchor = anchor->next) {
        xmlNodePtr pic = anchor->type == XML_ELEMENT_NODE ? descendant(anchor, "pic") : nullptr;
        if (pic && isExchangePicture(pic))
            placeholder = pic;
    }
    if (placeholder) {
        xmlNodePtr blip = descendant(placeholder, "blip");
        if (!blip) {
            error = package.what(drawingPart) + L": the exchange image of the template shows no picture.";
            return false;
        }
        xmlSetNsProp(blip, relationNs(drawing.get(), blip), BAD_CAST "embed", BAD_CAST relation.c_str());
        // The picture it showed may be shown elsewhere too: its relationship stays.
    } else {
        const vc_XmlDocument fragment =
            anchorDocument(sheet.imageRow, sheet.imageColumn, picture, relation, largestShapeId(drawingRoot) + 1);
        if (!fragment) {
            error = L"The exchange image cannot be placed.";
            return false;
        }
        xmlNodePtr anchor = xmlDocCopyNode(xmlDocGetRootElement(fragment.get())->children, drawing.get(), 1);
        xmlAddChild(drawingRoot, anchor);
        xmlReconciliateNs(drawing.get(), anchor);
    }
    package.put(drawingPart, serialized(drawing.get()));
    drawingRels.store(package);
    return true;
}

}  // namespace zel_XlsxTemplate_cpp
