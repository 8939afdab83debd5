#include "command_line.h"

#include "dos_path.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <windows.h>

// The command prompt hands every argument over as typed, patterns too, so the program expands
// them itself, as a POSIX shell would before the start: `ascview *.asc`, `ascview logs\*.asc`.
// Neither * nor ? can stand in a file name here, so a pattern is never a name, and one that
// was quoted is expanded all the same.

namespace {

// The code page in which the runtime hands over the arguments and in which fopen takes a
// name back: that of the narrow file functions, by its number, since it may be UTF-8.
UINT narrow_code_page() {
    return AreFileApisANSI() != 0 ? GetACP() : GetOEMCP();
}

std::wstring widen(const char* text, UINT code_page) {
    int n = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
    if (n <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, text, -1, wide.data(), n);
    wide.pop_back();
    return wide;
}

// The narrow form of a path; false when the code page lacks one of its characters.
bool narrow(const std::wstring& wide, UINT code_page, std::string& text) {
    // UTF-8 holds every character, and its conversion takes neither flag nor default.
    bool utf8 = code_page == CP_UTF8;
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* lossy_out = utf8 ? nullptr : &lossy;
    int n = WideCharToMultiByte(code_page, flags, wide.c_str(), -1, nullptr, 0, nullptr, lossy_out);
    if (n <= 0) {
        return false;
    }
    text.assign(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, flags, wide.c_str(), -1, text.data(), n, nullptr, lossy_out);
    text.pop_back();
    return lossy == FALSE;
}

// Where the last part of a path begins: after its last separator, or after the colon of a
// drive ("C:*.asc" looks in the current directory of C:).
std::size_t last_part(const std::wstring& path) {
    std::size_t at = path.find_last_of(L"\\/");
    if (at != std::wstring::npos) {
        return at + 1;
    }
    return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

struct match {
    std::wstring name; // the whole name, by which the matches are sorted
    std::string path;  // the narrow path that opens the file
};

// In the order of the file system's own names, which ignores case, and ties (in a directory
// that tells case) by the exact characters, so that every start lists them alike.
bool comes_before(const match& a, const match& b) {
    int order = CompareStringOrdinal(a.name.c_str(), -1, b.name.c_str(), -1, TRUE);
    if (order == CSTR_EQUAL) {
        order = CompareStringOrdinal(a.name.c_str(), -1, b.name.c_str(), -1, FALSE);
    }
    return order == CSTR_LESS_THAN;
}

} // namespace

// The command prompt's own tools take options that begin with '/', in any case, and so do
// the programs: "/check" is "--check", never a run. A path that begins with '/' is rare here,
// where paths begin with a drive or a backslash; after "--", ascview takes it as a file.
std::string slash_option_spelling(std::string_view arg) {
    if (!arg.starts_with('/')) {
        return std::string(arg);
    }
    // The help of the command prompt's tools; "/h" is "-h", as a short option.
    if (arg == "/?") {
        return "--help";
    }
    if (arg.size() == 1) {
        return "-/"; // an option, and one that no program has
    }
    // A name of one letter is a short option, as "-o" is: "/o report.html". Any other name,
    // "/-" too, is a long one.
    const std::size_t name_end = std::min(arg.find('='), arg.size());
    const char first = ascii_lower(arg[1]);
    std::string spelt = name_end == 2 && first >= 'a' && first <= 'z' ? "-" : "--";
    for (std::size_t i = 1; i < name_end; ++i) {
        spelt += ascii_lower(arg[i]);
    }
    spelt += arg.substr(name_end);
    return spelt;
}

std::vector<std::string> file_argument_names(const char* arg) {
    const UINT code_page = narrow_code_page();
    const std::wstring pattern = widen(arg, code_page);
    if (pattern.find_first_of(L"*?") == std::wstring::npos) {
        return {arg};
    }
    // Only the last part is matched, as in the command prompt: a wildcard before it makes a
    // pattern that matches nothing.
    const std::wstring dir = pattern.substr(0, last_part(pattern));
    std::vector<match> matches;
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    do {
        // A pattern never names the directory itself or its parent, as in a POSIX shell.
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) {
            continue;
        }
        match m{found.cFileName, {}};
        // A name the narrow code page cannot hold would not open under it; its short name,
        // where the file system keeps one, always does.
        if (!narrow(dir + m.name, code_page, m.path) && found.cAlternateFileName[0] != L'\0') {
            (void)narrow(dir + found.cAlternateFileName, code_page, m.path);
        }
        matches.push_back(std::move(m));
    } while (FindNextFileW(h, &found) != 0);
    FindClose(h);
    std::sort(matches.begin(), matches.end(), comes_before);
    std::vector<std::string> names;
    names.reserve(matches.size());
    for (match& m : matches) {
        names.push_back(std::move(m.path));
    }
    return names;
}
