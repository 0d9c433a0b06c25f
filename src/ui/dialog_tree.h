// The items of a tree field as plain data: each item names its parent (an earlier item),
// carries the dialog's payload and says whether its children show. The formula manager and the
// indicator picker build their trees here and read the chosen item's payload back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog.h"

namespace zor {

enum TreeKeep : unsigned {
  KeepNothing = 0,
  KeepExpansion = 1u << 0,  // an item at the same path of texts keeps its expanded state
  KeepSelection = 1u << 1,  // the item at the selected one's path, with its payload, stays selected
};

// Replaces a tree's items (a parent that is not an earlier item makes the item a top item).
// What was chosen in the window survives as `keep` says; otherwise the new items' own
// expanded states hold and nothing is selected.
void refillTree(DialogField& f, std::vector<TreeItem> items, unsigned keep = KeepNothing);
// The number of ancestors of item `index`.
int treeDepth(const DialogField& f, int index);
bool treeHasChildren(const DialogField& f, int index);
// Shown when every ancestor is expanded.
bool treeItemShown(const DialogField& f, int index);
// The first item carrying `payload`, -1 for none.
int treeItemWithPayload(const DialogField& f, int64_t payload);
// The selected item's payload, or `none` when nothing is selected.
int64_t selectedPayload(const DialogField& f, int64_t none = 0);

}  // namespace zor
