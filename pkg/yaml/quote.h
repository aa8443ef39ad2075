#pragma once

#include <string>
#include <string_view>

namespace yaml {

// text in double quotes with backslash escapes, the way the program's
// messages quote a value ("%q"): \" and \\, \a \b \f \n \r \t \v, \xHH for
// other control characters and bytes that are not UTF-8, \uHHHH or
// \UHHHHHHHH for other characters that do not print (separators, format
// characters); everything else is kept as it is.
std::string Quote(std::string_view text);

}  // namespace yaml
