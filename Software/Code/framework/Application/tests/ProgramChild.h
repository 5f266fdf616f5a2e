#pragma once
// A program started as a child process, its standard output and error in a
// file, watched while it runs; and an X server of a test's own (Xvfb on a
// display number the server picks), which the test can end under it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kxtest/Files.h"

namespace vtest {

class ProgramChild {
 public:
  // Starts `binary` with `args`, its output into `outPath` (emptied first);
  // `display` replaces DISPLAY (null: unset); `environment` adds variables;
  // `inChild` runs in the child just before the program (a limit, another
  // standard output).
  ProgramChild(const std::string& binary, const std::vector<std::string>& args, const char* display,
               std::string outPath, const std::vector<std::pair<std::string, std::string>>& environment = {},
               const std::function<void()>& inChild = {})
      : m_outPath(std::move(outPath)) {
    std::remove(m_outPath.c_str());
    m_pid = fork();
    if (m_pid == 0) {
      const int fd = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      if (display == nullptr)
        unsetenv("DISPLAY");
      else
        setenv("DISPLAY", display, 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      if (inChild) inChild();
      std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  // A child still running is killed.
  ~ProgramChild() {
    if (running()) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &m_status, 0);
    }
  }
  ProgramChild(const ProgramChild&) = delete;
  ProgramChild& operator=(const ProgramChild&) = delete;

  pid_t pid() const { return m_pid; }
  std::string output() const { return kxtest::ReadWholeFile(m_outPath); }
  void signal(int number) const {
    if (running()) kill(m_pid, number);
  }

  // Waits until the output holds `text`: false when the program ended or
  // `seconds` passed first.
  bool waitForOutput(const std::string& text, double seconds) {
    for (auto start = Clock::now(); Seconds(Clock::now() - start).count() < seconds;) {
      if (output().find(text) != std::string::npos) return true;
      if (!running()) return output().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits at most `seconds` for the end: true once it ended (status()).
  bool waitForEnd(double seconds) {
    for (auto start = Clock::now(); running(); std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (Seconds(Clock::now() - start).count() >= seconds) return false;
    return true;
  }
  // Ended by exit: its status; ended by a signal: 128 + the signal; -1 while
  // running.
  int status() const {
    if (!m_ended) return -1;
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
  }
  bool endedBySignal() const { return m_ended && WIFSIGNALED(m_status); }

 private:
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  bool running() const {
    if (m_ended || m_pid <= 0) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return !m_ended;
  }

  std::string m_outPath;
  pid_t m_pid = -1;
  mutable int m_status = 0;
  mutable bool m_ended = false;
};

// Xvfb on a display of its own (1280 x 1024 x 24, no TCP), up once the
// object exists (name() is empty when it could not start); ended by stop()
// or at the latest with the object.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its number once it takes connections.
    char buffer[32];
    std::string number;
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
      number.append(buffer, static_cast<size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (!number.empty()) m_name = ":" + number;
  }
  ~XServer() { stop(SIGKILL); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& name() const { return m_name; }
  // Ends the server with `signal` and waits for it (at most 5 s, then kills).
  void stop(int signal = SIGTERM) {
    if (m_pid <= 0) return;
    kill(m_pid, signal);
    int status = 0;
    for (int waited = 0; waitpid(m_pid, &status, WNOHANG) == 0; waited += 10) {
      if (waited >= 5000) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  std::string m_name;
};

}  // namespace vtest
