// The controls held in memory: the window's stand-in in tests, which also read the message log
// and hook the message pump to act "during" a page read.
#pragma once

#include <functional>
#include <map>

#include "controls/controls.h"

namespace pelmora {

class MemoryControls final : public Controls {
 public:
  // The items and the selection of a list control.
  struct List {
    TextList items;
    int selected = -1;
  };

  std::map<Control, Text> texts;
  std::map<Control, List> lists;
  std::map<Control, int> checked;
  TextList messages;
  int pumps = 0;
  std::function<bool()> onPump;  // runs in place of dispatching messages

  Text GetControlText(Control control) override { return texts[control]; }
  void SetControlText(Control control, std::string_view text) override {
    texts[control] = Text(text);
  }
  int GetSelectedIndex(Control box) override { return lists[box].selected; }
  void SetSelectedIndex(Control box, int index) override {
    List& list = lists[box];
    list.selected = ClampedSelection(index, static_cast<int>(list.items.size()));
  }
  void AddItem(Control box, std::string_view text) override { lists[box].items.emplace_back(text); }
  int IsChecked(Control box) override { return checked[box]; }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  bool ProcessPendingMessages() override {
    ++pumps;
    return onPump ? onPump() : true;
  }
};

}  // namespace pelmora
