#include "board.h"

#include "control.h"
#include "journal.h"
#include "scan.h"

bulletin_paths board_files::bulletin_names() const {
    bulletin_paths names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = bulletins[i].name.data();
    }
    return names;
}

void find_board_files(board_files& files) {
    constexpr std::size_t count = 4 + bulletin_files.size();
    std::array<const char*, count> names = {config_file, date_file, journal_file, error_file};
    std::copy(bulletin_files.begin(), bulletin_files.end(), names.begin() + 4);
    std::array<found_name, count> found;
    dos_match_names(names, found);
    files.config = found[0];
    files.date = found[1];
    files.journal = found[2];
    files.errors = found[3];
    std::copy(found.begin() + 4, found.end(), files.bulletins.begin());
}
