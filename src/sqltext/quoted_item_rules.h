#pragma once

// The rules both lexers read a quoted item (a string, a quoted name) by.
// MySQL reads a backslash as an escape only inside a string in ' or ":
// inside a back-quoted name it is a character of the name, so `dir\` is the
// name dir\ and the back quote after it closes the name.
constexpr bool MySqlQuoteTakesBackslashEscapes(char16_t Quote)
{
    return Quote == u'\'' || Quote == u'"';
}
