#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/set_places.h"

namespace velkor::params {

// A reading shown with the controller's decimal point rather than a fixed one.
inline constexpr int kControllerDecimals = -1;

enum class ShownAs { Reading, List, Bit };

// How a list's item index comes from the register word.
enum class ListIndex {
  Word,       // the word itself
  RunState,   // 4 also shows "Stop"
  LockState,  // the lock decoding of the model code (model code 2: its security word)
  NonZero,    // any word but 0 is item 1
  Bit,        // one bit of the word
};

struct ShowRule {
  ShownAs as = ShownAs::Reading;
  int decimals = 0;       // Reading: a decimal code of FormatReading, or kControllerDecimals
  bool timesTen = false;  // Reading: the register holds a tenth of the shown value's unit
  std::string_view list;  // List: the name of the panel's item list
  ListIndex index = ListIndex::Word;
  int bit = 0;  // Bit, and ListIndex::Bit
};

// One parameter as the panel shows it for one model code.
struct CatalogueEntry {
  std::string_view caption;
  std::vector<std::string_view> controls;  // the panel controls that show it
  int reg = 0;                             // the register its value is read from
  ShowRule show;
  bool factory = false;                   // read only in factory mode, except from model code 6
  std::optional<backup::SetPlace> place;  // where a backup file of this firmware keeps it
};

// Every parameter the parameter panel shows for this model code, in the panel's order; empty for
// a model code it does not know. The registers come from the panel's write table, the places
// from the layouts the download steps write from; firmware picks the layout of the set.
std::vector<CatalogueEntry> parameterCatalogue(int modelCode, int firmware);

// The decimal code the panel shows a parameter's reading in this control with: the entry's fixed
// one, or controllerDecimals where the entry follows the controller's decimal point. The panel's
// repaint takes its decimals from here, so that a listing shows what the panel shows.
int panelDecimals(std::string_view control, int modelCode, int controllerDecimals);

// The controls that show a register value without being a kept setting: actions and live values.
std::vector<std::string_view> liveControls();

struct ShowContext {
  int modelCode = 0;
  std::optional<int> decimalCode;  // the controller's decimal code, when known
};

// The text the panel shows for this register word: FormatReading with the entry's decimal code,
// or the item of its list. A reading that follows an unknown decimal point shows whole units.
std::string shownValue(const CatalogueEntry& entry, int word, const ShowContext& context);

// What two words are compared by: the bit of a bit entry, the item of a NonZero list, else the
// word.
int comparedValue(const CatalogueEntry& entry, int word);

// The unit item ("F", "C", "EU") of a Unit register word; empty when out of the list.
std::string unitText(int unitWord);

}  // namespace velkor::params
