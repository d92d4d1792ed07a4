/*
 * Starts programs and opens files without tying them to this process. OpenFile decides between
 * running a file and handing it to the desktop; on POSIX both ways, like StartDetached, end in
 * SpawnDetached, while Windows uses ShellExecuteW or CreateProcessW. SpawnDetached forks twice and
 * learns through a pipe whether the exec worked, so success means that the program was started,
 * not that it finished well. Failures pass through Fail, which lets a function set the error and
 * return false in one statement.
 */
#include "framework/platform/Launcher.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "framework/platform/Paths.h"

namespace vostra::platform {

namespace {

bool Fail(PtrError aError, std::string aReason) {
  return TError::SetErrorResult(false, aError, TError::Make(ecOtherError, std::move(aReason)));
}

#ifdef _WIN32

bool ShellOpen(const std::filesystem::path& aFile, TShowMode aShow, PtrError aError) {
  auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", aFile.c_str(), nullptr, nullptr,
                    aShow == TShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  if (rc > 32) return true;
  return Fail(aError, std::system_category().message(static_cast<int>(GetLastError())));
}

std::wstring QuoteArg(const std::wstring& aArg) {
  std::wstring out = L"\"";
  int slashes = 0;
  for (wchar_t c : aArg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes count as escapes only in front of a quote. One backslash before a quote becomes
    // three (1 * 2 + 1) and then the quote; before other characters the run is copied unchanged.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  // A run at the end stands before the closing quote, so it is doubled to keep that quote from
  // being escaped.
  out.append(slashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

#else

// Everything the child needs is prepared before fork: between fork and exec
// only async-signal-safe calls are made.
bool SpawnDetached(const std::string& aProgram, const std::vector<std::string>& aArgs,
                   PtrError aError) {
  std::vector<std::string> args;
  args.reserve(aArgs.size() + 1);
  args.push_back(aProgram);
  args.insert(args.end(), aArgs.begin(), aArgs.end());
  // These pointers lead into the strings of args, which must neither change nor go away before the
  // exec.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  bool searchPath = aProgram.find('/') == std::string::npos;

  // The grandchild reports a failed exec through this pipe; a successful exec
  // closes it (close-on-exec) and the parent reads end of file.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Fail(aError, std::generic_category().message(errno));
  pid_t child = fork();
  if (child < 0) {
    // Saved because the close calls may overwrite errno.
    int err = errno;
    close(fds[0]);
    close(fds[1]);
    return Fail(aError, std::generic_category().message(err));
  }
  if (child == 0) {
    close(fds[0]);
    // The new session cuts the tie to our terminal. The second fork then leaves a process that
    // does not lead the session and so cannot gain a controlling terminal by opening one.
    setsid();
    pid_t grandchild = fork();
    // The middle process ends at once, so the parent's waitpid is short and the grandchild is
    // never ours to reap. Exit code 1 tells the parent that the second fork failed.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    // The signal mask and ignored signals survive an exec, so both are reset lest the new program
    // inherit our settings.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int nullFd = open("/dev/null", O_RDONLY);
    if (nullFd >= 0) {
      dup2(nullFd, STDIN_FILENO);
      // If standard input was closed, open returns descriptor 0 itself, which must then stay open.
      if (nullFd != STDIN_FILENO) close(nullFd);
    }
    if (searchPath)
      execvp(argv[0], argv.data());
    else
      execv(argv[0], argv.data());
    int err = errno;
    ssize_t ignored = write(fds[1], &err, sizeof err);
    (void)ignored;
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  // Must precede the read: while the parent holds a write end, the pipe never reaches end of file
  // and the read would hang after a successful exec.
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErr = 0;
  ssize_t n;
  while ((n = read(fds[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Fail(aError, std::generic_category().message(EAGAIN));
  }
  // A full int is the errno of the failed exec; end of file gives n == 0 and means that the exec
  // went through.
  if (n == static_cast<ssize_t>(sizeof execErr)) {
    return Fail(aError, std::generic_category().message(execErr));
  }
  return true;
}

// Adds execute permission wherever read permission is given.
bool MakeExecutable(const std::filesystem::path& aFile, PtrError aError) {
  using std::filesystem::perms;
  std::error_code ec;
  auto p = std::filesystem::status(aFile, ec).permissions();
  if (ec) {
    return Fail(aError, ec.message());
  }
  // Turns 0644 into 0755 and 0640 into 0750; the owner gets the right in any case.
  perms add = perms::owner_exec;
  if ((p & perms::group_read) != perms::none) add |= perms::group_exec;
  if ((p & perms::others_read) != perms::none) add |= perms::others_exec;
  std::filesystem::permissions(aFile, add, std::filesystem::perm_options::add, ec);
  if (ec) {
    return Fail(aError, ec.message());
  }
  return true;
}

#endif

}  // namespace

bool StartDetached(const std::filesystem::path& aProgram, const std::vector<std::string>& aArgs,
                   PtrError aError) {
#ifdef _WIN32
  std::wstring cmd = QuoteArg(aProgram.wstring());
  // Arguments are quoted one by one, so spaces inside one do not split it.
  for (auto& a : aArgs) cmd += L" " + QuoteArg(PathFromUtf8(a).wstring());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi)) {
    return Fail(aError, std::system_category().message(static_cast<int>(GetLastError())));
  }
  // Closing the handles only gives up our hold on the process; it keeps running.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
#else
  return SpawnDetached(PathToUtf8(aProgram), aArgs, aError);
#endif
}

bool OpenWithDesktop(const std::filesystem::path& aFile, TShowMode aShow, PtrError aError) {
#ifdef _WIN32
  return ShellOpen(aFile, aShow, aError);
#else
  return SpawnDetached("xdg-open", {PathToUtf8(aFile)}, aError);
#endif
}

bool IsDirectProgram(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::array<char, 4> head{};
  in.read(head.data(), head.size());
  auto n = in.gcount();
  if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7F
  // escape. A file that is missing or shorter than four bytes fails the length test.
  return n == 4 && std::memcmp(head.data(),
                               "\x7F"
                               "ELF",
                               4) == 0;
}

bool OpenFile(const std::filesystem::path& aFile, TShowMode aShow, PtrError aError) {
#ifdef _WIN32
  return ShellOpen(aFile, aShow, aError);
#else
  if (!IsDirectProgram(aFile)) return OpenWithDesktop(aFile, aShow, aError);
  if (!MakeExecutable(aFile, aError)) return false;
  // A bare relative name such as tool has no slash, and SpawnDetached would look it up on PATH
  // instead of starting this file.
  auto program = aFile.is_absolute() ? aFile : std::filesystem::absolute(aFile);
  return SpawnDetached(PathToUtf8(program), {}, aError);
#endif
}

}  // namespace vostra::platform
