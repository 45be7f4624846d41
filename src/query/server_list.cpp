#include "query/server_list.h"

#include "encoding/codepage.h"
#include "regex/extract.h"
#include "regex/regex_matcher.h"
#include "servers/server_table.h"

namespace pelmora {

const Text& ServerOptionList() {
  // One option element a line: seven tabs before the first line, eight before the others, CR LF
  // between lines and none after the last.
  static const Text kList = [] {
    std::string utf8;
    for (const Server& server : kServers) {
      utf8 += utf8.empty() ? "\t\t\t\t\t\t\t" : "\r\n\t\t\t\t\t\t\t\t";
      utf8 +=
          ConcatText({"<option value=\"", server.value, "\">", server.displayName, "</option>"});
    }
    return GbkLiteral(utf8);
  }();
  return kList;
}

void LoadServerList(Controls& controls) {
  LoadServerList(controls, ServerOptionList(), kRegExpProgId);
}

void LoadServerList(Controls& controls, std::string_view optionList, std::string_view progId) {
  static const Text kLeft = "<option value=\"";
  static const Text kRight = "</option>";
  static const Text kValueEnd = "\">";
  TextList items;
  ExtractAllBetween(optionList, kLeft, kRight, items, progId);
  for (int i = 1; i <= TextListCount(items); ++i) {
    const Text& item = TextListItem(items, i);
    // An item is the option value, "\">" and the display name; the name ends at a further
    // "\">" if there is one. An item without a name adds nothing.
    if (FindText(item, kValueEnd, 1, false) == -1) continue;
    const TextList pieces = SplitText(item, kValueEnd);
    if (TextListCount(pieces) < 2) continue;
    controls.AddItem(Control::组合框1, TextListItem(pieces, 2));
  }
  controls.SetSelectedIndex(Control::组合框1, 0);
}

}  // namespace pelmora
