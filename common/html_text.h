#pragma once
// The characters that HTML gives a meaning, as the programs' pages write them: the bulletins
// that ascview shows and the report's page.

#include <string_view>

/// The entity that stands for c in HTML text or an attribute value; empty when c stands for
/// itself.
constexpr std::string_view html_entity(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return {};
    }
}
