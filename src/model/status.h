// The one status code of the program and its messages.
#pragma once

#include <string>

#include "model/model.h"

namespace cirvo {

// Status codes with a message of their own.
enum StatusCodes : int16_t {
  kStatusTooManyNodes = 1,
  kStatusTooManyElements = 2,
  kStatusNoValue = 3,
  kStatusNoSource = 5,
  kStatusTooManyStates = 6,
  kStatusMissingLabel = 7,
  kStatusTooManyDiodes = 8,
  kStatusTimeConstants = 9,
  kStatusSourceConflict = 10,
  kStatusDcFloating = 11,
  kStatusUnknownGenerator = 12,
  kStatusResistorRequired = 13,
  kStatusCornerNodes = 14,
  kStatusDrivingLabel = 15,
  kStatusAgcGain = 16,
  kStatusAgcOrder = 17,
  kStatusOneGenerator = 18,
  kStatusNoNesting = 19,
  kStatusSourceName = 20,
  kStatusTooManySubcircuits = 22,
  kStatusTooManyLabels = 23,
  kStatusDoubleClickGenerator = 24,
  kStatusTooManyOutputs = 25,
  kStatusFloatingPart = 26,
  kStatusDelayedSource = 29,
  kStatusNotCircuitFile = 30,
  kStatusShortCircuit = 31,
  kStatusCouldNotSave = 32,
  kStatusPrinter = 33,
  kStatusReadError = 34,
  kStatusSwitchStepTooLong = 41,  // a new switch configuration could not be discretised
  kStatusSweepOverflow = 42,      // the states of a sweep left the range of the numbers
  kStatusSettingOutOfRange = 47,  // a computed index or position left its range (CheckedIndex)
  kStatusSweepStopped = 100,
};

// The message shown for a code (code 34 has no text of its own and gives "").
// Codes without a message give "Undefined trap" followed by NumberText(code).
std::string StatusText(int code);

// The status line text of the model's present code as the status timer builds it:
// the message (for 34 the stored StatusMessage), a blank, and StatusDetail. "" for code 0.
std::string StatusLine(const Model& m);

// The present code as a message about the circuit file at path, as cirvo-cli and the Python
// module report it: a read error's own text (it names the file and the line, "FILE: line N:
// what"), else the path, ": " and StatusLine without its trailing blanks.
std::string StatusReport(const Model& m, const std::string& path);

// Sets the code and the detail text.
void SetStatus(Model& m, int code, const std::string& detail = std::string());
void ClearStatus(Model& m);

}  // namespace cirvo
