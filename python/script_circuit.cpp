/*
 * Carries out script calls on a loaded circuit and turns what the analysis engines leave behind
 * into plain result structs. The public calls fall into two groups: those that read, edit or save
 * the model held in m_, and the analyses, which obtain a private copy from Analysed() and read
 * their numbers out of it or out of a runner, frequency state or deck built on it. An edit
 * therefore reaches the next analysis, while nothing an analysis writes comes back into m_.
 * Failures reported through status codes or return values become ScriptError, and conditions that
 * leave a usable result travel beside it as warnings. The data folder is the one piece of state
 * shared between circuits, and it is read only while a circuit is constructed.
 */
#include "script_circuit.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis_chain.h"
#include "analysis/element_refs.h"
#include "cli_host.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "scope/measurements.h"
#include "scope/pass_runner.h"
#include "scope/steady_state_run.h"
#include "spice/spice_deck.h"
#include "spice/spice_export.h"
#include "timesim/trace_record.h"
#include "timesim/trace_sink.h"

#ifndef CIRVO_VERSION
// Used when the build defines no version; the writer text given to the SPICE deck is then "CIRVO
// unknown".
#define CIRVO_VERSION "unknown"
#endif

namespace cirvo::script {
namespace {

std::mutex dataFolderMutex;
// Hands out a reference to the one shared string, so a caller must hold dataFolderMutex for as
// long as it uses it. Being a function-local static, the string is constructed on the first call.
std::string& DataFolderText() {
  static std::string folder;
  return folder;
}

// What cirvo-cli freq and coefficients say of a circuit without probes or sources.
constexpr const char* kNoProbesOrSources = "No probes or no sources";

constexpr double kPi = 3.14159265358979323846;

// The slot becomes an unsigned index into SweepSettings, where -1 would turn into a huge number,
// so the range test has to come before the cast.
void CheckSlot(int slot) {
  if (slot < 0 || slot > 30)
    throw ScriptError("setting slot " + std::to_string(slot) + " is not one of 0..30");
}

// Turns a missing reference into an error, so Value and SetValue can use the result unchecked.
// Both call it with the circuit's mutex held.
ElementRef Lookup(const Model& m, const std::string& ref) {
  std::optional<ElementRef> found = FindRef(m, ref);
  if (!found) throw ScriptError("unknown reference '" + ref + "' (Circuit.refs() lists them)");
  return *found;
}

// Keeps each pass's samples as it ends, as cirvo-cli time --csv writes them.
class PassRows : public TraceSink {
 public:
  // Only references are kept, so the record and the result must outlive this object. The result's
  // Names must be filled before the first pass is kept, because Keep takes the column count from
  // them.
  PassRows(const TraceRecord& record, TimeResult& out) : record_(record), out_(out) {}
  void PassEnd(const Model& /*m*/, const ScopeEngine& /*s*/) override { Keep(record_.Finished()); }
  // After the sweep: the rows of a pass that stopped before the right edge.
  void Flush() { Keep(record_.Recording()); }
  void Keep(const TracePass& pass) {
    const size_t columns = out_.Names.size();
    // A pass whose channel count differs from the names is dropped whole, since a row of another
    // width would shift every later value in the row-major table.
    if (pass.Samples() == 0 || pass.Channels.size() != columns) return;
    for (size_t i = 0; i < pass.Samples(); ++i) {
      out_.T.push_back(pass.Time[i]);
      for (const TraceChannel& ch : pass.Channels) out_.Values.Values.push_back(ch.Value[i]);
    }
    // Keeps Values.size() equal to Rows * Columns: with 3 names, a pass of 200 samples appends 600
    // values and adds 200 rows.
    out_.Values.Rows += pass.Samples();
  }

 private:
  const TraceRecord& record_;
  TimeResult& out_;
};

}  // namespace

void SetDataFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(dataFolderMutex);
  DataFolderText() = folder;
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later
// SetDataFolder.
std::string DataFolder() {
  std::lock_guard<std::mutex> lock(dataFolderMutex);
  return DataFolderText();
}

ScriptCircuit::ScriptCircuit(const std::string& path) : m_(std::make_unique<Model>()), path_(path) {
  // As cirvo-cli loads a file: the start-up defaults, then the file.
  m_->ProgramFolder = DataFolder();
  ApplyStartDefaults(*m_);
  m_->CircuitPath = path;
  // LoadCircuit receives only the model, so the path has to be in CircuitPath by now. A throw here
  // leaves no object behind, so every existing ScriptCircuit has passed the load.
  if (!LoadCircuit(*m_)) throw ScriptError(StatusReport(*m_, path));
}

ScriptCircuit::~ScriptCircuit() = default;

SweepTable ScriptCircuit::Sweep(const SweepRequest& request, std::vector<std::string>& warnings) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The renumbering after the load already failed: as cirvo-cli sweep, no run is tried.
  if (m_->StatusCode != 0) throw ScriptError(StatusReport(*m_, path_));
  SweepTable table;
  std::string error;
  // The sweep copies the tables for every run; the circuit's own stay as they are.
  if (!RunParameterSweep(*m_, request, table, error)) throw ScriptError(path_ + ": " + error);
  size_t refused = 0;
  // A run counts as refused when its cell in the "message" text column is not empty: cells "",
  // "x", "", "y", "" give "2 of 5 runs refused". The table is still returned with those rows in
  // it.
  for (const SweepColumn& c : table.Columns)
    if (c.IsText && c.Name == "message")
      for (const std::string& text : c.Texts) refused += text.empty() ? 0 : 1;
  // As cirvo-cli sweep says it on standard error.
  if (refused > 0)
    warnings.push_back(path_ + ": " + std::to_string(refused) + " of " +
                       std::to_string(table.Rows) + " runs refused (see the message column)");
  return table;
}

// The caller must already hold mutex_. This method must not lock it itself, because std::mutex is
// not recursive. The caller owns the returned copy and may let the engines change it freely.
std::unique_ptr<Model> ScriptCircuit::Analysed() {
  auto m = std::make_unique<Model>(*m_);
  // The renumbering after the load already failed: the analysis would fail the same way.
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  if (m->StatusCode != 0) throw ScriptError(StatusReport(*m, path_));
  return m;
}

std::vector<std::tuple<std::string, std::string, std::string>> ScriptCircuit::Refs() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The listing reads the generator data file into the tables it is given: a copy.
  Model m(*m_);
  std::vector<std::tuple<std::string, std::string, std::string>> refs;
  for (const ElementRef& r : ListedRefs(m)) refs.emplace_back(r.Name, r.Kind, RefText(m, r));
  return refs;
}

std::string ScriptCircuit::Value(const std::string& ref) {
  std::lock_guard<std::mutex> lock(mutex_);
  return RefValue(*m_, Lookup(*m_, ref));
}

void ScriptCircuit::SetValue(const std::string& ref, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Works on m_ itself rather than on a copy, so the new value is seen by each later analysis and
  // by Save.
  SetRefValue(*m_, Lookup(*m_, ref), text);
}

std::string ScriptCircuit::Setting(int slot) {
  CheckSlot(slot);
  std::lock_guard<std::mutex> lock(mutex_);
  return m_->SweepSettings[size_t(slot)];
}

void ScriptCircuit::SetSetting(int slot, const std::string& text) {
  CheckSlot(slot);
  std::lock_guard<std::mutex> lock(mutex_);
  m_->SweepSettings[size_t(slot)] = text;
  m_->Unsaved = true;
}

std::string ScriptCircuit::Description() {
  std::lock_guard<std::mutex> lock(mutex_);
  return m_->CircuitInfo;
}

void ScriptCircuit::SetDescription(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  m_->CircuitInfo = text;
  m_->Unsaved = true;
}

void ScriptCircuit::Save(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string before = m_->CircuitPath;
  const int16_t code = m_->StatusCode;
  const std::string detail = m_->StatusDetail;
  m_->CircuitPath = path;
  // Cleared so that a non-zero code after SaveCircuit can only come from this save; a code left
  // from the load would otherwise look like a failed write.
  m_->StatusCode = 0;
  SaveCircuit(*m_);
  if (m_->StatusCode != 0) {
    // The report is built before the old path, code and detail are put back, because it reads the
    // model's status. After the throw the circuit keeps its former path.
    std::string message = StatusReport(*m_, path);
    m_->CircuitPath = before;
    m_->StatusCode = code;
    m_->StatusDetail = detail;
    throw ScriptError(message);
  }
  // The earlier status returns even after a successful save, so a circuit whose renumbering failed
  // is still refused by Sweep and Analysed.
  m_->StatusCode = code;
  m_->StatusDetail = detail;
  path_ = path;
}

TimeResult ScriptCircuit::Time(int passes, bool exactSwitching, bool steadyState) {
  if (passes < 1 || passes > 100000) throw ScriptError("passes must be a number from 1 to 100000");
  if (steadyState && passes != 1)
    throw ScriptError("steady_state runs the one periodic pass: passes stays 1");
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Model> m = Analysed();
  cli::CliHost host;
  auto runner = std::make_unique<PassRunner>(*m, host);
  TimeResult r;
  // The names are collected before any pass runs because they fix the width of the value table,
  // which PassRows checks each pass against.
  for (const TraceChannel& ch : TraceChannelsOf(*m, runner->Engine(), nullptr))
    r.Names.push_back(ch.Name);
  r.Values.Columns = r.Names.size();
  // As cirvo-cli time: every pass's rows, or with the steady state the periodic pass alone.
  PassRows rows(runner->Record(), r);
  // Not registered for the steady state: PassEnd would keep each pass that ends in the runner,
  // while that mode takes a single finished pass explicitly below.
  if (!steadyState) runner->Add(&rows);
  const bool prepared = runner->Prepare();
  runner->SetExactSwitching(exactSwitching);
  SteadyStateRun periodic;
  if (prepared && steadyState) {
    // The step expected to land runs in the runner: that pass is then the periodic one.
    const ShownPass intoOutputs = PassOfRunner(*runner);
    periodic = FindSteadyState(*m, host, exactSwitching, {}, {}, intoOutputs);
    // A status code on the model means a run itself failed, so the runner's message is used;
    // otherwise the search ended without a result and its own message explains why.
    if (!periodic.Found)
      throw ScriptError(path_ + ": " + (m->StatusCode != 0 ? runner->Failure() : periodic.Message));
    // If the search did not already run the periodic pass in this runner, one pass is run from the
    // states it found. The rows and the probe readings below both come from this runner, so they
    // describe the same pass.
    if (!periodic.Outcome.Shown) runner->RunFrom(periodic.States, 1);
    rows.Keep(runner->Record().Finished());
    r.SteadyState = SteadyStateSummary(periodic.Outcome);
  } else if (prepared) {
    // If Prepare returned false, neither branch runs a pass, and control goes on to the status
    // check below.
    runner->Run(passes);
  }
  if (!steadyState) {
    rows.Flush();
    // The runner was given a pointer to a local object that is destroyed before the runner is, so
    // it is taken out again.
    runner->Remove(&rows);
  }
  const ScopeEngine& engine = runner->Engine();
  // Tested after the rows are flushed but before anything is returned, so a run that failed midway
  // gives an error and its partial rows are discarded.
  if (m->StatusCode != 0 || engine.SettingsError != SettingsRefusal::None)
    throw ScriptError(path_ + ": " + runner->Failure());
  if (engine.Exact.UnsettledChains > 0)
    r.Warnings.push_back(path_ +
                         ": exact switching: " + std::to_string(engine.Exact.UnsettledChains) +
                         " switching instants did not settle, the first at " +
                         FormatValue(engine.Exact.FirstUnsettledTime) + "s");
  // The readings cirvo-cli time prints.
  for (const ProbeReading& p : ProbeReadings(*m, engine))
    r.Readings.emplace_back(p.Name, Reading{p.Rms, p.Av, p.Max, p.Min, p.PkPk});
  return r;
}

FreqResult ScriptCircuit::Freq() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Model> m = Analysed();
  cli::CliHost host;
  NullSurface nowhere(7695, 4830);
  auto f = std::make_unique<FreqState>();
  FreqControlsFromSettings(*m, *f);
  m->NewAnalysis = true;
  FindCoefficients(*m, *f, host);
  // The sweep runs only when the coefficients were found without an error. Its drawing goes to a
  // null surface; the result is read from SweptPoints.
  if (m->StatusCode == 0) FrequencySweep(*m, *f, nowhere, host);
  if (m->StatusCode != 0) throw ScriptError(StatusReport(*m, path_));
  if (m->ProbeCount == 0 || m->InputCount == 0)
    throw ScriptError(path_ + ": " + kNoProbesOrSources);

  FreqResult r;
  if (!f->Notice.empty()) r.Warnings.push_back(path_ + ": " + f->Notice);
  // The columns of cirvo-cli freq --csv: the sweep shows at most nine outputs.
  const int outputs = std::min<int>(m->ProbeCount, kFreqOutputs - 1);
  for (int j = 1; j <= outputs; ++j) r.Names.push_back(ProbeCurveName(*m, j));
  const size_t points = f->SweptPoints.size();
  // Both tables get their full size here because the loop below writes by index instead of
  // appending.
  r.GainDb = {points, size_t(outputs), std::vector<double>(points * size_t(outputs))};
  r.PhaseDeg = r.GainDb;
  r.F.reserve(points);
  for (size_t i = 0; i < points; ++i) {
    const FreqState::SweptPoint& p = f->SweptPoints[i];
    r.F.push_back(p.FreqHz);
    for (int j = 1; j <= outputs; ++j) {
      // Outputs count from 1 in the frequency state but from 0 in the table: with 3 outputs, point
      // i = 2 and output j = 1 land at 2 * 3 + 0 = 6.
      const size_t at = i * size_t(outputs) + size_t(j - 1);
      // Gain is a plain ratio, so 10 becomes 20 dB and a gain of exactly 0 becomes minus infinity.
      // Phase is in radians, so kPi / 2 becomes 90 degrees.
      r.GainDb.Values[at] = 20 * std::log10(p.Gain[size_t(j)]);
      r.PhaseDeg.Values[at] = p.Phase[size_t(j)] * 180 / kPi;
    }
  }
  return r;
}

CoefficientsResult ScriptCircuit::Coefficients() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Model> m = Analysed();
  cli::CliHost host;
  auto f = std::make_unique<FreqState>();
  f->Text1[4].Text = m->SweepSettings[14];  // the source, as cirvo-cli coefficients reads it
  FindCoefficients(*m, *f, host);
  if (m->StatusCode != 0) throw ScriptError(StatusReport(*m, path_));
  if (m->ProbeCount == 0 || m->InputCount == 0)
    throw ScriptError(path_ + ": " + kNoProbesOrSources);
  // Without trustworthy coefficients the table holds only the notice: a refusal.
  if (f->CurvesDirect) throw ScriptError(path_ + ": " + f->Notice);

  // The numbers of the table (CoefficientTableLines): row i is the power n - i.
  CoefficientsResult r;
  r.TimeScale = m->TimeScale;
  // The clamps on state count, output count and input column keep the indexes below inside the
  // fixed-size arrays.
  const int n = std::clamp<int>(m->StateCount, 0, kMaxStates);
  const int outputs = std::clamp<int>(m->ProbeCount, 0, kFreqOutputs - 1);
  const int col = std::clamp(f->InputColumn, 0, kMatCols - 1);
  // The denominator is normalised to a leading coefficient of 1, the factor of the highest power;
  // with n = 2 the rows hold powers 2, 1 and 0.
  f->DenCoef[0] = 1;
  for (int j = 1; j <= outputs; ++j) r.Names.push_back(ProbeCurveName(*m, j));
  r.Numerators = {size_t(n + 1), size_t(outputs), {}};
  for (int i = 0; i <= n; ++i) {
    r.Powers.push_back(double(n - i));
    r.Denominator.push_back(f->DenCoef[size_t(i)]);
    for (int j = 1; j <= outputs; ++j) {
      // Output rows follow the n state rows in ABCD, which is indexed from 1, so output 1 of a
      // two-state circuit is row 3.
      const int row = n + j;
      const double d = row < kMatRows ? m->ABCD[size_t(row)][size_t(col)] : 0.0;
      // The direct path d from input to output is brought over the common denominator and added to
      // the rest of the numerator: d = 2, denominator 3 and numerator part 5 give 11.
      r.Numerators.Values.push_back(d * f->DenCoef[size_t(i)] + f->NumCoef[size_t(i)][size_t(j)]);
    }
  }
  return r;
}

AbcdResult ScriptCircuit::Abcd() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Model> m = Analysed();
  // The blocks of the ABCD table cirvo-cli abcd prints: states first, then outputs; states
  // first, then inputs.
  const size_t n = size_t(std::max<int>(m->StateCount, 0));
  // The matrix sizes include the states, so the remainder is the inputs or outputs. The floor at 0
  // stops a negative difference from wrapping to a huge size_t.
  const size_t inputs = size_t(std::max<int>(m->MatCols - m->StateCount, 0));
  const size_t outputs = size_t(std::max<int>(m->MatRows - m->StateCount, 0));
  // Copies a rectangle given by zero-based offsets; the added 1 matches ABCD's indexing. With 3
  // states and 2 inputs, B is 3 by 2 and starts at ABCD[1][4]. A zero dimension gives an empty
  // table.
  auto block = [&](size_t row0, size_t rows, size_t col0, size_t cols) {
    Table t{rows, cols, {}};
    for (size_t i = 0; i < rows; ++i)
      for (size_t j = 0; j < cols; ++j) t.Values.push_back(m->ABCD[1 + row0 + i][1 + col0 + j]);
    return t;
  };
  AbcdResult r;
  r.TimeScale = m->TimeScale;
  r.A = block(0, n, 0, n);
  r.B = block(0, n, n, inputs);
  r.C = block(n, outputs, 0, n);
  r.D = block(n, outputs, n, inputs);
  return r;
}

SpiceResult ScriptCircuit::Spice(bool held, bool ac, int passes) {
  if (passes < 1 || passes > 100000) throw ScriptError("passes must be a number from 1 to 100000");
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Model> m = Analysed();
  SpiceOptions options;
  options.Writer = std::string("CIRVO ") + CIRVO_VERSION;
  options.Analysis = ac ? SpiceAnalysis::Ac : SpiceAnalysis::Transient;
  options.Held = held;
  SpiceDeck deck;
  cli::CliHost host;
  std::string why;
  if (!MakeSpiceDeckOfCircuit(*m, options, passes, host, deck, why))
    throw ScriptError(path_ + ": " + why);
  SpiceResult r;
  r.Text = std::move(deck.Text);
  // Parts that could not be exported do not fail the call; they are listed beside the deck text,
  // so a caller has to look at Unsupported to know whether the deck is complete.
  for (const std::string& what : deck.Unsupported)
    r.Unsupported.push_back(path_ + ": not exported: " + what);
  return r;
}

}  // namespace cirvo::script
