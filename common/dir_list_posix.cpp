#include "dir_list.h"

#include <dirent.h>

bool list_directory(const char* dir, std::string_view pattern,
                    const std::function<void(std::string_view name)>& found) {
    DIR* d = opendir(*dir == '\0' ? "." : dir);
    if (d == nullptr) {
        return false;
    }
    // readdir gives each entry of a directory once even while others add and remove entries;
    // one added meanwhile may or may not be seen.
    while (const dirent* e = readdir(d)) { // NOLINT(concurrency-mt-unsafe): one thread
        std::string_view name = e->d_name;
        if (fits_name_pattern(name, pattern)) {
            found(name);
        }
    }
    closedir(d);
    return true;
}
