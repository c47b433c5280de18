#include "formats/atom_feed.h"

#include <cstdio>

#include "formats/byte_map.h"
#include "formats/html_pages.h"

namespace {

// A text's bytes as the lines of a <pre>: each CR a line end, every other byte its glyph, the
// markup characters as entities.
const ByteMap& feedTextMap() {
    static const ByteMap map = [] {
        ByteMap m = glyphMap();
        mapByte(m, '&', "&amp;");
        mapByte(m, '<', "&lt;");
        mapByte(m, '>', "&gt;");
        mapByte(m, '\r', "\n");
        return m;
    }();
    return map;
}

void appendElement(std::string& out, const char* name, std::string_view boardBytes) {
    out += std::string("<") + name + ">";
    appendHtmlText(out, boardBytes);
    out += std::string("</") + name + ">\n";
}

void appendLinkElement(std::string& out, const char* rel, const char* type,
                       const std::string& href) {
    out += std::string("<link rel=\"") + rel + "\" type=\"" + type + "\" href=\"";
    appendXmlText(out, href);
    out += "\"/>\n";
}

} // namespace

std::string atomDate(const StampTime& time, std::string_view offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return std::string(text) + std::string(offset);
}

void appendXmlText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

void appendFeedStart(std::string& out, const FeedHead& head) {
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<id>";
    appendXmlText(out, head.id);
    out += "</id>\n";
    out += "<title type=\"text\">";
    appendHtmlText(out, head.title);
    out += "</title>\n<updated>" + head.updated + "</updated>\n";
    if (!head.selfHref.empty())
        appendLinkElement(out, "self", "application/atom+xml", head.selfHref);
    appendLinkElement(out, "alternate", "text/html", head.alternateHref);
}

void appendFeedEnd(std::string& out) {
    out += "</feed>\n";
}

void appendEntryStart(std::string& out, const FeedEntry& entry) {
    out += "<entry>\n<id>";
    appendXmlText(out, entry.id);
    out += "</id>\n<title type=\"text\">";
    appendHtmlText(out, entry.title);
    out += "</title>\n<updated>" + entry.updated + "</updated>\n<author>";
    appendElement(out, "name", entry.author);
    out += "</author>\n";
    if (!entry.category.empty()) {
        out += "<category term=\"";
        appendHtmlText(out, entry.category);
        out += "\"/>\n";
    }
    appendLinkElement(out, "alternate", "text/html", entry.href);
    out += "<content type=\"html\"><![CDATA[<pre>";
}

void appendEntryTextPiece(std::string& out, std::string_view bytes) {
    appendMapped(out, bytes, feedTextMap());
}

void appendEntryEnd(std::string& out, bool cut) {
    if (cut) out += "\n(continued on the message&#39;s page)";
    out += "</pre>]]></content>\n</entry>\n";
}
