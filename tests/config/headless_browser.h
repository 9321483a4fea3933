// A real browser for tests of the web page: headless Chromium driven over
// its DevTools protocol on a pair of pipes (--remote-debugging-pipe: the
// browser reads commands on descriptor 3 and answers on 4, each message JSON
// ended by a NUL byte). No port is opened and nothing is fetched from
// outside; the profile is a fresh directory of the test's own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test_support {

// The browser program: Debian's chromium-headless-shell, else chromium.
inline std::string ChromiumProgram() {
  for (const char* p : {"/usr/bin/chromium-headless-shell", "/usr/lib/chromium/chromium-headless-shell",
                        "/usr/bin/chromium"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

class HeadlessBrowser {
 public:
  // Starts the browser with its profile in `profileDir` (made fresh).
  explicit HeadlessBrowser(const std::string& profileDir) {
    const std::string program = ChromiumProgram();
    if (program.empty()) return;
    std::filesystem::remove_all(profileDir);
    std::filesystem::create_directories(profileDir);
    int toBrowser[2], fromBrowser[2];
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) return;
    std::vector<std::string> args = {program,
                                     "--headless",
                                     "--remote-debugging-pipe",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profileDir,
                                     "about:blank"};
    // The sandbox needs an ordinary user; as root Chromium refuses to start with it.
    if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toBrowser[0], 3);
      dup2(fromBrowser[1], 4);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      for (int fd = 5; fd < 1024; ++fd) close(fd);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(toBrowser[0]);
    close(fromBrowser[1]);
    send_ = toBrowser[1];
    receive_ = fromBrowser[0];
  }
  ~HeadlessBrowser() {
    if (pid_ <= 0) return;
    Call("Browser.close", {}, false);
    close(send_);
    for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(100000);
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(receive_);
  }
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  bool Started() const { return pid_ > 0; }

  // A page of its own, attached so that its commands carry its session.
  bool OpenPage() {
    nlohmann::json target = Call("Target.createTarget", {{"url", "about:blank"}}, false);
    if (!target.contains("targetId")) return false;
    nlohmann::json attached =
        Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, false);
    if (!attached.contains("sessionId")) return false;
    session_ = attached["sessionId"];
    for (const char* domain : {"Page.enable", "Runtime.enable", "Network.enable"}) Call(domain);
    return true;
  }

  // Loads the URL and waits for its load event.
  bool Load(const std::string& url) {
    const std::size_t from = events_.size();
    Call("Page.navigate", {{"url", url}});
    return WaitForEvent("Page.loadEventFired", from);
  }

  // The value of a JavaScript expression run in the page.
  nlohmann::json Evaluate(const std::string& expression) {
    nlohmann::json r = Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (!r.contains("result") || !r["result"].contains("value")) return nullptr;
    return r["result"]["value"];
  }

  // A command to the page (or to the browser with onPage false): its result,
  // or an empty object when it failed or no answer came in time.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                      bool onPage = true) {
    nlohmann::json message = {{"id", ++lastId_}, {"method", method}, {"params", params}};
    if (onPage) message["sessionId"] = session_;
    std::string text = message.dump() + '\0';
    if (write(send_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return nlohmann::json::object();
    const int id = lastId_;
    for (;;) {
      nlohmann::json m = Next();
      if (m.is_null()) return nlohmann::json::object();
      if (m.contains("id") && m["id"] == id) return m.value("result", nlohmann::json::object());
    }
  }

  // Waits for an event, looking first at those seen since the index `from`.
  bool WaitForEvent(const std::string& method, std::size_t from = 0) {
    for (std::size_t i = from; i < events_.size(); ++i)
      if (events_[i]["method"] == method) return true;
    for (;;) {
      nlohmann::json m = Next();
      if (m.is_null()) return false;
      if (m.contains("method") && m["method"] == method) return true;
    }
  }

  // Every event seen so far (dialogs, console calls, requests, ...).
  const std::vector<nlohmann::json>& Events() const { return events_; }

 private:
  // The next message, events kept on the way; null after 30 s without one.
  nlohmann::json Next() {
    for (;;) {
      std::size_t end = buffer_.find('\0');
      if (end != std::string::npos) {
        nlohmann::json m = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
        buffer_.erase(0, end + 1);
        if (m.contains("method")) events_.push_back(m);
        return m;
      }
      pollfd p{receive_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return nullptr;
      char chunk[65536];
      ssize_t n = read(receive_, chunk, sizeof chunk);
      if (n <= 0) return nullptr;
      buffer_.append(chunk, std::size_t(n));
    }
  }

  pid_t pid_ = -1;
  int send_ = -1, receive_ = -1;
  int lastId_ = 0;
  std::string session_;
  std::string buffer_;
  std::vector<nlohmann::json> events_;
};

}  // namespace test_support
