// The operations the query command and the server list use on the main window's controls, with
// the pump a running fetch is handed. The window implements them; tests use the controls held in
// memory (tests/memory_controls.h).
#pragma once

#include <algorithm>
#include <cstddef>

#include "text/text.h"

namespace pelmora {

// The main window's controls, by their described names; window_layout.h places each one.
enum class Control {
  分组框1,  // the group box titled "查询的名字：" around the report
  标签1,    // the label the report is written into
  选择框1,  // the check box "只查战斗力": look up the power only
  编辑框1,  // the name box
  组合框1,  // the server box, a drop-down list
  按钮1,    // the button "查询"
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::按钮1) + 1;

// A control's place in arrays of one entry a control.
constexpr std::size_t Index(Control control) {
  return static_cast<std::size_t>(control);
}

// The item SetSelectedIndex selects in a list of `count` items: an index past the last item
// selects the last one, one below -1 counts as -1 (no selection), and an empty list selects
// nothing.
constexpr int ClampedSelection(int index, int count) {
  return count <= 0 ? -1 : std::clamp(index, -1, count - 1);
}

class Controls {
 public:
  virtual ~Controls() = default;

  virtual Text GetControlText(Control control) = 0;
  virtual void SetControlText(Control control, std::string_view text) = 0;
  virtual int GetSelectedIndex(Control box) = 0;  // 0-based; -1 when nothing is selected
  // An index past the last item selects the last one; below -1 counts as -1 (no selection).
  virtual void SetSelectedIndex(Control box, int index) = 0;
  virtual void AddItem(Control box, std::string_view text) = 0;
  virtual int IsChecked(Control box) = 0;  // 1 ticked, 0 not
  // A modal box with the caption "信息：" and an OK button; returns when the user closed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // Dispatches every waiting message; a quit message stays in the queue. False once the window
  // is gone, so a running fetch stops and the query touches no destroyed control.
  virtual bool ProcessPendingMessages() = 0;
};

}  // namespace pelmora
