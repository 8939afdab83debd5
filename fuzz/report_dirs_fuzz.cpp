// The report's listing of a log directory whose names the fuzzer chooses. Input: one byte of
// flags (every second name a directory rather than a file), then names, one a line. The
// directory must give one log a day, oldest first, the run's lower-case ".log" preferred and
// otherwise the first name in byte order, every other name of that day among the doubles:
// every name that is a day's log seen exactly once. Named with or without its separator, in
// any case, or by its full path, the directory gives the same logs.

#include "calendar.h"
#include "fuzz_util.h"
#include "history.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* dir = "Logs";

// The names of the input, each once, that a directory can hold.
std::set<std::string> names_of(std::string_view text) {
    std::set<std::string> names;
    while (!text.empty() && names.size() < 200) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view name = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!name.empty() && name != "." && name != ".." && name.size() <= 255 &&
            name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos) {
            names.emplace(name);
        }
    }
    return names;
}

struct listing {
    std::vector<daily_log_file> logs;
    std::vector<std::string> doubles;
};

// The model: the names of each day, the run's spelling first, then in byte order.
listing model(const std::set<std::string>& names) {
    std::map<day_number, std::vector<std::string>> days;
    for (const std::string& name : names) {
        if (std::optional<day_number> day = daily_log_day(name)) {
            days[*day].push_back(name); // in byte order, as the set holds them
        }
    }
    listing want;
    for (auto& [day, of_day] : days) {
        auto own = std::find_if(of_day.begin(), of_day.end(),
                                [](const std::string& n) { return n.ends_with(".log"); });
        std::string taken = own != of_day.end() ? *own : of_day.front();
        want.logs.push_back({day, taken, {}});
        for (const std::string& n : of_day) {
            if (n != taken) {
                want.doubles.push_back(n);
            }
        }
    }
    std::sort(want.doubles.begin(), want.doubles.end());
    return want;
}

void check_listing(const std::string& given, const listing& want) {
    listing got;
    fuzz::check(find_daily_logs(given, got.logs, got.doubles), "the log directory is listed");
    fuzz::check(got.logs.size() == want.logs.size(), "one log for each day");
    // Nothing stands beside the directory: each log's path is the text, a separator where it
    // ends in none, and the name, as a night's run joins them.
    const std::string inside = given.ends_with('/') ? given : given + "/";
    for (std::size_t i = 0; i < got.logs.size(); ++i) {
        fuzz::check(got.logs[i].day == want.logs[i].day, "the days oldest first");
        fuzz::check(got.logs[i].name == want.logs[i].name, "the preferred name of each day");
        fuzz::check(got.logs[i].path == inside + want.logs[i].name, "the path a run joins");
    }
    std::vector<std::string> doubles;
    for (const std::string& path : got.doubles) {
        fuzz::check(path.starts_with(inside), "a double's path inside the directory");
        doubles.push_back(path.substr(inside.size()));
    }
    std::sort(doubles.begin(), doubles.end());
    fuzz::check(doubles == want.doubles, "every other name of a day among the doubles");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    fuzz::enter_scratch_dir();
    const bool some_dirs = (data[0] & 1) != 0;
    const std::set<std::string> names =
        names_of({reinterpret_cast<const char*>(data + 1), size - 1});
    fuzz::put_dir(dir);
    bool as_dir = false;
    for (const std::string& name : names) {
        std::string path = std::string(dir) + "/" + name;
        if (some_dirs && as_dir) {
            fuzz::put_dir(path.c_str());
        } else {
            fuzz::put_file(path.c_str(), "");
        }
        as_dir = !as_dir;
    }

    const listing want = model(names);
    const std::string full = std::filesystem::current_path().string() + "/LOGS";
    for (const std::string given : {"Logs", "Logs/", "logs", "LOGS/", "lOgS//", full.c_str()}) {
        check_listing(given, want);
    }
    return 0;
}
