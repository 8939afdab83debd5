#include "bulletins.h"

bool create_bulletins(console& /*con*/) {
    return true;
}

bool write_final_sections(console& /*con*/, const run_tallies& /*t*/) {
    return true;
}
