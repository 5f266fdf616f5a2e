/*
 * Turns ini text into a list of sections, each a list of lines, and turns that list back into
 * text. Open comes first: it sets the path and puts a nameless section at index 0 for the lines
 * above the first header. Lookups go through findSection and then scan that section's lines.
 * Changes edit the list in memory, and save() then writes the result of Text() to the path. The
 * two functions at the end convert between text and reals and share no state with the class.
 */
#include "support/IniFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "support/AtomicFile.h"

namespace tarvo {
namespace {

// A text of nothing but blanks gives an empty string, because the second loop stops at a. A
// carriage return is dropped at the end but not at the start.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Folds A to Z by hand, so the result does not depend on the locale; bytes outside that range must
// match exactly.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Comments and blank lines do not count, so DeleteKey treats a section holding nothing else as
// empty.
int CINIFILE::Section::keyCount() const {
    int n = 0;
    for (const auto& l : lines) n += l.key.empty() ? 0 : 1;
    return n;
}

bool CINIFILE::Open(const std::string& path) {
    path_ = path;
    // Section 0 must exist before parsing, since lines are added to sections_.back() even when no
    // header has come yet.
    sections_.assign(1, Section{});
    std::string text;
    if (!READ_WHOLE_FILE(path, text)) {
        struct stat st;
        // A failed read is a success just when the file does not exist; a file that is there but
        // unreadable gives false.
        return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        while (!raw.empty() && raw.back() == '\r') raw.pop_back();  // CR LF, and stray CRs before it
        start = end + 1;
        const std::string t = trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            Section s;
            s.name = trim(t.substr(1, t.size() - 2));
            // The raw header is kept for rewriting: "[ Audio ]" is found as "Audio" but written
            // back with its blanks.
            s.header = raw;
            sections_.push_back(std::move(s));
            continue;
        }
        Line line;
        line.text = raw;
        const size_t eq = raw.find('=');
        // The first "=" splits the line, so "a=b=c" has the value "b=c". A line such as "=5" has
        // no key name and stays plain text.
        if (!t.empty() && t.front() != ';' && eq != std::string::npos && !trim(raw.substr(0, eq)).empty()) {
            line.key = trim(raw.substr(0, eq));
            line.value = raw.substr(eq + 1);
        }
        sections_.back().lines.push_back(std::move(line));
    }
    return true;
}

CINIFILE::Section* CINIFILE::findSection(const std::string& name) {
    const std::string wanted = trim(name);
    // Starts at 1 to pass over the nameless section. Of two sections with the same name the first
    // is found.
    for (size_t k = 1; k < sections_.size(); ++k)
        if (sameName(sections_[k].name, wanted)) return &sections_[k];
    return nullptr;
}

const CINIFILE::Section* CINIFILE::findSection(const std::string& name) const {
    return const_cast<CINIFILE*>(this)->findSection(name);
}

bool CINIFILE::ReadString(const std::string& section, const std::string& key, std::string& value) const {
    const Section* s = findSection(section);
    if (!s) return false;
    for (const auto& l : s->lines)
        if (!l.key.empty() && sameName(l.key, trim(key))) {
            // The first of several equal keys wins. When nothing matches, value is left as the
            // caller set it.
            value = l.value;
            return true;
        }
    return false;
}

bool CINIFILE::SectionExists(const std::string& section) const { return findSection(section) != nullptr; }

bool CINIFILE::KeyExists(const std::string& section, const std::string& key) const {
    std::string ignored;
    return ReadString(section, key, ignored);
}

bool CINIFILE::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sectionName = trim(section), keyName = trim(key);
    if (sectionName.empty() || keyName.empty()) return true;
    if (value.empty()) {
        Section* s = findSection(sectionName);
        if (!s) return true;
        // Removes all duplicates of the key, so that a later one does not come to light in its
        // place.
        std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && sameName(l.key, keyName); });
        return save();
    }
    Section* s = findSection(sectionName);
    if (!s) {
        Section fresh;
        fresh.name = sectionName;
        fresh.header = "[" + sectionName + "]";
        sections_.push_back(std::move(fresh));
        // The pointer is taken after push_back, which may move the sections.
        s = &sections_.back();
    }
    for (auto& l : s->lines)
        if (!l.key.empty() && sameName(l.key, keyName)) {
            // Changes the first match, the same one ReadString returns.
            l.value = value;
            return save();
        }
    // A new key goes after the section's last key (blank lines stay below it).
    size_t at = s->lines.size();
    while (at > 0 && trim(s->lines[at - 1].text).empty() && s->lines[at - 1].key.empty()) --at;
    // The line's text stays empty because Text() builds key lines from key and value.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), Line{"", keyName, value});
    return save();
}

bool CINIFILE::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = findSection(section);
    if (!s) return true;
    const size_t before = s->lines.size();
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && sameName(l.key, trim(key)); });
    // Without a match nothing has changed, so the file is not written.
    if (s->lines.size() == before) return true;
    // The pointer's distance from data() is the index to erase. After this s must not be used.
    if (s->keyCount() == 0) sections_.erase(sections_.begin() + (s - sections_.data()));
    return save();
}

bool CINIFILE::EraseSection(const std::string& section) {
    Section* s = findSection(section);
    if (!s) return true;
    sections_.erase(sections_.begin() + (s - sections_.data()));
    return save();
}

// Section 0 has no header to write. Key lines are rebuilt, so " Volume = 7" comes out as "Volume=
// 7", and line ends become a plain newline.
std::string CINIFILE::Text() const {
    std::string out;
    for (size_t k = 0; k < sections_.size(); ++k) {
        if (k > 0) out += sections_[k].header + "\n";
        for (const auto& l : sections_[k].lines) out += (l.key.empty() ? l.text : l.key + "=" + l.value) + "\n";
    }
    return out;
}

bool CINIFILE::save() const { return WRITE_FILE_ATOMICALLY(path_, Text()); }

double MYSTRTOFLOAT(const std::string& text) {
    double value = 0, place = 1;
    int64_t exponent = 0;
    int sign = 1, exponentSign = 1;
    bool point = false, mark = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            if (point || mark) break;
            point = true;
        } else if (c == 'e' || c == 'E') {
            if (mark) break;
            mark = true;
        } else if (c == '-') {
            if (mark)
                exponentSign = -exponentSign;
            else
                sign = -sign;
        } else if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (mark) {
                if (exponent < 100000) exponent = exponent * 10 + d;  // beyond this the power is 0 or infinite anyway
            } else if (point) {
                place /= 10;
                value += d * place;
            } else {
                value = value * 10 + d;
            }
        } else {
            break;
        }
    }
    return std::pow(10.0, static_cast<double>(exponent * exponentSign)) * sign * value;
}

// Fifteen significant digits keep 0.1 as "0.1", where seventeen would show the rounding of the
// binary value.
std::string INI_FORMAT_REAL(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

}  // namespace tarvo
