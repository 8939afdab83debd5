// tarvick_bench: the scan over a generated log held in the page cache, what the scan does with
// one connect, logoff or other line, and the cost of one entry written through text_writer
// against a bare open-append-write-close.
//
// The log and the entry files live in a fresh directory under $TARVICK_BENCH_DIR (default
// $TMPDIR, then /tmp), removed at the end; $TARVICK_BENCH_LOG_BYTES sets the log size
// (default 64 MB). Google Benchmark's own flags pass through.

#include "console.h"
#include "entries.h"
#include "log_gen.h"
#include "log_line.h"
#include "tallies.h"
#include "text_file.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t default_log_bytes = 64000000;
constexpr const char* log_name = "bench.log";
constexpr const char* entry_name = "entry.asc";
// Characters of one read, as the scan asks for them.
constexpr std::size_t line_chars = 80;

// A new-user entry as the scan writes it: attribute codes, code page 437 bytes, a name and
// its line end. Only its length and its one LF matter for the cost.
constexpr std::string_view sample_entry = "\x01n\x01c\xC3\xC4\x01h\xC4\xC4\x01n\x01h\xC4\xC4 \x01"
                                          "bSusan Bishop\n";

struct bench_setup {
    std::filesystem::path dir;
    std::uint64_t log_bytes = 0;
    int null_fd = -1;
};

const char* env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

void remove_entry_files() {
    std::error_code ec;
    for (const char* f : {"newuser.asc", "error.asc", entry_name}) {
        std::filesystem::remove(f, ec);
    }
}

void bm_read_lines(benchmark::State& state, const bench_setup& s) {
    while (state.KeepRunning()) {
        text_reader log;
        if (!log.open(log_name)) {
            state.SkipWithError("cannot open the log");
            return;
        }
        std::size_t lines = 0;
        log.take_lines(line_chars, [&](std::string_view, bool) { ++lines; });
        benchmark::DoNotOptimize(lines);
        log.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.log_bytes));
}

void bm_scan(benchmark::State& state, const bench_setup& s) {
    console con(s.null_fd);
    run_reasons reasons{};
    const night_voice voice{con, reasons};
    while (state.KeepRunning()) {
        state.PauseTiming();
        remove_entry_files();
        state.ResumeTiming();
        text_reader log;
        if (!log.open(log_name)) {
            state.SkipWithError("cannot open the log");
            return;
        }
        run_tallies t;
        benchmark::DoNotOptimize(scan_daily_log(voice, log, t));
        log.close();
        benchmark::DoNotOptimize(t);
    }
    con.flush();
    remove_entry_files();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.log_bytes));
}

// The entry path of the scan: open with "a", translate into the fixed buffer, one write at close.
void bm_entry_text_writer(benchmark::State& state) {
    remove_entry_files();
    while (state.KeepRunning()) {
        text_writer out;
        if (!out.open(entry_name, text_writer::mode::append)) {
            state.SkipWithError("cannot open the entry file");
            return;
        }
        out.write(sample_entry);
        benchmark::DoNotOptimize(out.close());
    }
    remove_entry_files();
}

// The floor: the same bytes, already translated, in one bare cycle.
void bm_entry_bare(benchmark::State& state) {
    std::array<char, 2 * sample_entry.size()> disk{};
    std::size_t n = 0;
    for (char c : sample_entry) {
        if (c == '\n') {
            disk[n++] = '\r';
        }
        disk[n++] = c;
    }
    remove_entry_files();
    while (state.KeepRunning()) {
        int fd = ::open(entry_name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("cannot open the entry file");
            return;
        }
        benchmark::DoNotOptimize(::write(fd, disk.data(), n));
        benchmark::DoNotOptimize(::close(fd));
    }
    remove_entry_files();
}

// The lines of one kind from the log, side by side in one buffer as the reader would hold
// them, so that the pieces of the scan are timed on their own, without the reading.
struct line_set {
    std::string bytes;
    std::vector<std::string_view> lines;
};

constexpr std::size_t lines_per_kind = 8000;

line_set lines_of_kind(line_kind kind) {
    line_set set;
    std::vector<std::size_t> ends;
    text_reader log;
    if (!log.open(log_name)) {
        return set;
    }
    for (std::string_view line;
         ends.size() < lines_per_kind && !(line = log.next_line(line_chars)).empty();) {
        if (classify(line) == kind) {
            set.bytes += line;
            ends.push_back(set.bytes.size());
        }
    }
    std::size_t start = 0;
    for (std::size_t end : ends) {
        set.lines.push_back(std::string_view(set.bytes).substr(start, end - start));
        start = end;
    }
    return set;
}

// What the scan does with a line of each kind that writes no entry, as items per second.
void bm_line_pieces(benchmark::State& state, line_kind kind) {
    line_set set = lines_of_kind(kind);
    while (state.KeepRunning()) {
        for (std::string_view line : set.lines) {
            line_kind k = classify(line);
            if (k == line_kind::connect) {
                benchmark::DoNotOptimize(rate_row(word_at(line, 7)));
            } else if (k == line_kind::logoff) {
                std::array<tally, logoff_slots> values{};
                benchmark::DoNotOptimize(counted_logoff_values(line, values));
                benchmark::DoNotOptimize(values);
            }
            benchmark::DoNotOptimize(k);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.lines.size()));
}

bool make_log(const bench_setup& s) {
    std::FILE* f = std::fopen(log_name, "wb");
    if (f == nullptr) {
        return false;
    }
    log_counts counts;
    bool ok = write_daily_log(f, s.log_bytes, 1, counts);
    ok &= std::fclose(f) == 0;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }

    bench_setup s;
    s.log_bytes = std::strtoull(
        env_or("TARVICK_BENCH_LOG_BYTES", std::to_string(default_log_bytes).c_str()), nullptr, 10);
    std::string base = env_or("TARVICK_BENCH_DIR", env_or("TMPDIR", "/tmp"));
    std::string pattern = base + "/tarvick_bench.XXXXXX";
    if (s.log_bytes == 0 || mkdtemp(pattern.data()) == nullptr) {
        (void)std::fprintf(stderr, "tarvick_bench: cannot make a directory under %s\n",
                           base.c_str());
        return 1;
    }
    s.dir = pattern;
    std::filesystem::current_path(s.dir);
    s.null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int status = 1;
    if (s.null_fd >= 0 && make_log(s)) {
        benchmark::RegisterBenchmark("read_lines", [&s](benchmark::State& st) {
            bm_read_lines(st, s);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("scan", [&s](benchmark::State& st) {
            bm_scan(st, s);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("line_connect", bm_line_pieces, line_kind::connect);
        benchmark::RegisterBenchmark("line_logoff", bm_line_pieces, line_kind::logoff);
        benchmark::RegisterBenchmark("line_other", bm_line_pieces, line_kind::other);
        benchmark::RegisterBenchmark("entry_text_writer", bm_entry_text_writer);
        benchmark::RegisterBenchmark("entry_bare", bm_entry_bare);
        benchmark::RunSpecifiedBenchmarks();
        status = 0;
    } else {
        (void)std::fprintf(stderr, "tarvick_bench: cannot write the log in %s\n", s.dir.c_str());
    }
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(s.dir, ec);
    return status;
}
