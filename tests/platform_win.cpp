// The test harness on Windows: programs started with CreateProcessW, their standard streams
// on files. Windows has no /dev/full, no named pipes in the file system and no non-blocking
// anonymous pipes for ReadFile, so the cases that need them skip, saying so. A daily log can
// still be one of the system's named pipes, which tarvick.cfg leads to.

#include "test_util.h"

#include "sys_file_win.h"

#include <fcntl.h>
#include <io.h>
#include <map>
#include <windows.h>

namespace test {

namespace {

// The processes started and not yet waited for, by id: the handle is what gives the status.
std::map<long, HANDLE>& started() {
    static std::map<long, HANDLE> handles;
    return handles;
}

// The daily-log pipes made and not yet opened for writing, by path.
std::map<std::wstring, HANDLE>& pipes() {
    static std::map<std::wstring, HANDLE> handles;
    return handles;
}

std::wstring widen(std::string_view s) {
    if (s.empty()) {
        return {};
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// One argument as the runtime's command-line parser splits it back out: quoted when it holds
// blanks or quotes, with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, L'\\');
    return q + L'"';
}

HANDLE open_inherited(const std::filesystem::path& p, bool output) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Backup semantics let a directory open as input; every read of it then fails.
    return output ? CreateFileW(p.c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)
                  : CreateFileW(p.c_str(), GENERIC_READ, share, &inherit, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Waits up to ms for a started program and gives its exit status; one still running then is
// ended, and gives -1.
int wait_for(long pid, DWORD ms) {
    auto it = started().find(pid);
    if (it == started().end()) {
        return -1;
    }
    HANDLE h = it->second;
    started().erase(it);
    DWORD status = 0;
    bool ok = WaitForSingleObject(h, ms) == WAIT_OBJECT_0 && GetExitCodeProcess(h, &status);
    if (!ok) {
        TerminateProcess(h, 1);
        WaitForSingleObject(h, INFINITE);
    }
    CloseHandle(h);
    return ok ? static_cast<int>(status) : -1;
}

} // namespace

std::filesystem::path null_device() {
    return "NUL";
}

long start_program(const std::filesystem::path& dir, const char* program,
                   const std::vector<std::string>& args, const redirect& io) {
    std::wstring command = quoted(widen(program));
    for (const std::string& a : args) {
        command += L' ' + quoted(widen(a));
    }
    // An empty path leaves that stream without a handle.
    auto attach = [](const std::filesystem::path& p, bool output) {
        return p.empty() ? nullptr : open_inherited(p, output);
    };
    HANDLE in = attach(io.in, false);
    HANDLE out = attach(io.out, true);
    HANDLE err = !io.err.empty() && io.err == io.out ? out : attach(io.err, true);
    long id = -1;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in;
        si.hStdOutput = out;
        si.hStdError = err;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                           &si, &pi) != 0) {
            CloseHandle(pi.hThread);
            id = static_cast<long>(pi.dwProcessId);
            started()[id] = pi.hProcess;
        }
    }
    for (HANDLE h : {in, out, err == out ? nullptr : err}) {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) {
            CloseHandle(h);
        }
    }
    return id;
}

int wait_program(long pid) {
    return wait_for(pid, INFINITE);
}

int wait_program_within(long pid, std::chrono::seconds limit) {
    return wait_for(pid, static_cast<DWORD>(limit.count() * 1000));
}

bool kill_program(long pid) {
    auto it = started().find(pid);
    return it != started().end() && TerminateProcess(it->second, 1) != 0;
}

std::string from_console(std::string bytes) {
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            lf += "<LF without CR>";
        }
        lf += bytes[i];
    }
    return lf;
}

std::filesystem::path full_device() {
    return {};
}

// No file here opens and then fails its reads as a failing disk does; the cases skip.
std::filesystem::path unreadable_file() {
    return {};
}

// The read-only attribute would stop a write, but a probe reports it in other words than the
// immutable attribute of Linux; the cases skip.
bool forbid_writes(const std::filesystem::path&) {
    return false;
}

void allow_writes(const std::filesystem::path&) {}

bool make_fifo(const std::filesystem::path&) {
    return false;
}

std::filesystem::path make_log_pipe(const board& b) {
    // A name of this process's own, since every test's pipes are in one namespace: ten
    // characters, as a daily log's name in date.now.
    static unsigned made = 0;
    std::string name = std::to_string(GetCurrentProcessId() % 10000 + 10000).substr(1) +
                       std::to_string(made++ % 100 + 100).substr(1) + ".log";
    std::filesystem::path pipe = L"\\\\.\\pipe\\" + widen(name);
    HANDLE h = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1,
                                65536, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    pipes()[pipe.wstring()] = h;
    b.write("tarvick.cfg", "\\\\.\\pipe\\");
    b.write("date.now", name + "\r\n");
    return pipe;
}

int open_fifo_writer(const std::filesystem::path& p) {
    auto it = pipes().find(p.wstring());
    if (it == pipes().end()) {
        return -1;
    }
    HANDLE h = it->second;
    pipes().erase(it);
    // The pipe was made not to wait, so that the connection can be looked for with a limit;
    // once the reader is there, writes wait for room as a FIFO's do.
    bool connected = eventually([h] {
        return ConnectNamedPipe(h, nullptr) != 0 || GetLastError() == ERROR_PIPE_CONNECTED;
    });
    DWORD wait = PIPE_READMODE_BYTE | PIPE_WAIT;
    if (!connected || SetNamedPipeHandleState(h, &wait, nullptr, nullptr) == 0) {
        CloseHandle(h);
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
    }
    return fd;
}

bool write_when_drained(const std::filesystem::path& p, const std::vector<std::string>& pieces,
                        const std::function<void(std::size_t)>& before) {
    int fd = open_fifo_writer(p);
    if (fd < 0) {
        return false;
    }
    HANDLE h = sys_handle(fd);
    bool ok = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (before) {
            before(i);
        }
        // The reader has taken all that was written when the flush returns.
        const std::string& piece = pieces[i];
        DWORD done = 0;
        ok = ok && WriteFile(h, piece.data(), static_cast<DWORD>(piece.size()), &done, nullptr) &&
             done == piece.size() && FlushFileBuffers(h);
    }
    return _close(fd) == 0 && ok;
}

int open_fifo_both_ends(const std::filesystem::path&) {
    return -1;
}

// Windows has no poll for a pipe's descriptor; with no named pipes here nothing waits on one.
std::string read_within(int, std::size_t) {
    return {};
}

int nonblocking_pipe(std::string_view, int& write_end) {
    write_end = -1;
    return -1;
}

int unreadable_descriptor(const std::filesystem::path& dir) {
    // A directory opened with backup semantics fails every ReadFile.
    HANDLE h = CreateFileW(dir.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
    }
    return fd;
}

} // namespace test
