// The generator kinds: the generator data file "Gendata.txt" beside the program, the lookup of a
// kind by a source's name, the allotment of the four generator slots, the probe that drives a
// generator and the generator lines of the printed report.
//
// The data file holds, per kind k = 1, 2, ... (no gaps, at most 20): k, the match text, ten
// dialog texts (title, second line, labels of settings 1..4, units of settings 1..4, where the
// unit "u" stands for the source's V or A) and four default settings.
//
// A missing or unreadable data file: it is tried once per run (m.GenDataRead). Complete kinds
// read before a fault stay usable; all others keep the match text "%" and never match, so their
// sources count as unknown generators. m.GenDataError then names the file, the folder it was
// looked for in and the fault. ReportGenDataError() hands that text to the user once: it sets
// status code 34 with StatusMessage = the text (the status line shows it) and clears
// m.GenDataError, so later lookups in the same run stay quiet.
#pragma once

#include <array>
#include <string>

#include "model/model.h"
#include "platform/surface.h"
#include "sources/generator_kind.h"

namespace cirvo {

// The dialog texts and defaults of every kind, as the generator setting dialog shows them.
struct GenCatalogue {
  // No "{}" initialisers here: every string starts empty anyway, and clang 14 crashes on a
  // braced default for nested arrays of strings.
  std::array<std::array<std::string, 10>, kGenKindsRead + 1> Texts;
  std::array<std::array<std::string, 5>, kGenKindsRead + 1> Defaults;  // 1..4 used
  int KindCount = 0;  // kinds 1..KindCount were read

  // Text i (0..9) and default a (1..4) of kind k; "" outside the tables.
  const std::string& GenText(int k, int i) const;
  const std::string& GenDefault(int k, int a) const;
};

// "<ProgramFolder>/Gendata.txt" ("Gendata.txt" in the working folder when that is empty).
std::string GenDataPath(const Model& m);

// Reads the data file now (whatever was read before): sets every GenKindName to "%", then the
// match texts found, m.GenDataRead = true and m.GenDataError ("" when the file was fine).
// The dialog texts go into cat. False when the file was missing or had a fault.
bool LoadGenCatalogue(Model& m, GenCatalogue& cat);

// Reads the data file unless it was tried already in this run (or the match texts were given
// some other way).
void EnsureGenData(Model& m);

// Shows a pending data file fault once: status code 34 with StatusMessage = the fault.
// True when there was one to show.
bool ReportGenDataError(Model& m);

// The generator kind of a source name: name becomes its upper-case first five letters, and
// the highest kind whose match text occurs in it is returned (0 when none does).
int GenKindOf(Model& m, std::string& name);

// The highest kind 1..kGenKindsMatched whose match text occurs in name as it stands (0 when
// none does). A kind the data file gave no text ("%") never matches, unless shippedWhereUnread:
// then the registered kind's shipped name stands in for it (the circuit file's layout).
int MatchGenKind(const Model& m, const std::string& name, bool shippedWhereUnread);

// The slot 1..4 for the source in row, whose name is in m.EditGenName; a free slot is given to
// a new name (Fresh set). 0 when the name is too short or no slot is free; code 5 when the
// circuit has more than four sources.
int WhichGenerator(Model& m, int row);

struct GenDriverResult {
  int Probe = 0;  // number of the probe that drives the generator, 0 = none
  int Kind = 0;   // generator kind
};
// The driving probe and kind of the generator of analysis source n (1..4).
GenDriverResult GenDriver(Model& m, int n);

// The status line's hint when a sweep starts: the first source of the circuit whose generator
// slot was never set up (its name has a slot, as typing the name gives it, but the settings are
// all empty, so the source gives 0), as "Sine1 is not set up: double-click the source"; empty
// when every source with a slot has settings. A source without any slot is the analysis's
// own message ("Please double click generator").
std::string UnsetGeneratorHint(Model& m);

// The report's generator lines: per source of the circuit that has a slot, its name at column
// 11, ": " at column 21 and the description of its generator (columns: print_column.h).
// forReport: the printed report's lines, which name a wave track that came with the circuit
// by the circuit's file rather than by the placeholder a new circuit gives it.
void PrintGenerators(Model& m, Surface& printer, bool forReport = false);

}  // namespace cirvo
