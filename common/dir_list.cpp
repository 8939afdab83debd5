/*
 * Matches a file name against a pattern one character at a time, stopping at the first misfit.
 */
#include "dir_list.h"

#include "dos_path.h"

bool fits_name_pattern(std::string_view name, std::string_view pattern) {
    // Equal lengths keep pattern[i] in range below.
    if (name.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // With pattern "######.log", 122494.LOG fits but 12249a.log fails at the 'a'.
        bool fits = pattern[i] == '#' ? name[i] >= '0' && name[i] <= '9'
                                      : ascii_lower(name[i]) == ascii_lower(pattern[i]);
        if (!fits) {
            return false;
        }
    }
    return true;
}
