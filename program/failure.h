#pragma once

#include <string_view>

namespace drels {

class Console;

// Shows the message that ends the program where its user sees it, even one who started it from
// a desktop menu: white at the foot of the screen, in rows 28 to 30 (broken between words, and
// a message longer than they hold shortened in its middle), for five seconds or until a key is
// pressed. A window closed or a signal meanwhile only ends the wait.
void ShowFailure(Console& console, std::string_view message);

}  // namespace drels
