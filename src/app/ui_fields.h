// The main window's text fields: which one has the keys (one focus for the whole window), and
// the texts typed into the bars' fields. The game and the replay read their typed code and
// date from here; the training parts hold only the game and the replay.
#pragma once

#include <string>

#include "ui/text_field.h"

namespace zor {

// The fields that can hold the keyboard focus. Fields of the trading panel and the toolbar
// are numbered 1 to 15 as the state queries report them (view bits 4-7); the training bar's
// fields come after them and show as one bit. Never renumber a field.
enum class FieldId : int {
  None = 0,
  OrderEntry = 1,  // the trading view's order entry
  ReplayDate = 2,  // the toolbar's date field
  ReplayCode = 3,  // the toolbar's code field
  LiveCode = 4,    // the real-time row's code field
  // The fields below take no typing yet: they arrive with their windows.
  OrderCode = 5,   // the order form's code box
  OrderPrice = 6,  // its price box
  OrderQty = 7,    // its quantity box
  TrainCode = 16,  // the K-line training bar's code field
  TrainDate = 17,  // its date field
};

struct UiFields {
  FieldId focus = FieldId::None;
  std::string codeInput;   // the training code field, at most 9 characters; empty: pick at random
  std::string dateInput;   // the training date field, at most 8 digits; empty: count back from the end
  // The quantity the order form hands to a trade by key (digits; empty means one lot).
  std::string qtyText;
  std::string dateBox;     // the toolbar's date field, at most 8 digits: the day to replay or view
  std::string replayCode;  // the toolbar's code field
  std::string liveCode;    // the real-time row's code field: the code to load from the quote server
};

constexpr bool isTrainingField(FieldId f) { return f == FieldId::TrainCode || f == FieldId::TrainDate; }

// The number the state queries report for a focused trading-panel or toolbar field, 0 for
// none and for the training bar's fields.
constexpr int panelFieldNumber(FieldId f) {
  const int n = static_cast<int>(f);
  return n >= 1 && n <= 15 ? n : 0;
}

// Leaving the trading panel's fields (closing the trading view): a training field keeps the keys.
inline void leavePanelField(UiFields& u) {
  if (!isTrainingField(u.focus)) u.focus = FieldId::None;
}
// Leaving the training bar's fields (the game took the keys or ended).
inline void leaveTrainingField(UiFields& u) {
  if (isTrainingField(u.focus)) u.focus = FieldId::None;
}

// What a field takes: codes are digits and lower-case letters, at most 9; dates 8 digits, and
// a digit typed into a full date starts a new one.
constexpr FieldRule fieldRule(FieldId f) {
  switch (f) {
    case FieldId::TrainDate:
    case FieldId::ReplayDate: return kDateFieldRule;
    case FieldId::TrainCode:
    case FieldId::LiveCode:
    case FieldId::ReplayCode: return FieldRule{FieldChars::DigitsLowercase, 9, 0, false};
    default: return FieldRule{};
  }
}

// The text a field edits; null for a field without a text here.
inline std::string* fieldText(UiFields& u, FieldId f) {
  switch (f) {
    case FieldId::TrainCode: return &u.codeInput;
    case FieldId::TrainDate: return &u.dateInput;
    case FieldId::ReplayDate: return &u.dateBox;
    case FieldId::ReplayCode: return &u.replayCode;
    case FieldId::LiveCode: return &u.liveCode;
    default: return nullptr;
  }
}

}  // namespace zor
