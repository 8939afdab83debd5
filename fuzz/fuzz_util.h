#pragma once
// Shared by the fuzz targets: a scratch directory per process, whole-file writes and reads,
// the reference decoding of DOS text, and a check that aborts with a message.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct history;
struct period_totals;
struct report_heading;

namespace fuzz {

/// Makes a fresh directory under TMPDIR (or /dev/shm, or the system's temporary directory) the
/// current directory, once per process; it is removed when the process ends normally.
void enter_scratch_dir();
/// Writes bytes exactly, replacing whatever stood at path (a file or a directory).
void put_file(const char* path, std::string_view bytes);
/// Puts an empty directory at path, replacing whatever stood there.
void put_dir(const char* path);
/// Removes path, a file or a directory tree; nothing when it is missing.
void remove_path(const char* path);
/// The whole file; empty when it is missing.
std::string slurp(const char* path);

/// What a text-mode reader should deliver from the bytes on disk: everything before the
/// first Ctrl-Z, with each CR LF turned into LF.
std::string decode_dos(std::string_view disk);
/// The next piece of the decoded text as the bounded line read cuts it, taken off rest: up to
/// limit characters, ending after a line end or when the limit is reached; empty at the end.
std::string_view next_piece(std::string_view& rest, std::size_t limit);
/// All pieces of the decoded text, in order.
std::vector<std::string_view> split_pieces(std::string_view decoded, std::size_t limit);
/// The text of a piece as the zero-terminated buffers see it: up to its first NUL.
std::string_view c_text(std::string_view piece);

/// The report of that history and period as its program writes it to a file in the scratch
/// directory: the page when page is set, else the text.
std::string written_report(const history& h, const period_totals& p, const report_heading& heading,
                           bool page);

/// Whether s is valid UTF-8 (shortest forms only, no surrogates) without a control character
/// but the LF.
bool clean_utf8(std::string_view s);

/// Aborts with the message when the condition fails, so libFuzzer records the input.
void check(bool ok, const char* what);

} // namespace fuzz
