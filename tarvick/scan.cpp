#include "scan.h"

bool scan_daily_log(console& /*con*/, text_reader& /*log*/, run_tallies& /*t*/) {
    return true;
}
