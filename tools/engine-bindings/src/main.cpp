// engine-bindings: the table of every reflected type and script method the
// engine's sources bind, read from their binding calls (run by the build; a
// test then finds each row by name after the program's start-up).
//
//   engine-bindings ROOT OUT.inc SOURCE...
//
// A row is written for
//   - each class with a bind routine, `X::BindClassDescriptor()` defined at
//     the start of a line: the class's name without its namespaces;
//   - each `X::GetClassDescriptor()` defined at the start of a line (not in a
//     macro) whose body names its class with a string literal: that name;
//   - each type registered under a name of its own,
//     `PUniqueTypeIDGenerator<...>::GetTypeID("NAME")`;
//   - each script method, `KX_BIND_METHOD(d, Class, "NAME", ...)`,
//     `KX_BIND_STATIC_FUNCTION(d, "NAME", ...)` and
//     `PClassMethod|PClassStaticFunction entry(d, "NAME", ...)`: owned by the
//     class of the bind or descriptor routine the call stands in; outside
//     one, by the Class argument of KX_BIND_METHOD when that names a class
//     (a template parameter, one letter, gives no row).
// Each row is {type, method or null, source file relative to ROOT}, sorted and
// without duplicates.
//
// Exit status: 0 written, 1 nothing was found or the table cannot be
// written, 2 wrong arguments, a ROOT that is not a folder or a source that cannot be read (a FIFO, a
// device, a folder or a file over 16 MiB is refused without being read).
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

namespace {

typedef std::tuple<std::string, std::string, std::string> Row;  // type, method ("" none), file

const char kUsage[] = "usage: engine-bindings ROOT OUT.inc SOURCE...\n";

// An engine source is some thousands of lines.
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

std::string LastComponent(const std::string& name) {
  const size_t at = name.rfind("::");
  return at == std::string::npos ? name : name.substr(at + 2);
}

// The owning class of every line: the routine whose definition starts at
// the line's routine header, until a line that starts with '}'.
std::vector<std::string> LineOwners(const std::vector<std::string>& lines) {
  static const std::regex header(R"(^(?:[A-Za-z_][\w:<>\*& ]*\s)?([A-Za-z_][\w:]*)::(?:BindClassDescriptor|GetClassDescriptor)\(\))");
  std::vector<std::string> owners(lines.size());
  std::string owner;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch m;
    if (!line.empty() && line.back() != '\\' && std::regex_search(line, m, header)) owner = LastComponent(m[1]);
    owners[i] = owner;
    if (!line.empty() && line[0] == '}') owner.clear();
  }
  return owners;
}

void Scan(const std::string& text, const std::string& file, std::set<Row>& rows) {
  std::vector<std::string> lines;
  std::vector<size_t> starts;
  {
    std::istringstream in(text);
    std::string line;
    size_t at = 0;
    while (std::getline(in, line)) {
      starts.push_back(at);
      at += line.size() + 1;
      lines.push_back(line);
    }
  }
  auto lineOf = [&](size_t offset) {
    size_t lo = 0, hi = starts.size();
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      (starts[mid] <= offset ? lo : hi) = mid;
    }
    return lo;
  };
  const std::vector<std::string> owners = LineOwners(lines);

  static const std::regex bind(R"(^(?:void\s+)?([A-Za-z_][\w:]*)::BindClassDescriptor\(\)\s*\{)");
  static const std::regex get(R"(^(?:[A-Za-z_][\w:<>\*& ]*\s)?([A-Za-z_][\w:]*)::GetClassDescriptor\(\)\s*\{)");
  static const std::regex literal(R"re("([A-Za-z_][\w:<>, \*]*)")re");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, bind)) rows.insert(Row{LastComponent(m[1]), "", file});
    if (lines[i].empty() || lines[i].back() == '\\' || !std::regex_search(lines[i], m, get)) continue;
    for (size_t j = i; j < lines.size(); ++j) {
      std::smatch n;
      if (std::regex_search(lines[j], n, literal)) {
        rows.insert(Row{n[1], "", file});
        break;
      }
      if (j > i && !lines[j].empty() && lines[j][0] == '}') break;
    }
  }

  static const std::regex named(R"re(PUniqueTypeIDGenerator<[^;]*?>::GetTypeID\(\s*"([^"]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
    rows.insert(Row{(*it)[1], "", file});

  static const std::regex method(
      R"re(KX_BIND_METHOD\(\s*[^,]+,\s*([\w:]+)\s*,\s*"([^"]+)"|KX_BIND_STATIC_FUNCTION\(\s*[^,]+,\s*"([^"]+)"|PClass(?:Method|StaticFunction)\s+\w+\(\s*\w+\s*,\s*"([^"]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), method), end; it != end; ++it) {
    const std::smatch& m = *it;
    const size_t line = lineOf(static_cast<size_t>(m.position(0)));
    if (lines[line].rfind("#define", 0) == 0) continue;
    std::string owner = owners[line];
    if (owner.empty() && m[1].matched && LastComponent(m[1]).size() > 1) owner = LastComponent(m[1]);
    if (owner.empty()) continue;
    const std::string name = m[2].matched ? m[2].str() : m[3].matched ? m[3].str() : m[4].str();
    rows.insert(Row{owner, name, file});
  }
}

// A C++ string literal of `s`: a quote, a backslash and every byte outside
// printable ASCII escaped (three octal digits, which no following character
// can extend), so that any file name makes a table that compiles.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7e) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  kxtool::Arguments args(argc, argv);
  if (args.Help(kUsage)) return 0;
  if (argc < 4) return kxtool::WrongCall(kUsage);
  // Every argument is a path: a mistyped switch is a wrong call, not a file.
  for (int i = 1; i < argc; ++i)
    if (args.Switch(i)) return kxtool::WrongCall(kUsage);
  std::string root = argv[1];
  // The sources' names are taken relative to ROOT: one that is not there
  // is a mistyped call, not a table of full names.
  if (std::error_code ec; !std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "engine-bindings: %s: not a folder\n", kxplat::QuotedName(root).c_str());
    return kxtool::kUnreadableStatus;
  }
  if (!root.empty() && root.back() != '/') root += '/';
  std::set<Row> rows;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    if (const int status = kxtool::ReadTextInput("engine-bindings", argv[i], text, kMaxSourceBytes)) return status;
    std::string file = argv[i];
    if (file.rfind(root, 0) == 0) file = file.substr(root.size());
    Scan(text, file, rows);
  }
  if (rows.empty()) {
    std::fputs("engine-bindings: no binding found\n", stderr);
    return 1;
  }
  std::ostringstream out;
  out << "// Written by engine-bindings from the engine's sources: {type, script method or null, file}.\n";
  for (const Row& r : rows)
    out << "{" << Quoted(std::get<0>(r)) << ", " << (std::get<1>(r).empty() ? "nullptr" : Quoted(std::get<1>(r)))
        << ", " << Quoted(std::get<2>(r)) << "},\n";
  // Written whole, then moved over the old table.
  std::string error;
  if (!kxplat::WriteFileAtomically(argv[2], out.str(), &error)) {
    std::fprintf(stderr, "engine-bindings: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
