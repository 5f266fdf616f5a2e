// Which cases a merged test program runs for one of its CTest tests
// (tests/harness/test_main.cpp): the cases of some of its files, within a
// GoogleTest filter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kxtest {

inline std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const auto end = text.find(separator);
    const std::string_view item = text.substr(0, end);
    if (!item.empty()) {
      items.emplace_back(item);
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return items;
}

inline std::string JoinList(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) {
      text += separator;
    }
    text += item;
  }
  return text;
}

// A case's file as the compiler named it (absolute, or relative to the build
// folder when the compiler cache rewrote it) is one of `sources` (paths from
// the checkout's root) when it is that path or ends in "/" and that path.
inline bool InSources(std::string_view file, const std::vector<std::string>& sources) {
  for (const auto& source : sources) {
    if (file == source ||
        (file.size() > source.size() && file.substr(file.size() - source.size()) == source &&
         file[file.size() - source.size() - 1] == '/')) {
      return true;
    }
  }
  return false;
}

// GoogleTest's wildcards: '*' any text, '?' one character.
inline bool MatchesPattern(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

inline bool MatchesAny(std::string_view name, std::string_view patterns) {
  for (const auto& pattern : SplitList(patterns, ':')) {
    if (MatchesPattern(name, pattern)) {
      return true;
    }
  }
  return false;
}

// GoogleTest's --gtest_filter: ':'-separated positive patterns (all cases
// when there are none), then after a '-' the negative ones.
inline bool MatchesFilter(std::string_view name, std::string_view filter) {
  const auto dash = filter.find('-');
  const std::string_view positive = filter.substr(0, dash);
  const std::string_view negative =
      dash == std::string_view::npos ? std::string_view() : filter.substr(dash + 1);
  return (positive.empty() || MatchesAny(name, positive)) && !MatchesAny(name, negative);
}

}  // namespace kxtest
