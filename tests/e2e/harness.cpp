// The end-to-end harness: a temporary game directory, a script, the binary, its answers.
#include "harness.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {
namespace fs = std::filesystem;

namespace {

// Single quotes keep the shell from expanding anything, and a quote inside the text closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. An empty argument becomes
// '' and still counts as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

}  // namespace

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult RunTavelon(const std::vector<std::string>& args, const std::string& script) {
  return RunBinary(TAVELON_BINARY, args, script);
}

namespace {

// The ordinary user root hands files to: nobody.
constexpr uid_t kOrdinaryUid = 65534;
constexpr gid_t kOrdinaryGid = 65534;

// A copy of the game that the ordinary user may run: the build tree may lie
// below a directory only root may enter.
const std::string& BinaryForOrdinaryUser() {
  // Declared before copy, so it is created first and destroyed last; the copied binary stays in
  // place until the test process ends.
  static const TempDir dir("ordinary_user");  // every run of the process shares it
  static const std::string copy = [] {
    // The other user has to search this directory to reach the binary inside it, hence read and
    // execute for group and others; writing stays with the owner.
    fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const fs::path p = dir.path / "tavelon";
    fs::copy_file(TAVELON_BINARY, p);
    return p.string();
  }();
  return copy;
}

// Runs `COMMAND --headless ARGS` through the shell, COMMAND as given, with the script on stdin.
RunResult RunCommand(const std::string& command_words, const std::vector<std::string>& args, const std::string& script);

}  // namespace

RunResult RunTavelonAsOrdinaryUser(const std::vector<std::string>& args, const std::string& script) {
  if (::geteuid() != 0) return RunTavelon(args, script);
  // setpriv: the binary alone changes user; the shell around it keeps root for the script and answers.
  return RunCommand("setpriv --reuid=" + std::to_string(kOrdinaryUid) + " --regid=" + std::to_string(kOrdinaryGid) +
                        " --clear-groups -- " + Quote(BinaryForOrdinaryUser()),
                    args, script);
}

void GiveToOrdinaryUser(const fs::path& dir) {
  if (::geteuid() != 0) return;
  // lchown changes a symbolic link itself, not the file it points to, so nothing outside dir
  // changes hands through a link.
  const auto give = [](const fs::path& p) {
    if (::lchown(p.c_str(), kOrdinaryUid, kOrdinaryGid) != 0) ADD_FAILURE() << "cannot give " << p << " away";
  };
  // The recursive iterator gives only what lies below dir, so dir itself is handed over
  // separately.
  give(dir);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) give(entry.path());
}

RunResult RunProbe(const std::vector<std::string>& args, const std::string& script) {
  return RunBinary(PROBE_BINARY, args, script);
}

RunResult RunProgramProbe(const std::vector<std::string>& args, const std::string& script) {
  return RunBinary(PROGRAM_PROBE_BINARY, args, script);
}

RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args, const std::string& script) {
  // RunCommand puts its first argument into the shell line unquoted, so that setpriv and its
  // options can be several words; a plain path must be quoted here.
  return RunCommand(Quote(binary), args, script);
}

namespace {

RunResult RunCommand(const std::string& command_words, const std::vector<std::string>& args,
                     const std::string& script) {
  // Removed with its files on return, so both outputs are read into the result before then.
  const TempDir io;
  const fs::path in = io.Write("script.txt", script);
  const fs::path out = io.path / "out.txt";
  const fs::path err = io.path / "err.txt";
  std::string command = command_words + " --headless";
  for (const auto& a : args) {
    command += " " + Quote(a);
  }
  command += " < " + Quote(in.string()) + " > " + Quote(out.string()) + " 2> " + Quote(err.string());
  const int raw = std::system(command.c_str());
  RunResult r;
  // std::system gives a wait status, not an exit code, so it has to be unpacked; -1 stands for a
  // shell that did not exit normally.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream lines(ReadAll(out));
  // A newline at the end of the output adds no empty entry, and a last line without one is still
  // kept.
  for (std::string line; std::getline(lines, line);) {
    r.out.push_back(line);
  }
  r.err = ReadAll(err);
  return r;
}

}  // namespace

// If a pipe cannot be made, the members keep their defaults and Send returns no lines.
Session::Session(const std::vector<std::string>& args) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (::pipe(in) != 0 || ::pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child must not keep the parent's ends: holding the write end of its own stdin, it would
  // never see end of file there.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argv = {TAVELON_BINARY, "--headless"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers lead into argv's strings, so argv must be complete before this loop and outlive
  // the spawn call.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::signal(SIGPIPE, SIG_IGN);
  // The parent has closed its copies of the child's ends by now, so reading from_ can reach end of
  // file once the child is gone.
  to_ = in[1];
  from_ = ::fdopen(out[0], "r");
}

// The write end is closed before the wait, so a child still reading stdin meets end of file. After
// a successful Quit only from_ is left to close.
Session::~Session() {
  if (to_ >= 0) ::close(to_);
  if (from_ != nullptr) std::fclose(from_);
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::vector<std::string> Session::Send(const std::string& command) {
  std::vector<std::string> lines;
  const std::string line = command + "\n";
  // With SIGPIPE ignored by the constructor, writing to a child that has gone fails here instead
  // of killing the test program.
  if (to_ < 0 || from_ == nullptr || ::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return lines;
  }
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, from_) != nullptr) {
    std::string answer(buffer);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    lines.push_back(answer);
    // Reading must stop at the final line, since the child writes nothing more until the next
    // command and another fgets would block.
    if (answer == "ok" || answer.starts_with("ok ") || answer.starts_with("exited ") || answer.starts_with("error ")) {
      break;
    }
  }
  return lines;
}

std::string Session::Ask(const std::string& command) {
  const auto lines = Send(command);
  return lines.empty() ? std::string() : lines.back();
}

int Session::Quit() {
  Send("quit");
  ::close(to_);
  to_ = -1;
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
    // Marks the child as reaped, so the destructor does not wait for it again.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return -1;
}

std::vector<std::string> ScreenRows(const RunResult& r, std::size_t from) {
  std::vector<std::string> rows;
  // out[from] is the mode line, so the rows are out[from + 1] to out[from + 25]; output that ends
  // early gives fewer, which MessageLine checks for.
  for (std::size_t i = from + 1; i < r.out.size() && i <= from + 25; ++i) {
    const std::string& line = r.out[i];
    rows.push_back(line.size() >= 2 ? line.substr(1, line.size() - 2) : line);
  }
  return rows;
}

std::size_t FindLine(const RunResult& r, const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < r.out.size(); ++i) {
    if (r.out[i] == text) {
      return i;
    }
  }
  return std::string::npos;
}

Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return picture;
  }
  // The format is set before PNG_IMAGE_SIZE, which computes the buffer from it: three bytes a
  // pixel for RGB.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    return picture;
  }
  // The size is filled in only after the pixels have been decoded, so a file with a good header
  // but broken data also gives width 0.
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    // Bytes AA, 55, 00 become 0xAA5500.
    picture.rgb.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  }
  return picture;
}

std::string ScriptOf(const std::vector<Exchange>& exchanges) {
  std::string script;
  for (const Exchange& e : exchanges) {
    script += e.command + "\n";
  }
  return script;
}

std::vector<std::vector<std::string>> Answers(const RunResult& r) {
  const auto final_line = [](const std::string& line) {
    return line == "ok" || line.rfind("ok ", 0) == 0 || line.rfind("exited ", 0) == 0 || line.rfind("error ", 0) == 0;
  };
  std::vector<std::vector<std::string>> answers;
  // True while an answer still lacks its final line. "mode 3", its rows and "ok" thus form one
  // answer; output cut off midway leaves a last answer without a final line.
  bool open = false;
  for (const std::string& line : r.out) {
    if (!open) {
      answers.emplace_back();
    }
    answers.back().push_back(line);
    open = !final_line(line);
  }
  return answers;
}

::testing::AssertionResult Answered(const RunResult& r, const std::vector<Exchange>& exchanges) {
  const auto answers = Answers(r);
  std::string wrong;
  // Commands and answers are paired by position. A missing answer counts as wrong even where any
  // answer would do, while answers beyond the last exchange are ignored.
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    const Exchange& e = exchanges[i];
    if (i >= answers.size()) {
      wrong += "\n  " + e.command + ": no answer";
    } else if (!e.answer.empty() && answers[i].back() != e.answer) {
      wrong += "\n  " + e.command + ": answered \"" + answers[i].back() + "\", expected \"" + e.answer + "\"";
    }
  }
  if (wrong.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "commands answered otherwise:" << wrong;
}

// These are five commands, so a caller's own answers start at index 5 of Answers when each is
// answered.
std::string ToMainMenu() { return "key enter\nwait 2500\nidle\nkey space\nidle\n"; }

fs::path BundledData() { return fs::path(TAVELON_BINARY).parent_path() / "data"; }

std::string MessageLine(const RunResult& r, std::size_t at) {
  const auto rows = ScreenRows(r, at);
  if (rows.size() != 25) return "(no text screen)";
  // Rows in UTF-8: the frame's "\u2551" is three bytes.
  const std::string& row = rows[12];
  // The outermost bars are taken. With left at 10 and right at 40, the text is the 27 bytes from
  // 13 to 39; a single bar makes both equal and means no message.
  const auto left = row.find("\u2551");
  const auto right = row.rfind("\u2551");
  if (left == std::string::npos || right == left) return "(no message)";
  std::string inner = row.substr(left + 3, right - left - 3);
  // In a blank row nothing but spaces is found, npos makes this erase everything, and the next
  // line then works on an empty string.
  inner.erase(0, inner.find_first_not_of(' '));
  inner.erase(inner.find_last_not_of(' ') + 1);
  return inner;
}

std::string MessageLine(const RunResult& r) {
  // The whole line must match, so a graphics screen answering "mode 16" is passed over.
  const std::size_t at = FindLine(r, "mode 3");
  if (at == std::string::npos) return "(no text screen)";
  return MessageLine(r, at);
}

}  // namespace e2e
