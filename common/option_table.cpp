#include "option_table.h"

namespace {

// Whether spelt is spelling itself, or for an option that takes one, spelling and '=' and its
// value.
bool names(std::string_view spelt, std::string_view spelling, option_value value) {
    if (spelling.empty() || !spelt.starts_with(spelling)) {
        return false;
    }
    return spelt.size() == spelling.size() ||
           (value == option_value::needed && spelt[spelling.size()] == '=');
}

} // namespace

bool is_operand(std::string_view spelt) {
    return spelt == "-" || !spelt.starts_with('-');
}

std::string_view spelling_named(std::string_view spelt, std::string_view name,
                                std::string_view short_name, option_value value) {
    if (names(spelt, name, value)) {
        return name;
    }
    return names(spelt, short_name, value) ? short_name : std::string_view();
}

bool option_value_at(int argc, char** argv, int& i, std::string_view spelt,
                     std::string_view spelling, std::string_view& value) {
    if (spelt.size() > spelling.size()) {
        // A view of the argument itself, which outlives its spelling.
        const std::string_view typed = argv[i];
        value = typed.substr(typed.find('=') + 1);
        return true;
    }
    if (i + 1 == argc) {
        return false;
    }
    value = argv[++i];
    return true;
}
