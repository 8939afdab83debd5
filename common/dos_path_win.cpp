#include "dos_path.h"

// Windows' file systems find a name whatever its case, as DOS did: every path reaches its file
// as it is written.
const char* dos_match(const char* path, path_room& /*room*/) {
    return path;
}

char path_separator() {
    return '\\';
}

// "C:" names the current directory of drive C, so a name may follow its colon directly.
bool ends_in_separator(std::string_view directory) {
    return directory.empty() || directory.back() == '\\' || directory.back() == '/' ||
           (directory.size() == 2 && directory.back() == ':');
}
