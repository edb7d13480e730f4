#include "inifile.h"

#include "codec.h"
#include "files.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace paramset::platform {

namespace {

// `text` without the blanks at either end, as a part of it.
std::string_view trimmedView(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// Names are compared in UTF-8: code page 936 trail bytes can be ASCII letters.
bool isAsciiText(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool sameName(std::string_view storedCp936, const std::string &wantedUtf8) {
    if (isAsciiText(storedCp936))
        return equalsIgnoringCase(storedCp936, wantedUtf8);
    try {
        return equalsIgnoringCase(fromCp936(storedCp936), wantedUtf8);
    } catch (const CodecError &) {
        return false;
    }
}

} // namespace

std::string_view IniFile::Line::name() const {
    return std::string_view(raw).substr(nameAt, nameSize);
}

std::string_view IniFile::Line::value() const {
    return std::string_view(raw).substr(valueAt, valueSize);
}

IniFile::Line IniFile::parsed(std::string raw, Line::Ending ending) {
    Line line;
    line.raw = std::move(raw);
    line.ending = ending;
    parse(line);
    return line;
}

// A "[name]" line is a section, a "key=value" line a key; comments and
// anything else are neither. Names and values are kept as parts of the raw
// text: a large file holds tens of thousands of lines.
void IniFile::parse(Line &line) {
    line.kind = Line::Kind::Other;
    line.nameAt = line.nameSize = line.valueAt = line.valueSize = 0;
    const std::string_view raw(line.raw);
    const std::string_view t = trimmedView(raw);
    auto mark = [&](std::string_view part, uint32_t &at, uint32_t &size) {
        at = static_cast<uint32_t>(part.data() - raw.data());
        size = static_cast<uint32_t>(part.size());
    };
    if (t.empty())
        return;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (t.size() < 2 || close == std::string_view::npos)
            return;
        line.kind = Line::Kind::Section;
        mark(trimmedView(t.substr(1, close - 1)), line.nameAt, line.nameSize);
        return;
    }
    if (t.front() == ';')
        return;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return;
    const std::string_view key = trimmedView(t.substr(0, eq));
    if (key.empty())
        return;
    line.kind = Line::Kind::Key;
    mark(key, line.nameAt, line.nameSize);
    mark(trimmedView(t.substr(eq + 1)), line.valueAt, line.valueSize);
}

std::optional<int32_t> parseInteger(const std::string &text) {
    std::string t = trimmed(text);
    if (t.empty())
        return std::nullopt;
    const char *b = t.data();
    if (*b == '+')
        ++b;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(b, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return v;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::error_code error;
    std::optional<std::string> data = readFile(path_, &error);
    existed_ = data.has_value();
    if (!data) {
        if (!isMissingFileError(error))
            readError_ = error;
        return;
    }
    parseText(*data);
}

IniFile::IniFile(std::string path, std::string_view bytes) : path_(std::move(path)), existed_(true) {
    parseText(bytes);
}

void IniFile::parseText(std::string_view d) {
    lines_.reserve(static_cast<size_t>(std::count(d.begin(), d.end(), '\n')) + 2);
    size_t pos = 0;
    // A byte-order mark stays in the first line's raw text and is skipped when parsing.
    while (pos < d.size()) {
        size_t nl = d.find('\n', pos);
        if (nl == std::string::npos) {
            lines_.push_back(parsed(std::string(d.substr(pos)), Line::Ending::None));
            break;
        }
        size_t end = nl;
        const bool crlf = end > pos && d[end - 1] == '\r';
        if (crlf)
            --end;
        lines_.push_back(parsed(std::string(d.substr(pos, end - pos)),
                                crlf ? Line::Ending::CrLf : Line::Ending::Lf));
        pos = nl + 1;
    }
    if (!lines_.empty() && lines_[0].raw.rfind("\xEF\xBB\xBF", 0) == 0) {
        lines_[0].raw.erase(0, 3);
        parse(lines_[0]);
        lines_.insert(lines_.begin(), parsed("\xEF\xBB\xBF", Line::Ending::None));
    }
    indexSections();
}

void IniFile::indexSections() {
    sections_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section)
            indexSection(static_cast<long>(i));
}

void IniFile::indexSection(long line) {
    const std::string_view name = lines_[static_cast<size_t>(line)].name();
    if (isAsciiText(name)) {
        sections_.try_emplace(foldedCase(std::string(name)), line);
        return;
    }
    // A name that is not code page 936 text matches no wanted name.
    try {
        sections_.try_emplace(foldedCase(fromCp936(name)), line);
    } catch (const CodecError &) {
    }
}

void IniFile::insertLine(size_t at, Line line) {
    lines_.insert(lines_.begin() + static_cast<long>(at), std::move(line));
    for (auto &[name, header] : sections_)
        if (header >= static_cast<long>(at))
            ++header;
}

long IniFile::findSection(const std::string &section) const {
    const auto found = sections_.find(foldedCase(section));
    return found == sections_.end() ? -1 : found->second;
}

long IniFile::findKey(long sectionLine, const std::string &key) const {
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section)
            break;
        if (lines_[i].kind == Line::Kind::Key && sameName(lines_[i].name(), key))
            return static_cast<long>(i);
    }
    return -1;
}

const IniFile::Line *IniFile::keyLine(const std::string &section, const std::string &key) const {
    long s = findSection(section);
    if (s < 0)
        return nullptr;
    long k = findKey(s, key);
    return k < 0 ? nullptr : &lines_[static_cast<size_t>(k)];
}

std::optional<std::string> IniFile::value(const std::string &section,
                                          const std::string &key) const {
    const Line *line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    return fromCp936(line->value());
}

std::optional<std::string> IniFile::storedBytes(const std::string &section,
                                                const std::string &key) const {
    const Line *line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    return std::string(line->value());
}

void IniFile::throwIfUnreadable() const {
    if (readError_)
        throw std::system_error(readError_, "cannot read " + path_);
}

std::string IniFile::readString(const std::string &section, const std::string &key,
                                const std::string &defaultValue) const {
    auto v = value(section, key);
    return v ? *v : defaultValue;
}

int32_t IniFile::readInteger(const std::string &section, const std::string &key,
                             int32_t defaultValue) const {
    auto v = value(section, key);
    if (!v)
        return defaultValue;
    return parseInteger(*v).value_or(defaultValue);
}

bool IniFile::hasSection(const std::string &section) const { return findSection(section) >= 0; }

std::vector<std::pair<std::string, std::string>>
IniFile::sectionValues(const std::string &section) const {
    std::vector<std::pair<std::string, std::string>> out;
    long s = findSection(section);
    if (s < 0)
        return out;
    for (size_t i = static_cast<size_t>(s) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section)
            break;
        if (lines_[i].kind == Line::Kind::Key)
            out.emplace_back(fromCp936(lines_[i].name()), fromCp936(lines_[i].value()));
    }
    return out;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> out;
    for (const Line &l : lines_)
        if (l.kind == Line::Kind::Section)
            out.push_back(fromCp936(l.name()));
    return out;
}

IniFile::Line::Ending IniFile::newline() const {
    for (const Line &l : lines_)
        if (l.ending != Line::Ending::None)
            return l.ending;
    return Line::Ending::CrLf;
}

void IniFile::writeString(const std::string &section, const std::string &key,
                          const std::string &value) {
    // A line break would end the line and start another key or section.
    for (const std::string *text : {&section, &key, &value})
        if (text->find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("a settings value cannot hold a line break");
    if (auto why = unwritableSectionName(section))
        throw std::invalid_argument(*why);
    if (auto why = unwritableKeyName(key))
        throw std::invalid_argument(*why);
    std::string v = toCp936(value);
    const Line::Ending nl = newline();
    long s = findSection(section);
    if (s < 0) {
        if (!lines_.empty() && lines_.back().ending == Line::Ending::None &&
            !lines_.back().raw.empty())
            lines_.back().ending = nl;
        if (!lines_.empty() && !trimmed(lines_.back().raw).empty())
            lines_.push_back(parsed("", nl));
        std::string header(1, '[');
        header.append(toCp936(section)).push_back(']');
        lines_.push_back(parsed(std::move(header), nl));
        indexSection(static_cast<long>(lines_.size() - 1));
        lines_.push_back(parsed(toCp936(key) + "=" + v, nl));
        return;
    }
    long k = findKey(s, key);
    if (k >= 0) {
        Line &line = lines_[static_cast<size_t>(k)];
        // Keep the key as it is spelt in the file and whatever indents it.
        size_t eq = line.raw.find('=');
        line.raw = line.raw.substr(0, eq + 1) + v;
        parse(line);
        return;
    }
    // Append after the section's last non-blank line.
    size_t insertAt = static_cast<size_t>(s) + 1;
    for (size_t i = static_cast<size_t>(s) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section)
            break;
        if (!trimmed(lines_[i].raw).empty())
            insertAt = i + 1;
    }
    if (insertAt == lines_.size() && !lines_.empty() && lines_.back().ending == Line::Ending::None)
        lines_.back().ending = nl;
    insertLine(insertAt, parsed(toCp936(key) + "=" + v, nl));
}

void IniFile::writeInteger(const std::string &section, const std::string &key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

std::string IniFile::text() const {
    std::string out;
    for (const Line &l : lines_) {
        out += l.raw;
        out += l.ending == Line::Ending::CrLf ? "\r\n" : l.ending == Line::Ending::Lf ? "\n" : "";
    }
    return out;
}

void IniFile::save(mode_t newFileMode) const {
    throwIfUnreadable();
    writeFileAtomically(path_, text(), newFileMode);
}

std::optional<std::string> unwritableSectionName(const std::string &section) {
    if (section.find_first_of("\r\n") != std::string::npos)
        return "a section name cannot hold a line break";
    if (section.find(']') != std::string::npos)
        return "a section name cannot hold \"]\"";
    if (trimmed(section) != section)
        return "a section name cannot begin or end with a blank";
    return std::nullopt;
}

std::optional<std::string> unwritableKeyName(const std::string &key) {
    if (key.find_first_of("\r\n") != std::string::npos)
        return "a key name cannot hold a line break";
    if (key.empty() || trimmed(key) != key)
        return "a key name cannot be empty or begin or end with a blank";
    if (key.find('=') != std::string::npos)
        return "a key name cannot hold \"=\"";
    if (key.front() == ';' || key.front() == '[')
        return "a key name cannot begin with \";\" or \"[\"";
    return std::nullopt;
}

std::string readIniString(const std::string &file, const std::string &section,
                          const std::string &key, const std::string &defaultValue) {
    return IniFile(file).readString(section, key, defaultValue);
}

int32_t readIniInteger(const std::string &file, const std::string &section,
                       const std::string &key, int32_t defaultValue) {
    return IniFile(file).readInteger(section, key, defaultValue);
}

} // namespace paramset::platform
