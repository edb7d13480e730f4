#include "xmlpatch.h"

#include "platform/codec.h"
#include "platform/files.h"

#include <optional>
#include <vector>

namespace paramset::commconfig {

namespace {

// Where one element stands in the bytes.
struct ElementSpan {
    // A view into the scanned bytes, valid only while they live.
    std::string_view name; // raw bytes of the qualified name
    // For <A>hi</A> the three positions are 0, 3 and 5; for <A/> they are 0, 4 and 4.
    size_t tagBegin = 0;   // at "<"
    size_t tagEnd = 0;     // after the start tag's ">"
    size_t contentEnd = 0; // at the end tag's "<"; tagEnd for an empty-element tag
    bool emptyElementTag = false;
};

// Being noreturn, it can end a function that has to return a value.
[[noreturn]] void refuse(const std::string &why) { throw XmlPatchError(why); }

// Walks the bytes one character at a time: in code page 936 a lead byte
// takes its trail byte with it, and a trail byte may look like "[" or "]".
class Scanner {
public:
    Scanner(std::string_view bytes, bool cp936) : s_(bytes), cp936_(cp936) {}

    std::vector<ElementSpan> elements() {
        std::vector<ElementSpan> spans;
        // Indexes into spans, not pointers, because spans moves its elements as it grows.
        std::vector<size_t> open;
        size_t i = s_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (i < s_.size()) {
            if (s_[i] != '<') {
                i = next(i);
            } else if (at(i, "<?")) {
                i = after(i + 2, "?>");
            } else if (at(i, "<!--")) {
                // Comments and CDATA sections must be tested before the plain "<!":
                // afterDeclaration would take an apostrophe in them for an opening quote.
                i = after(i + 4, "-->");
            } else if (at(i, "<![CDATA[")) {
                i = after(i + 9, "]]>");
            } else if (at(i, "<!")) {
                i = afterDeclaration(i + 2);
            } else if (at(i, "</")) {
                if (open.empty())
                    refuse("end tag without start tag");
                // The names of the two tags are not compared; replaceElementTexts scans only bytes
                // that libxml2 has already found well-formed.
                spans[open.back()].contentEnd = i;
                open.pop_back();
                i = after(i + 2, ">");
            } else {
                ElementSpan span;
                span.tagBegin = i;
                span.tagEnd = afterStartTag(i + 1);
                // The slash of an empty-element tag stands directly before ">". A value ending in
                // a slash, as in a="x/", has its quote there instead.
                span.emptyElementTag = s_[span.tagEnd - 2] == '/';
                size_t nameEnd = i + 1;
                while (nameEnd < span.tagEnd && !isNameEnd(s_[nameEnd]))
                    nameEnd = next(nameEnd);
                span.name = s_.substr(i + 1, nameEnd - i - 1);
                if (span.emptyElementTag)
                    span.contentEnd = span.tagEnd;
                else
                    open.push_back(spans.size());
                // Added when the start tag is met, not the end tag, so the order is the one
                // collectElements produces.
                spans.push_back(span);
                i = span.tagEnd;
            }
        }
        if (!open.empty())
            refuse("element without end tag");
        return spans;
    }

private:
    static bool isNameEnd(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
    }

    // With cp936 the bytes 0x81 0x5D are one step, and the 0x5D is not seen as "]". A lead byte at
    // the very end counts as one, so the position never passes the size.
    size_t next(size_t i) const {
        auto c = static_cast<unsigned char>(s_[i]);
        return (cp936_ && c >= 0x81 && c <= 0xFE && i + 1 < s_.size()) ? i + 2 : i + 1;
    }

    bool at(size_t i, std::string_view markup) const { return s_.substr(i).starts_with(markup); }

    // The position after the next occurrence of markup at a character start.
    size_t after(size_t i, std::string_view markup) const {
        // Callers start behind the opening markup, so "<!-->" does not close itself with its own
        // hyphens.
        while (i < s_.size()) {
            if (at(i, markup))
                return i + markup.size();
            i = next(i);
        }
        refuse("unterminated markup");
    }

    // After the ">" of a start tag; a quoted attribute value may hold ">".
    size_t afterStartTag(size_t i) const {
        while (i < s_.size()) {
            char c = s_[i];
            // The view points at the quote in s_ itself, so the value ends only at the same kind:
            // a="it's" is read whole.
            if (c == '"' || c == '\'')
                i = after(i + 1, std::string_view(&s_[i], 1));
            else if (c == '>')
                return i + 1;
            else
                i = next(i);
        }
        refuse("unterminated start tag");
    }

    // After a "<!" declaration such as DOCTYPE, with its internal subset:
    // quoted literals, comments and processing instructions inside it may
    // hold any markup character.
    size_t afterDeclaration(size_t i) const {
        // Counts open brackets. In <!DOCTYPE A [<!ELEMENT A ANY>]> the inner ">" is met at depth 1
        // and passed over; the last one, at depth 0, ends the declaration.
        int depth = 0;
        while (i < s_.size()) {
            char c = s_[i];
            if (c == '"' || c == '\'')
                i = after(i + 1, std::string_view(&s_[i], 1));
            else if (depth > 0 && at(i, "<!--"))
                i = after(i + 4, "-->");
            else if (depth > 0 && at(i, "<?"))
                i = after(i + 2, "?>");
            else if (c == '[')
                ++depth, ++i;
            else if (c == ']')
                --depth, ++i;
            else if (c == '>' && depth == 0)
                return i + 1;
            else
                i = next(i);
        }
        refuse("unterminated declaration");
    }

    std::string_view s_;
    bool cp936_;
};

// The elements libxml2 sees, in document order. Elements that only an
// entity's replacement text holds are not in the bytes and not counted.
void collectElements(xmlNode *first, std::vector<xmlNode *> &out) {
    // A parent is added before its children, which is the order of the start tags. The recursion
    // goes as deep as the elements nest, which libxml2 limits as long as XML_PARSE_HUGE is not
    // set.
    for (xmlNode *node = first; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) {
            out.push_back(node);
            collectElements(node->children, out);
        }
}

std::vector<xmlNode *> elementsOf(xmlDoc *doc) {
    std::vector<xmlNode *> out;
    collectElements(doc->children, out);
    return out;
}

// Replacing the content of such an element would remove elements and shift the numbers of those
// after it.
bool hasChildElement(const xmlNode *element) {
    for (const xmlNode *child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

// Character data for element content. A carriage return is written as a
// reference because a parser folds a literal one into a line feed.
std::string escapeContent(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // Escaped so that a text containing "]]>" stays legal in content.
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // XML 1.0 forbids these characters even as references. Without the cast, bytes above
            // 0x7F would be negative where char is signed and be refused too.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                refuse("a control character cannot stand in an XML text");
            out += c;
        }
    }
    return out;
}

// Takes text that is already escaped. Codec errors become XmlPatchError, so callers meet one type
// for a text that cannot be stored.
std::string encodeFor(XmlTextEncoding encoding, const std::string &utf8) {
    try {
        if (encoding == XmlTextEncoding::Cp936)
            return platform::toCp936(utf8);
        return platform::convertText(utf8, "UTF-8", "UTF-8"); // refuses a torn character
    } catch (const platform::CodecError &e) {
        refuse(std::string("the text cannot be written in the file's encoding: ") + e.what());
    }
}

// The scanner yields names in the file's encoding while libxml2 holds them in UTF-8; they compare
// only after this conversion.
std::string nameAsUtf8(std::string_view raw, XmlTextEncoding encoding) {
    try {
        return encoding == XmlTextEncoding::Cp936 ? platform::fromCp936(raw) : std::string(raw);
    } catch (const platform::CodecError &) {
        refuse("element name not in the file's encoding");
    }
}

// The parse of the result must show the same elements, the changed ones
// with their new texts: otherwise the scanner misread the file.
void checkResult(std::string_view patched, const std::vector<xmlNode *> &before,
                 const std::map<size_t, std::string> &texts) {
    XmlDocPtr doc = parseXmlDocument(patched, "");
    if (!doc)
        refuse("the changed document would not be well-formed");
    std::vector<xmlNode *> after = elementsOf(doc.get());
    if (after.size() != before.size())
        refuse("the changed document would have other elements");
    for (size_t i = 0; i < after.size(); ++i)
        if (elementName(after[i]) != elementName(before[i]))
            refuse("the changed document would have other elements");
    // The index is in range: replaceElementTexts has checked it against the old elements, and
    // their number was just found equal.
    for (const auto &[index, text] : texts)
        if (elementText(after[index]) != text)
            refuse("the changed document would not hold the new text");
}

} // namespace

std::string replaceElementTexts(std::string_view bytes,
                                const std::map<size_t, std::string> &textsByElement) {
    const XmlTextEncoding encoding = xmlTextEncoding(bytes);
    if (encoding == XmlTextEncoding::Other)
        refuse("only UTF-8 and code page 936 files can be changed");
    XmlDocPtr doc = parseXmlDocument(bytes, "");
    if (!doc)
        refuse("not a well-formed XML document");
    const std::vector<xmlNode *> nodes = elementsOf(doc.get());
    const std::vector<ElementSpan> spans =
        Scanner(bytes, encoding == XmlTextEncoding::Cp936).elements();
    if (spans.size() != nodes.size())
        refuse("the document's elements could not be located in the file");
    for (size_t i = 0; i < spans.size(); ++i)
        if (nameAsUtf8(spans[i].name, encoding) != elementName(nodes[i]))
            refuse("the document's elements could not be located in the file");

    std::string out;
    out.reserve(bytes.size() + 64);
    size_t copied = 0;
    for (const auto &[index, text] : textsByElement) {
        if (index >= spans.size())
            refuse("no such element");
        if (hasChildElement(nodes[index]))
            refuse("element " + elementName(nodes[index]) + " holds elements, not a text");
        const ElementSpan &span = spans[index];
        const std::string encoded = encodeFor(encoding, escapeContent(text));
        if (span.emptyElementTag) {
            if (encoded.empty())
                continue;
            // <NAME a="1"/> becomes <NAME a="1">text</NAME>.
            out.append(bytes.substr(copied, span.tagEnd - 2 - copied));
            out += '>';
            out += encoded;
            out += "</";
            out.append(span.name);
            out += '>';
        } else {
            out.append(bytes.substr(copied, span.tagEnd - copied));
            out += encoded;
        }
        copied = span.contentEnd;
    }
    out.append(bytes.substr(copied));
    checkResult(out, nodes, textsByElement);
    return out;
}

XmlFileEditor::XmlFileEditor(const std::string &path) : name_(path) {
    // A file it edits is a settings file: a FIFO or a device is not opened.
    std::optional<std::string> bytes = platform::readSettingsFile(path);
    if (!bytes)
        refuse("cannot read " + path);
    bytes_ = std::move(*bytes);
    doc_ = parseXmlDocument(bytes_, name_);
    if (!doc_)
        refuse(path + " is not a well-formed XML document");
}

// Members are initialised in the order the class declares them. doc_ is parsed from bytes_ and
// name_, so it must stay declared after both.
XmlFileEditor::XmlFileEditor(std::string bytes, const std::string &name)
    : bytes_(std::move(bytes)), name_(name), doc_(parseXmlDocument(bytes_, name_)) {
    if (!doc_)
        refuse(name + " is not a well-formed XML document");
}

void XmlFileEditor::setText(xmlNode *element, const std::string &text) {
    if (!element || element->type != XML_ELEMENT_NODE || element->doc != doc_.get())
        refuse("not an element of this document");
    if (hasChildElement(element))
        refuse("element " + elementName(element) + " holds elements, not a text");
    // Numbers the whole document anew on each call; the cost grows with the file for every text
    // set.
    const std::vector<xmlNode *> nodes = elementsOf(doc_.get());
    size_t index = 0;
    while (index < nodes.size() && nodes[index] != element)
        ++index;
    if (index == nodes.size())
        refuse("element " + elementName(element) + " does not stand in the file itself");
    // A second text for the same element replaces the first. An unchanged text is recorded too and
    // makes changed() true.
    changes_[index] = text;
    // Only text goes away, so the numbering of the elements stays.
    const platform::XmlLibrary &xml = platform::xmlLibrary();
    // Done in two steps because xmlNodeSetContent reads "&" in its argument as the start of a
    // reference, while xmlNodeAddContent takes the text literally. Pointers to the old text nodes
    // are invalid afterwards.
    xml.xmlNodeSetContent(element, nullptr);
    xml.xmlNodeAddContent(element, reinterpret_cast<const xmlChar *>(text.c_str()));
}

// Starts from the original bytes every time, so repeated calls give the same result. A text that
// cannot be escaped or encoded is refused here, not in setText.
std::string XmlFileEditor::patchedBytes() const { return replaceElementTexts(bytes_, changes_); }

void XmlFileEditor::saveTo(const std::string &path) const {
    // The patched bytes are complete before the write begins, so a refusal never reaches the
    // target. The changes stay recorded, and a later save includes them again.
    platform::writeFileAtomically(path, patchedBytes());
}

} // namespace paramset::commconfig
