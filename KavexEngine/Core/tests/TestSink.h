/*
 * Construction makes the sink current and remembers the one it replaced, which destruction puts
 * back, so nested sinks must end in reverse order. One mutex guards the recorded lines, because
 * output may run on other threads while a test reads them.
 */
#pragma once
// A log sink that records every line, installed for the life of a test.
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"

class RecordingSink : public PTTYCallback {
 public:
  RecordingSink() { m_previous = PTTYCallback::SetCurrent(this); }
  ~RecordingSink() override { PTTYCallback::SetCurrent(m_previous); }
  int output(int level, const char* text) override {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_lines.push_back({level, text});
    return 0;
  }
  struct Line {
    int level;
    std::string text;
  };
  std::vector<Line> lines() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Returns a copy, so the caller can inspect it after the lock is released.
    return m_lines;
  }
  size_t count(const std::string& needle) {
    std::lock_guard<std::mutex> hold(m_mutex);
    size_t n = 0;
    for (auto& l : m_lines)
      if (l.text.find(needle) != std::string::npos) ++n;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_lines.clear();
  }

 private:
  std::mutex m_mutex;
  std::vector<Line> m_lines;
  PTTYCallback* m_previous;
};
