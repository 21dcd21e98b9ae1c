// Texts of the user's (file and folder names) as korva-match prints them: a control character,
// which a terminal would obey, is written as an escape ("\x1b", "\n"), and so is a byte that is
// not UTF-8; other text stands as it is.
#pragma once

#include <string>
#include <string_view>

namespace korva::match {

// A name as printed in a message.
std::string PrintableName(std::string_view name);
// A whole message as printed: its line ends stay, every other control character is escaped.
std::string PrintableMessage(std::string_view message);

}  // namespace korva::match
