// Circuit files (".ckt"): a new circuit, saving in layout 6, loading layouts 1..19 and the
// older layout numbered 20 and above.
//
// Choices where the layout leaves room:
// - A double quote inside a text cannot be stored; it is written as an apostrophe.
// - A number field that holds anything but a number is a read error (code 34), as is a number
//   outside 16 bits.
// - The tables hold 200 rows, seven parts, four generators and 597 wave values after dot 4, so
//   these are refused as read errors (code 34, the message says what is wrong): part ends
//   above 200 or below 0, part ends that decrease in the header or in the older layout's part
//   list, a defined subcircuit whose part end lies before its start (an undefined one's end is
//   raised to its start, as older files store "0,0" there), a part end beyond the rows the file
//   holds, a subcircuit size other than 0..3 from version 6 on (versions 4 and 5 take any
//   non-zero size as 4 pins), more than four sources or more than four items per generator in
//   the older layout, and older-layout wave data of more than 597 values.
// - A read never changes the circuit in memory unless the whole file was read: the file is
//   read into a staging copy that replaces the circuit only at the end. A failed read leaves
//   code 30 (not a circuit file) or 34 with "<file>, line <n>: <what>" in StatusMessage.
// - A save replaces the file through WriteFileSafely, so a failed save (code 32, `Unsaved`
//   stays true) leaves the old file as it was; a FIFO, device or folder is refused.
// - An older-layout file of version 20 has no description; the description becomes empty.
// - The older layout's probe channel settings go to the scope channels 1..6 only; a piece for
//   probe 7..9 is skipped, as those slots hold the timebase and other settings.
// - Loading and saving never depend on the generator data file: the kinds that decide the
//   layout are found by the shipped generator names where the file is missing, damaged or
//   silent about a kind. Its fault is reported where generators are used (the analysis, the
//   generator dialog).
#pragma once

#include <array>
#include <string>

#include "files/file_menu_view.h"
#include "files/recent_files.h"
#include "model/model.h"
#include "platform/host.h"
#include "platform/settings_names.h"

namespace cirvo {

// Where a save or load reports besides the model: the path heads the recent list and is
// stored under "PadNaam" in the settings store, and the window is told what to redraw. Any of
// them may be missing (cirvo-cli has none).
struct FileServices {
  Host* Settings = nullptr;
  RecentFiles* Recent = nullptr;
  FileMenuView* View = nullptr;
  // The main window has been painted: a loaded description is shown at once.
  bool WindowPainted = false;
  // The file's text, read already (cirvo-cli reads standard input and pipes itself); the load
  // then reads nothing.
  const std::string* Text = nullptr;
};

// Empties the circuit; generator slots, wave tracks and sweep settings stay.
void NewCircuit(Model& m, FileMenuView* view = nullptr);

// Writes the circuit to m.CircuitPath in layout 6. Code 32 on failure.
void SaveCircuit(Model& m, const FileServices& services = {});

// Reads the circuit from m.CircuitPath. False with code 30 or 34 on failure, the circuit
// unchanged. True when the file was read whole; the renumbering after the read may still
// set a code of the analysis (such as "Too many nodes"), which is no load failure.
bool LoadCircuit(Model& m, const FileServices& services = {});

// The generator kind of a source name as the file layout needs it (name made its upper-case
// first five letters): the data file's names where it was read, the shipped ones elsewhere.
int FileLayoutKindOf(Model& m, std::string& name);

// The file text of layout 6. False (with the reason) when the tables are not consistent.
bool CircuitFileText(Model& m, std::string& text, std::string& error);

struct CircuitReadResult {
  int Code = 0;                      // 0, 30 or 34
  std::string Error;                 // for 34: "<sourceName>, line <n>: <what>"
  std::array<bool, 7> Subcircuit{};  // subcircuit k (1..6) was defined by the file
};

// Reads a circuit from file text into m; sourceName names it in messages. On failure the
// circuit in m is unchanged. Does not renumber and does not touch the window, the recent list
// or the settings (LoadCircuit does).
CircuitReadResult ReadCircuitText(Model& m, const std::string& data, const std::string& sourceName);

}  // namespace cirvo
