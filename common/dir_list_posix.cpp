// A 32-bit system's readdir fails on a file system with 64-bit inode numbers or directory
// offsets, as the disks of 64-bit machines have, unless it is the large-file one.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's own switch
#define _FILE_OFFSET_BITS 64

#include "dir_list.h"

#include "dos_path.h"

#include <cerrno>
#include <dirent.h>

bool list_directory(const char* dir, std::string_view pattern,
                    const std::function<void(std::string_view name)>& found) {
    // The directory is found as a run finds the daily log in it, whatever the case of its name.
    path_room room;
    DIR* d = opendir(*dir == '\0' ? "." : dos_match(dir, room));
    if (d == nullptr) {
        return false;
    }
    // readdir gives each entry of a directory once even while others add and remove entries;
    // one added meanwhile may or may not be seen. Its end and its failure differ only in errno.
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d); // NOLINT(concurrency-mt-unsafe): one thread
        if (e == nullptr) {
            break;
        }
        std::string_view name = e->d_name;
        if (fits_name_pattern(name, pattern)) {
            found(name);
        }
    }
    bool listed = errno == 0;
    closedir(d);
    return listed;
}
