// What the channel loader asks of the host: the base application, the values
// of channel document elements, function codes, numbered messages and which
// functions may be offered.
#include "inicache.h"
#include "installation.h"
#include "outtext.h"

#include "platform/asciitext.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/xmllibrary.h"

#include <cstring>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

namespace {

namespace platform = paramset::platform;

// Serves the channel loader's calls, which answer through putText or putNoValue, or with 0 or 1.
// GetMsg cuts its parameters with split, looks the text up with catalogueText and fills it in with
// substitute; CheckFunctionCanUse uses the same split for its list of barred codes. split returns
// one field more than there are separators, so empty text gives one empty field and "a,,b" gives
// "a", "" and "b".
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        fields.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return fields;
        start = at + 1;
    }
}

// Nothing comes back without an installation or when reading raises a CodecError, and GetMsg then
// uses its bracketed form.
std::optional<std::string> catalogueText(int32_t number) {
    const Installation *installation = currentInstallation();
    if (!installation)
        return std::nullopt;
    try {
        return platform::IniFile(installation->home + "Messages.ini")
            .value("Messages", std::to_string(number));
    } catch (const platform::CodecError &) {
        return std::nullopt;
    }
}

// "%1" to "%9" become the fields; a placeholder without a field becomes empty.
std::string substitute(const std::string &text, const std::vector<std::string> &fields) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // One digit is read, so "%12" is the first field followed by "2", and a '%' before
        // anything but 1 to 9 is copied as it stands. Inserted fields are not scanned again: a
        // "%2" inside a parameter stays.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t field = static_cast<size_t>(text[i + 1] - '1');
            if (field < fields.size())
                out += fields[field];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

} // namespace tessel

int32_t TESSEL_CALL gsBaseAppCode(char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return tessel::putNoValue(out, size);
    return tessel::putText(installation->mainFrame->info.Code, out, size);
}

int32_t TESSEL_CALL GetStringNode(const struct _xmlNode *element, const char *name,
                                  int32_t /*flags*/, char *out, int32_t size) {
    if (!element || !name || element->type != XML_ELEMENT_NODE)
        return tessel::putNoValue(out, size);
    for (const xmlNode *child = element->children; child; child = child->next) {
        // An element with a namespace prefix is named "prefix:name".
        if (child->type != XML_ELEMENT_NODE || (child->ns && child->ns->prefix) ||
            std::strcmp(reinterpret_cast<const char *>(child->name), name) != 0)
            continue;
        // Most values are one text node, given as they stand; anything else
        // (entities, comments, nested elements) is gathered by the library.
        const xmlNode *text = child->children;
        if (text && !text->next &&
            (text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE)) {
            const xmlChar *content = text->content ? text->content : BAD_CAST "";
            return tessel::putText(reinterpret_cast<const char *>(content), out, size);
        }
        // The element is of a document the library read, so it is loaded.
        const paramset::platform::XmlLibrary *xml = paramset::platform::loadXmlLibrary();
        if (!xml)
            return tessel::putNoValue(out, size);
        xmlChar *content = xml->xmlNodeGetContent(child);
        const std::string value = content ? reinterpret_cast<const char *>(content) : "";
        xml->free(content);
        return tessel::putText(value, out, size);
    }
    return tessel::putNoValue(out, size);
}

int32_t TESSEL_CALL FetchHeadstrTrim(const char *text, const char *separator, char *out,
                                     int32_t size) {
    std::string_view t = text ? text : "";
    const std::string_view sep = separator ? separator : "";
    if (!sep.empty())
        t = t.substr(0, t.find(sep));
    return tessel::putText(paramset::platform::trimmedView(t), out, size);
}

int32_t TESSEL_CALL GetMsg(int32_t number, const char *params, char *out, int32_t size) {
    const std::vector<std::string> fields = tessel::split(params ? params : "", '\x01');
    std::string message;
    if (std::optional<std::string> text = tessel::catalogueText(number)) {
        message = tessel::substitute(*text, fields);
    } else {
        // Without a catalogue text the number and the fields still reach the reader: number 12
        // with "a" and "b" gives "[12] a b".
        message = '[';
        message += std::to_string(number);
        message += ']';
        for (const std::string &field : fields) {
            message += ' ';
            message += field;
        }
    }
    return tessel::putText(message, out, size);
}

uint8_t TESSEL_CALL CheckFunctionCanUse(const char *functionCode) {
    const std::string_view code = paramset::platform::trimmedView(functionCode ? functionCode : "");
    if (code.empty())
        return 0;
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return 1;
    // The list as the file last parsed gave it: a menu asks once a function,
    // and the file seldom changes in between.
    thread_local std::shared_ptr<const paramset::platform::IniFile> parsed;
    thread_local std::vector<std::string> unusable;
    try {
        auto file = tessel::cachedIniFile(tessel::sysConfigFile(*installation));
        if (file != parsed) {
            unusable.clear();
            for (const std::string &field :
                 tessel::split(file->readString("FunctionRights", "Unusable", ""), ','))
                unusable.push_back(paramset::platform::trimmed(field));
            parsed = std::move(file);
        }
    } catch (const std::exception &) {
        // A rule that cannot be read takes nothing away.
        return 1;
    }
    for (const std::string &field : unusable)
        if (paramset::platform::equalsIgnoringCase(field, code))
            return 0;
    return 1;
}
