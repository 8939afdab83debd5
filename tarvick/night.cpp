#include "night.h"

#include "bulletins.h"
#include "entries.h"
#include "file_probe.h"
#include "log_directory.h"
#include "sys_file.h"
#include "text_file.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view no_log_directory = "cannot be opened, as its directory is not there";
constexpr std::string_view refused_beside = "cannot be written: {} takes no new file";
constexpr std::string_view board_directory = "the board's directory";
constexpr std::string_view unflushed = "cannot be flushed to the disk";

// How the daily log stands before its night changes anything.
enum class log_state {
    readable,
    missing,      // not there, or no file: a day without calls, as it always was
    no_directory, // its directory is not there: a mistyped tarvick.cfg, a share not yet
                  // mounted, a disk not yet in
    unreadable,   // there, but it cannot be read now: a permission, a failing disk
};

log_state look_at_log(const char* path, int& why) {
    // A pipe is not looked at: what opens it is the run's open, which waits for its writer.
    if (is_named_pipe(path)) {
        why = 0;
        return log_state::readable;
    }
    why = read_probe(path, read_kind::file_or_pipe);
    if (why == 0) {
        return log_state::readable;
    }
    // The log's directory decides: a day without a log, or a log directory not there.
    if (why == ENOENT && names_no_directory(log_directory_of(path))) {
        return log_state::no_directory;
    }
    return no_file_there(why) ? log_state::missing : log_state::unreadable;
}

// Tells that path could not be replaced whole, as s and why say: where the new file could not
// be made beside it, the directory that takes none is named, not the file.
void tell_replace_failed(const night_voice& v, std::string_view message, const char* path,
                         file_status s, int why) {
    path_room dir;
    if (s == file_status::open_failed && refused_by_directory(path, why, dir)) {
        v.con.print(message);
        const std::string_view d = std::strcmp(dir.data(), ".") == 0 ? board_directory : dir.data();
        v.reasons.failed(path, refused_beside, why, {d});
        return;
    }
    v.tell(message, path, s == file_status::open_failed ? cannot_write : cannot_replace, why);
}

// Makes the night undoable before its first change: a night done again cuts error.asc back
// to the size the unfinished run found; a new night records its log and that size, flushed
// to the disk. False, the failure told, when that fails, and the night must change nothing.
bool begin_night(const night_voice& v, const board_files& board, night_task& task) {
    night_record& r = task.record;
    if (task.again) {
        if (r.left == night_left::all && !cut_error_list(board.errors, r.errors_size)) {
            v.tell(error_list_cut_failed, board.errors.name.data(), cannot_cut, errno);
            return false;
        }
        return true;
    }
    r.errors_size = error_list_size(board.errors);
    r.left = night_left::all;
    int why = 0;
    const file_status s = write_night_record(board.journal.name.data(), r, &why);
    if (s != file_status::ok) {
        tell_replace_failed(v, journal_messages.writing.for_status(s), board.journal.name.data(), s,
                            why);
    }
    return s == file_status::ok;
}

// The end of a night whose every file is written: the directory flushed, so that the files
// it created stay after a power cut, then the record gone, or, where a bulletin was not
// written whole, told that only the bulletins are left.
night_end finish_night(const night_voice& v, const board_files& board, night_task& task,
                       bool bulletins_whole) {
    const char* journal = board.journal.name.data();
    const night_end stays =
        task.record.left == night_left::all ? night_end::again : night_end::bulletins;
    if (!sys_flush_directory(".")) {
        v.reasons.failed(board_directory, unflushed, errno);
        return stays;
    }
    if (bulletins_whole) {
        if (!remove_night_record(journal)) {
            v.tell(journal_remove_failed, journal, cannot_remove, errno);
            return stays;
        }
        return night_end::done;
    }
    if (task.record.left == night_left::all) {
        task.record.left = night_left::bulletins;
        int why = 0;
        const file_status s = write_night_record(journal, task.record, &why);
        if (s != file_status::ok) {
            tell_replace_failed(v, journal_messages.writing.write_failed, journal, s, why);
            return night_end::again;
        }
    }
    return night_end::bulletins;
}

} // namespace

void echo_log_directory(console& con, const path_buffer& directory) {
    con.print(directory.data());
}

night_outcome do_night(const night_voice& v, const board_files& board, const path_buffer& directory,
                       night_task& task) {
    night_outcome out;
    v.reasons.night(task.record.log);
    echo_log_directory(v.con, directory);
    path_buffer logfile = directory;
    join_daily_log_path(logfile, task.record.log);
    int why = 0;
    const log_state state = look_at_log(logfile.data(), why);
    const bool bulletins_only = task.again && task.record.left == night_left::bulletins;
    // Where this night cannot be finished now, what the next run finds of it.
    const night_end stopped = bulletins_only ? night_end::bulletins
                              : task.again   ? night_end::again
                                             : night_end::untouched;
    out.failed = true;
    if (state == log_state::no_directory || state == log_state::unreadable) {
        // A failure that may pass: the night is left for the next run, which reads every
        // day since.
        v.tell(log_open_failed, logfile.data(),
               state == log_state::no_directory ? no_log_directory : cannot_open, why);
        out.end = stopped;
        return out;
    }
    if (!begin_night(v, board, task)) {
        out.end = stopped;
        return out;
    }
    out.end = bulletins_only ? night_end::bulletins : night_end::again;

    const bulletin_paths bulletins = board.bulletin_names();
    bool bulletins_whole = create_bulletins(v, bulletins);
    if (task.date_unopened) {
        v.con.print(date_messages.opening);
    }
    run_tallies tallies;
    {
        text_reader log;
        if (state == log_state::readable && log.open(logfile.data())) {
            const entries_status entries =
                scan_daily_log(v, log, tallies, {bulletins[0], board.errors.name.data()},
                               bulletins_only ? entries_wanted::new_users : entries_wanted::all);
            if (!log.close()) {
                v.reasons.failed(logfile.data(), cannot_read, log.error());
                return out;
            }
            if (entries == entries_status::torn) {
                return out;
            }
            bulletins_whole &= entries == entries_status::written;
        } else {
            // Without a daily log the day counts as empty: date.now still moves on and the
            // bulletins still get their final sections. A log there when looked at and gone or
            // locked when opened is left for the next run like one that cannot be read.
            const int open_why = state == log_state::readable ? log.error() : why;
            v.tell(log_open_failed, logfile.data(), cannot_open, open_why);
            if (!no_file_there(open_why)) {
                return out;
            }
            out.empty = true;
        }
    }

    v.con.clear_screen();
    file_status dated = file_status::ok;
    if (!bulletins_only) {
        int date_why = 0;
        dated = write_date_file(task.next, board.date.name.data(), &date_why);
        if (dated != file_status::ok) {
            tell_replace_failed(v, date_messages.writing.for_status(dated), board.date.name.data(),
                                dated, date_why);
        }
        // Today's name not stored whole: the next run does the night again.
        if (dated == file_status::io_failed) {
            return out;
        }
    }
    bulletins_whole &= write_final_sections(v, tallies, bulletins);
    // A date.now that could not be advanced keeps the record, and the next run does this
    // night again rather than add its entries twice.
    if (dated != file_status::ok) {
        return out;
    }
    out.end = finish_night(v, board, task, bulletins_whole);
    out.failed = out.empty || out.end != night_end::done;
    return out;
}
