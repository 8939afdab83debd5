#include "board.h"

#include "control.h"
#include "entries.h"
#include "journal.h"

bulletin_paths board_files::bulletin_names() const {
    bulletin_paths names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = bulletins[i].name.data();
    }
    return names;
}

void find_board_files(board_files& files) {
    constexpr std::size_t count = 3 + bulletin_files.size();
    std::array<const char*, count> names = {config_file, date_file, error_file};
    std::copy(bulletin_files.begin(), bulletin_files.end(), names.begin() + 3);
    std::array<found_name, count> found;
    dos_match_names(names, found);
    files.config = found[0];
    files.date = found[1];
    files.errors = found[2];
    std::copy(found.begin() + 3, found.end(), files.bulletins.begin());
    // The record is this program's own, missing on every night that goes well: looking for it
    // in other cases would look through the directory on every run.
    files.journal = own_name(journal_file);
}
