#pragma once
// The ini file of the ini built-ins: sections ("[name]") of keys
// ("key=value"), read whole when opened and rewritten whole (through a
// temporary file and a rename) at every change.
//
// Section and key names are trimmed of blanks and compare ignoring ASCII
// case; values are taken as they stand after "=". Lines starting with ";"
// (comments) and any other line that is neither a section nor a key are kept
// in place when the file is rewritten.
#include <string>
#include <vector>

namespace tarvo {

class CINIFILE {
public:
    // Reads the file; a missing file gives an empty ini file (written at the
    // first change). False when the file exists but cannot be read.
    bool Open(const std::string& path);
    const std::string& Path() const { return path_; }

    bool ReadString(const std::string& section, const std::string& key, std::string& value) const;
    bool SectionExists(const std::string& section) const;
    bool KeyExists(const std::string& section, const std::string& key) const;
    // Sets the key (creating section and key); an empty value removes the
    // key and keeps the section; empty names change nothing. False when the
    // file cannot be written.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Removes the key; a section left without keys goes with it.
    bool DeleteKey(const std::string& section, const std::string& key);
    bool EraseSection(const std::string& section);

    // The file's text as it would be written.
    std::string Text() const;

private:
    struct Line {
        std::string text;  // the raw line for comments and other lines
        std::string key;   // empty: not a key line
        std::string value;
    };
    struct Section {
        std::string name;  // empty for the lines before the first section
        std::string header;
        std::vector<Line> lines;
        int keyCount() const;
    };
    Section* findSection(const std::string& name);
    const Section* findSection(const std::string& name) const;
    bool save() const;

    std::string path_;
    std::vector<Section> sections_;
};

// Text to real, accepting a point or a comma as the decimal separator; a
// minus anywhere flips the sign (after an exponent mark, the exponent's);
// any other character ends the number. Never fails.
double MYSTRTOFLOAT(const std::string& text);

// A real as the ini built-ins write it: "%.15g".
std::string INI_FORMAT_REAL(double value);

}  // namespace tarvo
