#pragma once
// The characters that HTML gives a meaning, as the programs' pages write them: the bulletins
// that ascview shows and the report's page.

#include <string_view>

/// The head's line that tells a browser to allow the page nothing but its own inline style: a
/// page made to be published fetches nothing, runs nothing and sends nothing, whatever a name
/// in it or a server before it might slip in.
inline constexpr std::string_view html_policy =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n";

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
