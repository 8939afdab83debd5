#pragma once
// The report's page is written from templates of HTML, each a whole line or element as it
// reads, with {} where a value goes; the values are text, escaped where they are put.

#include "output.h"

#include <initializer_list>
#include <string_view>

/// Writes text with each character that HTML gives a meaning as its entity.
void put_escaped(report_output& out, std::string_view text);
/// Writes html as it stands, each {} in it replaced in turn by the next of values, escaped: a
/// value is text (a number, a colour, a name, a figure in words), never markup (fill_in.h).
void put_html(report_output& out, std::string_view html,
              std::initializer_list<std::string_view> values = {});
