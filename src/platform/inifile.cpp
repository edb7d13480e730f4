#include "inifile.h"

#include "codec.h"
#include "files.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace paramset::platform {

namespace {

// Names are compared in UTF-8: code page 936 trail bytes can be ASCII letters.
bool sameName(std::string_view storedCp936, std::string_view wantedUtf8) {
    // ASCII bytes mean the same in both encodings, so such a name needs no conversion.
    if (isAsciiText(storedCp936))
        return equalsIgnoringCase(storedCp936, wantedUtf8);
    try {
        return equalsIgnoringCase(fromCp936(storedCp936), wantedUtf8);
    } catch (const CodecError &) {
        // An undecodable name counts as a mismatch, so one bad line does not stop the search for
        // another name.
        return false;
    }
}

} // namespace

// The view is short-lived: edits_ may move its strings when it grows, so take what you need from
// it before calling newLine or replaceText.
std::string_view IniFile::rawOf(const Line &line) const {
    if (line.edited)
        return edits_[line.at];
    return std::string_view(text_).substr(line.at, line.size);
}

IniFile::Line IniFile::newLine(std::string raw, Line::Ending ending) {
    Line line;
    line.ending = ending;
    replaceText(line, std::move(raw));
    return line;
}

// The first edit moves the line from text_ to a new slot of edits_; later edits reuse that slot,
// so writing one key repeatedly does not add slots. The line ending is left alone.
void IniFile::replaceText(Line &line, std::string raw) {
    if (!line.edited) {
        line.edited = true;
        line.at = edits_.size();
        edits_.emplace_back();
    }
    edits_[line.at] = std::move(raw);
    line.size = static_cast<uint32_t>(edits_[line.at].size());
    // The old name and value offsets belong to the old text and must be found again: "a=1" changed
    // to "a=22" takes valueSize from 1 to 2.
    parse(line, edits_[line.at]);
}

// A "[name]" line is a section, a "key=value" line a key; comments and
// anything else are neither.
void IniFile::parse(Line &line, std::string_view raw) {
    // Cleared first, because the early returns below must not leave the kind or offsets of a
    // previous text. For "  Key = 5 " the result is nameAt 2, nameSize 3, valueAt 8, valueSize 1.
    line.kind = Line::Kind::Other;
    line.nameAt = line.nameSize = line.valueAt = line.valueSize = 0;
    const std::string_view t = trimmedView(raw);
    // The part must be a view into raw, as its offset is the distance between the two data
    // pointers.
    auto mark = [&](std::string_view part, uint32_t &at, uint32_t &size) {
        at = static_cast<uint32_t>(part.data() - raw.data());
        size = static_cast<uint32_t>(part.size());
    };
    if (t.empty())
        return;
    if (t.front() == '[') {
        // The first "]" ends the name and the rest is ignored: "[a]b" is section "a". Without one
        // the line is no header, and the keys below it stay in the section above.
        const size_t close = t.find(']');
        if (t.size() < 2 || close == std::string_view::npos)
            return;
        line.kind = Line::Kind::Section;
        mark(trimmedView(t.substr(1, close - 1)), line.nameAt, line.nameSize);
        return;
    }
    if (t.front() == ';')
        return;
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". Code page 936 trail
    // bytes start at 0x40, above "=", so this cannot cut a character in half.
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
    // from_chars accepts a minus sign but not a plus.
    if (*b == '+')
        ++b;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(b, t.data() + t.size(), v);
    // Both checks are needed: "12px" parses but stops before the end, while 3000000000 is consumed
    // whole and reported as out of range.
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return v;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::error_code error;
    std::optional<std::string> data = readSettingsFile(path_, &error);
    existed_ = data.has_value();
    if (!data) {
        if (!isMissingFileError(error))
            readError_ = error;
        return;
    }
    text_ = std::move(*data);
    parseText();
}

IniFile::IniFile(std::string path, std::string_view bytes)
    : path_(std::move(path)), existed_(true), text_(bytes) {
    parseText();
}

// One pass: each line is parsed, and each header indexed, as it is found.
void IniFile::parseText() {
    const std::string_view d(text_);
    // Room for lines of 16 bytes on average; a file of shorter ones grows.
    lines_.reserve(d.size() / 16 + 2);
    // A first guess of one section per 256 bytes; the index grows when there are more.
    sections_.reset(d.size() / 256);
    size_t pos = 0;
    auto add = [&](size_t end, Line::Ending ending) {
        Line line;
        line.at = pos;
        line.size = static_cast<uint32_t>(end - pos);
        line.ending = ending;
        parse(line, d.substr(pos, end - pos));
        // The record must be in lines_ before indexSection runs, which reads the name through its
        // line number.
        lines_.push_back(line);
        if (line.kind == Line::Kind::Section)
            indexSection(static_cast<long>(lines_.size() - 1));
    };
    // A byte-order mark is a line of its own without an ending, so that
    // parsing skips it and saving keeps it.
    if (d.substr(0, 3) == "\xEF\xBB\xBF") {
        add(3, Line::Ending::None);
        pos = 3;
        // In a file that holds just the mark, this empty line becomes the last one. It keeps
        // writeString from ending the mark with a line break or putting a blank line after it.
        if (pos == d.size())
            add(pos, Line::Ending::None);
    }
    while (pos < d.size()) {
        const size_t nl = d.find('\n', pos);
        if (nl == std::string_view::npos) {
            add(d.size(), Line::Ending::None);
            break;
        }
        // Without nl > pos an empty line would look at the byte before its own start. For "a\r\n"
        // nl is 2, the line is the one byte "a", and the next starts at 3.
        const bool crlf = nl > pos && d[nl - 1] == '\r';
        add(crlf ? nl - 1 : nl, crlf ? Line::Ending::CrLf : Line::Ending::Lf);
        pos = nl + 1;
    }
}

void IniFile::indexSection(long line) {
    const std::string_view stored = nameOf(lines_[static_cast<size_t>(line)]);
    std::string converted;
    std::string_view name = stored;
    if (!isAsciiText(stored)) {
        // A name that is not code page 936 text matches no wanted name.
        try {
            converted = fromCp936(stored);
        } catch (const CodecError &) {
            return;
        }
        name = converted;
    }
    const uint32_t hash = foldedHash(name);
    if (sections_.find(
            hash, [&](uint32_t header) { return sameName(nameOf(lines_[header - 1]), name); }) != 0)
        return; // the first header of a name wins
    sections_.add(hash, static_cast<uint32_t>(line + 1));
}

void IniFile::insertLine(size_t at, Line line) {
    lines_.insert(lines_.begin() + static_cast<long>(at), line);
    sections_.changeEach([&](uint32_t &header) {
        if (header - 1 >= at)
            ++header;
    });
}

long IniFile::findSection(const std::string &section) const {
    // Different names can share a hash, so the name is compared too. A result of 0, nothing found,
    // becomes -1 below.
    const uint32_t header = sections_.find(foldedHash(section), [&](uint32_t candidate) {
        return sameName(nameOf(lines_[candidate - 1]), section);
    });
    return static_cast<long>(header) - 1;
}

long IniFile::findKey(long sectionLine, const std::string &key) const {
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section)
            break;
        if (lines_[i].kind == Line::Kind::Key && sameName(nameOf(lines_[i]), key))
            return static_cast<long>(i);
    }
    return -1;
}

// The pointer goes into lines_ and is void once a line is added.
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
    return fromCp936(valueOf(*line));
}

std::optional<std::string> IniFile::storedBytes(const std::string &section,
                                                const std::string &key) const {
    const Line *line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    return std::string(valueOf(*line));
}

void IniFile::throwIfUnreadable() const {
    if (readError_)
        throw std::system_error(readError_, "cannot read " + path_);
}

std::string IniFile::readString(const std::string &section, const std::string &key,
                                const std::string &defaultValue) const {
    // A key with nothing after "=" is present, so it gives an empty string and not the default.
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
    // One name or value that does not decode throws for the whole section; a missing section gives
    // an empty list.
    forEachStoredValue(section, [&](std::string_view name, std::string_view value) {
        out.emplace_back(fromCp936(name), fromCp936(value));
    });
    return out;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> out;
    forEachStoredSectionName([&](std::string_view name) { out.push_back(fromCp936(name)); });
    return out;
}

// The first line that has an ending decides for new lines, also in a file of mixed endings.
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
    // Converted before any line is touched, so a value that cannot be encoded leaves the text as
    // it was.
    std::string v = toCp936(value);
    const Line::Ending nl = newline();
    long s = findSection(section);
    if (s < 0) {
        // Otherwise the new header would run on from the last line, as in "a=1[S]". Adding k=v
        // under S to a file of just "a=1" gives "a=1", a blank line, "[S]" and "k=v", each ended
        // by "\r\n".
        if (!lines_.empty() && lines_.back().ending == Line::Ending::None &&
            !rawOf(lines_.back()).empty())
            lines_.back().ending = nl;
        if (!lines_.empty() && !trimmedView(rawOf(lines_.back())).empty())
            lines_.push_back(newLine("", nl));
        std::string header(1, '[');
        header.append(toCp936(section)).push_back(']');
        lines_.push_back(newLine(std::move(header), nl));
        indexSection(static_cast<long>(lines_.size() - 1));
        lines_.push_back(newLine(toCp936(key) + "=" + v, nl));
        return;
    }
    long k = findKey(s, key);
    if (k >= 0) {
        Line &line = lines_[static_cast<size_t>(k)];
        // Keep the key as it is spelt in the file and whatever indents it.
        const std::string_view raw = rawOf(line);
        // Copied out before replaceText, which overwrites the text that raw may view. Blanks after
        // "=" are dropped: "  Key = 5" set to 7 becomes "  Key =7".
        std::string changed(raw.substr(0, raw.find('=') + 1));
        changed.append(v);
        replaceText(line, std::move(changed));
        return;
    }
    // Append after the section's last non-blank line.
    size_t insertAt = static_cast<size_t>(s) + 1;
    // Blank lines before the next header stay below the new key. With "[A]", "x=1", "", "[B]" the
    // key goes in at 2 and "[B]" moves from 3 to 4.
    for (size_t i = static_cast<size_t>(s) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section)
            break;
        if (!trimmedView(rawOf(lines_[i])).empty())
            insertAt = i + 1;
    }
    // The new key would otherwise join the unended last line.
    if (insertAt == lines_.size() && !lines_.empty() && lines_.back().ending == Line::Ending::None)
        lines_.back().ending = nl;
    insertLine(insertAt, newLine(toCp936(key) + "=" + v, nl));
}

void IniFile::writeInteger(const std::string &section, const std::string &key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

std::string IniFile::text() const {
    std::string out;
    out.reserve(text_.size());
    // Each line brings its own ending, so lines not written come out unchanged even where endings
    // are mixed.
    for (const Line &l : lines_) {
        out += rawOf(l);
        out += l.ending == Line::Ending::CrLf ? "\r\n" : l.ending == Line::Ending::Lf ? "\n" : "";
    }
    return out;
}

void IniFile::save(FileAccess access) const {
    throwIfUnreadable();
    writeFileAtomically(path_, text(), access);
}

FileWrite IniFile::toWrite(FileAccess access) const {
    throwIfUnreadable();
    return {path_, text(), access};
}

// Each rule mirrors parse: "a]b" would read back as "a", and outer blanks would be trimmed away.
// An empty name passes.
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
    // Key "a=b" with value 1 would be read back as key "a" with value "b=1".
    if (key.find('=') != std::string::npos)
        return "a key name cannot hold \"=\"";
    // parse would take such a line for a comment or a header.
    if (key.front() == ';' || key.front() == '[')
        return "a key name cannot begin with \";\" or \"[\"";
    return std::nullopt;
}

std::string readIniString(const std::string &file, const std::string &section,
                          const std::string &key, const std::string &defaultValue) {
    // Each call reads and parses the file anew; for several values keep one IniFile. An unreadable
    // file gives the default here without an error.
    return IniFile(file).readString(section, key, defaultValue);
}

} // namespace paramset::platform
