/*
 * Maps window events to actions: creation fills the server box, Enter in the name box queries, a
 * left click empties the box.
 */
#include "query/window_events.h"

#include "query/query_command.h"
#include "query/server_list.h"

namespace pelmora {

void OnWindowCreated(Controls& controls) {
  LoadServerList(controls);
}

void OnNameBoxKeyDown(Controls& controls, NameBoxKey key, std::string_view host) {
  if (key == NameBoxKey::kEnter) OnQueryClicked(controls, host);
}

void OnNameBoxLeftMouseDown(Controls& controls) {
  controls.SetControlText(Control::编辑框1, Text());
}

}  // namespace pelmora
