// The circuit as the Python module sees it: one loaded circuit file with its own tables, the
// values a script changes, and the analyses, each run on an analysed copy of the tables exactly
// as cirvo-cli runs it (same calls, same host answers), so the numbers are the command line's.
// Plain C++: module.cpp turns the results into numpy arrays and ScriptError into cirvo.Error.
//
// One ScriptCircuit may be used from several threads; its calls take turns (a mutex), and two
// circuits share nothing, so their analyses run at the same time.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "model/model.h"
#include "sweep/parameter_sweep.h"

namespace cirvo::script {

// A refusal, with the program's own message (as cirvo-cli prints it on stderr).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data folder (Gendata.txt, symbols) every circuit made afterwards reads. The module sets
// it once when it is imported.
void SetDataFolder(const std::string& folder);
std::string DataFolder();

// Row-major tables: Values[row * Columns + column].
struct Table {
  size_t Rows = 0, Columns = 0;
  std::vector<double> Values;
};

struct Reading {
  double Rms = 0, Av = 0, Max = 0, Min = 0, PkPk = 0;
};

struct TimeResult {
  std::vector<double> T;           // seconds, every row of every pass (the CSV's t column)
  std::vector<std::string> Names;  // the CSV header after t: "V1", "I2", ...
  Table Values;                    // one column per name
  // The readings of the last pass, per probe 1..6 that has one (the order of cirvo-cli time).
  std::vector<std::pair<std::string, Reading>> Readings;
  std::vector<std::string> Warnings;  // what cirvo-cli time says on stderr beside a result
  std::string SteadyState;            // with the steady state: its one-line summary
};

struct FreqResult {
  std::vector<double> F;  // Hz
  std::vector<std::string> Names;
  Table GainDb, PhaseDeg;  // one column per name
  std::vector<std::string> Warnings;
};

struct AbcdResult {
  double TimeScale = 1;
  Table A, B, C, D;
};

// The "Coefficients of Transfer Function T(s)" table: row i is the power s^Powers[i] of s times
// TimeScale.
struct CoefficientsResult {
  double TimeScale = 1;
  std::vector<double> Powers;
  std::vector<double> Denominator;
  std::vector<std::string> Names;  // one numerator column per probe output
  Table Numerators;
};

struct SpiceResult {
  std::string Text;
  std::vector<std::string> Unsupported;  // what the deck could not express
};

class ScriptCircuit {
 public:
  // Loads the circuit file; ScriptError with the program's message when it cannot be read.
  explicit ScriptCircuit(const std::string& path);
  ~ScriptCircuit();

  const std::string& Path() const { return path_; }

  // (reference, kind, text) as `cirvo-cli list FILE refs` lists them, the text unescaped.
  std::vector<std::tuple<std::string, std::string, std::string>> Refs();
  std::string Value(const std::string& ref);
  void SetValue(const std::string& ref, const std::string& text);
  // Sweep settings 0..30 (the slots of --set).
  std::string Setting(int slot);
  void SetSetting(int slot, const std::string& text);
  std::string Description();
  void SetDescription(const std::string& text);
  // Writes the circuit file (the present layout) and makes path the circuit's own.
  void Save(const std::string& path);

  // The scope's "New Sweep" for passes passes (cirvo-cli time): every row of every pass, as
  // its --csv writes them, and the readings of the last pass; with steadyState the one
  // periodic pass (the scope's "Steady State", cirvo-cli time --steady-state).
  TimeResult Time(int passes, bool exactSwitching, bool steadyState);
  FreqResult Freq();
  CoefficientsResult Coefficients();
  AbcdResult Abcd();
  SpiceResult Spice(bool held, bool ac, int passes);

  // The parameter sweep (cirvo-cli sweep) over the circuit as it stands: the table of its
  // runs. ScriptError when no run was made; the note of refused runs in warnings.
  SweepTable Sweep(const SweepRequest& request, std::vector<std::string>& warnings);

 private:
  // A copy of the tables with the analysis chain run, as cirvo-cli's load-and-analyse leaves
  // them; ScriptError when the analysis refuses the circuit.
  std::unique_ptr<Model> Analysed();

  std::mutex mutex_;
  std::unique_ptr<Model> m_;
  std::string path_;
};

}  // namespace cirvo::script
