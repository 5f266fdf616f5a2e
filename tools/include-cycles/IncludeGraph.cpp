/*
 * Turns the quoted includes of a source tree into a graph of edges between top-level folders and
 * reports the folders that include each other in a circle. ReadGraph fills the graph, each edge
 * holding the names of the files that cause it. ReadEdgeList parses a text list of edges, the form
 * in which pending ones can be given to Check. Check takes the pending edges out, has FindCycles
 * search the rest, and writes the report lines. The functions share no state beyond what the
 * caller passes along.
 */
#include "IncludeGraph.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

namespace include_cycles {

namespace fs = std::filesystem;

namespace {

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The carriage return counts as blank, so lines of a CRLF file parse like any other.
std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The folder named by an `#include "folder/..."` line; empty for any other line.
std::string includedFolder(const std::string& line) {
    // `#  include "core/a/B.h"` gives "core": blanks around the hash are dropped, and only the
    // part before the first slash counts.
    std::string s = trim(line);
    if (s.empty() || s[0] != '#') return {};
    s = trim(s.substr(1));
    if (s.compare(0, 7, "include") != 0) return {};
    s = trim(s.substr(7));
    if (s.empty() || s[0] != '"') return {};
    const size_t slash = s.find('/', 1);
    const size_t quote = s.find('"', 1);
    // A slash beyond the closing quote belongs to something else, as in `#include "A.h" // x/y`,
    // and names no folder.
    if (slash == std::string::npos || quote == std::string::npos || slash > quote) return {};
    return s.substr(1, slash - 1);
}

}  // namespace

bool ReadGraph(const std::string& root, const std::set<std::string>& skipped, Graph& graph, std::string& error) {
    return ReadGraph(std::vector<std::string> {root}, skipped, graph, error);
}

// Edges are added to what the graph already holds, and those gathered before a failure stay in it.
bool ReadGraph(const std::vector<std::string>& roots, const std::set<std::string>& skipped, Graph& graph,
               std::string& error) {
    // Every folder of every root first: an include names a folder of any of them.
    std::error_code ec;
    std::map<std::string, fs::path> folders;
    for (const std::string& root : roots) {
        if (!fs::is_directory(root, ec)) {
            error = "not a folder: " + kxplat::QuotedName(root);
            return false;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_directory() || skipped.count(name) != 0) continue;
            // The bare folder name is the graph's node, so two roots holding the same name could
            // not be told apart.
            if (!folders.emplace(name, entry.path()).second) {
                error = "folder " + kxplat::QuotedName(name) + " is in two roots";
                return false;
            }
        }
    }
    static const std::set<std::string> kTestFolders = {"tests", "bench", "fuzz"};
    for (const auto& [folder, path] : folders) {
        std::vector<fs::path> files;
        auto it = fs::recursive_directory_iterator(path, ec);
        // A failed increment sets ec and ends the walk; the check after the loop turns that into
        // an error.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // This looks at entries below a top-level folder, at any depth; the top-level folders
            // themselves are filtered by the skipped set alone.
            if (it->is_directory() && kTestFolders.count(it->path().filename().string()) != 0) {
                it.disable_recursion_pending();
            } else if (!it->is_directory() && isSource(it->path())) {
                // A source that is no regular file (a FIFO, a link to a
                // device) is read as every input is, and so refused by name.
                files.push_back(it->path());
            }
        }
        if (ec) {
            error = "cannot read " + kxplat::QuotedName(path.string()) + ": " + ec.message();
            return false;
        }
        // Directory order is unspecified. Sorting fixes the order of the files under an edge, and
        // so which one Check names.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // Only a regular file, and only up to the bound (a link found in
            // the tree may lead to a device).
            std::string text, why;
            if (!kxplat::ReadRegularFile(file.string(), text, kMaxSourceBytes, &why)) {
                error = why;
                return false;
            }
            std::istringstream in(text);
            const std::string name = fs::relative(file, path.parent_path()).generic_string();
            std::string line;
            while (std::getline(in, line)) {
                const std::string to = includedFolder(line);
                // Includes within the folder itself, and those whose first part is no known
                // folder, make no edge.
                if (to.empty() || to == folder || folders.count(to) == 0) continue;
                std::vector<std::string>& by = graph[Edge {folder, to}];
                // A file's lines are read in one run, so comparing with the last name is enough to
                // list it once per edge.
                if (by.empty() || by.back() != name) by.push_back(name);
            }
        }
    }
    return true;
}

std::vector<std::vector<std::string>> FindCycles(const std::set<Edge>& edges) {
    std::map<std::string, std::vector<std::string>> next;
    for (const Edge& e : edges) {
        next[e.from].push_back(e.to);
        // Gives a folder without outgoing edges its own entry, so visit's lookup adds none while
        // the loop below walks the map.
        next[e.to];
    }
    // Tarjan's strongly connected parts.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> parts;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        // low becomes the smallest index known to be reachable from v inside its unfinished part;
        // v heads a part when it still equals its own index.
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : next[v]) {
            if (index.count(w) == 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w) != 0) {
                // A folder already off the stack belongs to a finished part and must not lower
                // this one.
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.push_back(w);
        } while (w != v);
        // With a -> b, b -> a and b -> c, c is popped alone and dropped, while a and b come out
        // together as one part.
        if (part.size() > 1) {
            std::sort(part.begin(), part.end());
            parts.push_back(part);
        }
    };
    for (const auto& [v, unused] : next)
        if (index.count(v) == 0) visit(v);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// Text from a hash on is a comment. Blank lines still count towards the number in the error, and
// edges read before a bad line stay in the set.
bool ReadEdgeList(const std::string& text, std::set<Edge>& edges, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const size_t arrow = line.find("->");
        const std::string from = arrow == std::string::npos ? "" : trim(line.substr(0, arrow));
        const std::string to = arrow == std::string::npos ? "" : trim(line.substr(arrow + 2));
        if (from.empty() || to.empty() || from.find_first_of(" \t") != std::string::npos ||
            to.find_first_of(" \t") != std::string::npos) {
            error = "line " + std::to_string(number) + ": expected FROM -> TO, got \"" + kxplat::QuotedInput(line) + "\"";
            return false;
        }
        edges.insert(Edge {from, to});
    }
    return true;
}

std::vector<std::string> Check(const Graph& graph, const std::set<Edge>& pending) {
    std::vector<std::string> report;
    std::set<Edge> edges;
    // A circle that closes only through a pending edge is therefore not reported.
    for (const auto& [edge, files] : graph)
        if (pending.count(edge) == 0) edges.insert(edge);
    for (const std::vector<std::string>& part : FindCycles(edges)) {
        std::string line = "cycle:";
        for (const std::string& folder : part) line += " " + kxplat::QuotedName(folder);
        report.push_back(line);
        const std::set<std::string> inPart(part.begin(), part.end());
        for (const Edge& e : edges) {
            if (inPart.count(e.from) == 0 || inPart.count(e.to) == 0) continue;
            // The edge was copied from the graph's keys, so at() finds it.
            const std::vector<std::string>& files = graph.at(e);
            std::string by = kxplat::QuotedName(files.front());
            // Three files give the first name "and 2 more".
            if (files.size() > 1) by += " and " + std::to_string(files.size() - 1) + " more";
            report.push_back("  " + kxplat::QuotedName(e.from) + " -> " + kxplat::QuotedName(e.to) + " (" + by + ")");
        }
    }
    for (const Edge& e : pending) {
        if (graph.count(e) == 0)
            report.push_back("pending edge no longer included (remove it from the list): " + kxplat::QuotedName(e.from) +
                             " -> " + kxplat::QuotedName(e.to));
    }
    return report;
}

}  // namespace include_cycles
