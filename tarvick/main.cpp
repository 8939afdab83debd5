// tarvick: the daily statistics run. It turns the daily log named in date.now into the five
// bulletin files and the error list, then names today's log for the next run.

#include "bulletins.h"
#include "console.h"
#include "control.h"
#include "scan.h"
#include "tallies.h"
#include "text_file.h"

#include <string_view>

int main() {
    console con;
    bool ok = true;

    path_buffer logfile{};
    ok &= read_log_directory(con, logfile) == file_status::ok;
    con.print(logfile.data());

    ok &= create_bulletins(con);

    name_buffer filename{};
    ok &= read_daily_log_name(con, filename) == file_status::ok;
    run_tallies tallies;
    {
        text_reader log;
        // Without a daily log the day counts as empty: the date still advances and the
        // bulletins still get their final sections.
        if (open_daily_log(con, logfile, filename, log)) {
            ok &= scan_daily_log(con, log, tallies);
            ok &= log.close();
        } else {
            ok = false;
        }
    }

    ok &= get_date(con) == file_status::ok;
    ok &= write_final_sections(con, tallies);
    ok &= con.flush();
    return ok ? 0 : 1;
}
