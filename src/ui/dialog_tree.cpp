#include "ui/dialog_tree.h"

#include <map>
#include <utility>

namespace zor {

namespace {

// An item's parent; a parent that is not an earlier item counts as none, so that every walk up
// the tree ends.
int parentOf(const std::vector<TreeItem>& items, int index) {
  int p = items[size_t(index)].parent;
  return p >= 0 && p < index ? p : -1;
}

// The texts from the top down to item `index`, one "\n" between them.
std::string pathOf(const std::vector<TreeItem>& items, int index) {
  std::string path = items[size_t(index)].text;
  for (int p = parentOf(items, index); p >= 0; p = parentOf(items, p)) path = items[size_t(p)].text + "\n" + path;
  return path;
}

bool validIndex(const DialogField& f, int index) { return index >= 0 && size_t(index) < f.tree.size(); }

}  // namespace

void refillTree(DialogField& f, std::vector<TreeItem> items, unsigned keep) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].parent < -1 || items[i].parent >= int(i)) items[i].parent = -1;
  if (keep & KeepExpansion) {
    std::map<std::string, bool> expanded;
    for (size_t i = 0; i < f.tree.size(); ++i) expanded.emplace(pathOf(f.tree, int(i)), f.tree[i].expanded);
    for (size_t i = 0; i < items.size(); ++i) {
      auto it = expanded.find(pathOf(items, int(i)));
      if (it != expanded.end()) items[i].expanded = it->second;
    }
  }
  // Groups share payloads (0, say): the selection is found again by its path and payload both.
  int selected = -1;
  if ((keep & KeepSelection) && validIndex(f, f.selected)) {
    std::string path = pathOf(f.tree, f.selected);
    int64_t payload = f.tree[size_t(f.selected)].payload;
    for (size_t i = 0; i < items.size() && selected < 0; ++i)
      if (items[i].payload == payload && pathOf(items, int(i)) == path) selected = int(i);
  }
  f.tree = std::move(items);
  f.selected = selected;
}

int treeDepth(const DialogField& f, int index) {
  if (!validIndex(f, index)) return 0;
  int depth = 0;
  for (int p = parentOf(f.tree, index); p >= 0; p = parentOf(f.tree, p)) ++depth;
  return depth;
}

bool treeHasChildren(const DialogField& f, int index) {
  for (size_t i = 0; i < f.tree.size(); ++i)
    if (index >= 0 && parentOf(f.tree, int(i)) == index) return true;
  return false;
}

bool treeItemShown(const DialogField& f, int index) {
  if (!validIndex(f, index)) return false;
  for (int p = parentOf(f.tree, index); p >= 0; p = parentOf(f.tree, p))
    if (!f.tree[size_t(p)].expanded) return false;
  return true;
}

int treeItemWithPayload(const DialogField& f, int64_t payload) {
  for (size_t i = 0; i < f.tree.size(); ++i)
    if (f.tree[i].payload == payload) return int(i);
  return -1;
}

int64_t selectedPayload(const DialogField& f, int64_t none) {
  return validIndex(f, f.selected) ? f.tree[size_t(f.selected)].payload : none;
}

}  // namespace zor
