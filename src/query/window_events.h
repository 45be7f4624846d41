// What the main window does on the events it answers, whichever toolkit draws it. Each window
// turns its toolkit's events into these calls; a click on 查询 is OnQueryClicked itself.
#pragma once

#include <string_view>

#include "controls/controls.h"

namespace pelmora {

enum class NameBoxKey { kEnter, kOther };

// The window and its controls exist: fills the server box and selects the first server.
void OnWindowCreated(Controls& controls);
// A key went down in the name box: Enter runs the query. The box still gets the key.
void OnNameBoxKeyDown(Controls& controls, NameBoxKey key, std::string_view host);
// The left button went down in the name box: it is emptied, ready for the next name.
void OnNameBoxLeftMouseDown(Controls& controls);

}  // namespace pelmora
