#pragma once
// The include graph between the folders of a source tree: an edge A -> B for
// every `#include "B/..."` in a file of folder A (B another folder of the
// same tree). Files in a folder's tests/, bench/ and fuzz/ subfolders, and
// the folders named in `skipped`, are not read.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace include_cycles {

// The bound of a source or of the pending list: a longer file is refused
// before it is read.
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

struct Edge {
    std::string from, to;
    bool operator<(const Edge& o) const { return from != o.from ? from < o.from : to < o.to; }
    bool operator==(const Edge& o) const { return from == o.from && to == o.to; }
};

// Each edge with the files (relative to the root) that make it, in order.
using Graph = std::map<Edge, std::vector<std::string>>;

// Reads the tree under `root`; false with `error` set when it cannot.
bool ReadGraph(const std::string& root, const std::set<std::string>& skipped, Graph& graph, std::string& error);
// The same over the folders of several roots taken as one tree (a folder
// name in two roots is an error); files are named relative to their root.
bool ReadGraph(const std::vector<std::string>& roots, const std::set<std::string>& skipped, Graph& graph,
               std::string& error);

// The folders of every cycle (a strongly connected part of more than one
// folder, or a folder including itself through another), each sorted, in
// the order of their smallest folder.
std::vector<std::vector<std::string>> FindCycles(const std::set<Edge>& edges);

// Reads "FROM -> TO" lines ('#' starts a comment); false with `error` set
// for a line of another form.
bool ReadEdgeList(const std::string& text, std::set<Edge>& edges, std::string& error);

// The whole check: the graph without the `pending` edges must have no
// cycle, and every pending edge must still be in the graph (the list only
// shrinks). Returns the report lines; an empty list is a pass.
std::vector<std::string> Check(const Graph& graph, const std::set<Edge>& pending);

}  // namespace include_cycles
