/*
 * Runs a parameter sweep from a dialog without blocking its window. Load lists what can be varied;
 * CmdRunClick turns the controls into a request, copies the circuit and starts a worker thread on
 * both. The view then calls Poll until it returns true, which joins the worker and lets Finish
 * show the outcome. From then on copying, export and the two drawings work from the finished
 * table. While the worker runs, progress and cancelling go through atomics; the plain result
 * fields are read after the join.
 */
#include "sweep/frm_sweep_values.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "analysis/analysis_chain.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "model/csv_number.h"
#include "model/notation.h"
#include "platform/safe_file_writer.h"
#include "sweep/sweep_host.h"

namespace cirvo {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::string CellText(const SweepColumn& c, size_t row) {
  if (c.IsText) return c.Texts[row];
  if (std::isnan(c.Numbers[row])) return {};
  char buf[kCsvNumberMax];
  return std::string(buf, WriteCsvNumber(buf, c.Numbers[row]));
}

}  // namespace

FrmSweepValues::~FrmSweepValues() {
  // The worker uses this object's fields, so it must end first; destroying a joinable std::thread
  // would also terminate the program. Runs under way are finished before the join returns.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void FrmSweepValues::Load() {
  Refs = ListedRefs(M);
  RefCaptions.clear();
  RefIndex = 0;
  for (size_t i = 0; i < Refs.size(); ++i) {
    // Row 0 counts as no selection. Names with a dot are passed over, so the row's plain name is
    // preselected; without a match RefIndex stays 0.
    if (Refs[i].Slot == 0 && Refs[i].Row == M.SelectedRow && M.SelectedRow != 0 &&
        Refs[i].Name.find('.') == std::string::npos)
      RefIndex = int(i);
  }
  for (const ElementRef& r : Refs)
    RefCaptions.push_back(r.Name + "   " + r.Kind + "   " + RefValue(M, r));
  LblStatus.Caption = Refs.empty() ? "The circuit has nothing to vary" : "";
  CmdRunEnabled = !Refs.empty();
}

void FrmSweepValues::CmdRunClick() {
  if (Running || Refs.empty()) return;
  if (worker_.joinable()) worker_.join();
  request_ = SweepRequest{};
  const ElementRef& ref = Refs[size_t(std::clamp<int>(RefIndex, 0, int(Refs.size()) - 1))];
  request_.Vary.push_back({ref.Name, TxtValues.Text});
  request_.Analysis = FreqReadings ? SweepAnalysis::Freq : SweepAnalysis::Time;
  request_.AtFrequency = TxtAt.Text;
  // Typed passes are rounded and held to the range MakePlan accepts: 2.6 gives 3, and 0 gives 1.
  const long passes = std::lround(LeadingNumber(TxtPasses.Text));
  request_.Passes = int(std::clamp<long>(passes, 1, 100000));
  request_.SteadyState = !FreqReadings && ChkSteady.Value;
  if (request_.SteadyState) request_.Passes = 1;
  // MakePlan refuses power and distortion together with frequency readings, so both lists stay
  // empty there.
  if (!FreqReadings) {
    request_.Power = Words(TxtPower.Text);
    request_.Thd = Words(TxtThd.Text);
  }
  request_.KeepTraces = true;
  request_.Cancel = &cancel_;
  // Called on the sweep's own threads, so it just stores atomics; Poll moves them into the fields
  // the view reads.
  request_.Progress = [this](size_t done, size_t total) {
    progress_ = done;
    total_ = total;
  };
  // The circuit as it stands, edits and all; the window goes on with its own tables.
  base_ = std::make_unique<Model>(M);
  // Reset before the thread starts: a cancel_ left from the last run would stop this one at once,
  // and an old done_ would make Poll end it early.
  cancel_ = false;
  done_ = false;
  progress_ = 0;
  total_ = 0;
  ProgressDone = ProgressTotal = 0;
  Running = true;
  CmdRunEnabled = false;
  CmdCancelEnabled = true;
  CmdCopyEnabled = CmdExportEnabled = CmdShowEnabled = false;
  LblStatus.Caption = "Sweeping ...";
  // Kept apart from FreqReadings, which may be switched before the result is drawn.
  resultFreq_ = FreqReadings;
  worker_ = std::thread([this] {
    SweepTable table;
    std::string error;
    ok_ = RunParameterSweep(*base_, request_, table, error);
    table_ = std::move(table);
    error_ = error;
    // Set last, because Poll takes it as the sign that ok_, table_ and error_ are written.
    done_ = true;
  });
}

bool FrmSweepValues::Poll() {
  if (!Running) return false;
  ProgressDone = int(progress_.load());
  ProgressTotal = int(total_.load());
  if (!done_) return false;
  worker_.join();
  Finish();
  return true;
}

void FrmSweepValues::Finish() {
  Running = false;
  CmdRunEnabled = true;
  CmdCancelEnabled = false;
  if (!ok_) {
    LblStatus.Caption = error_;
    return;
  }
  size_t refused = 0;
  // The last column holds the messages, empty for a run that succeeded: 20 rows with 2 messages
  // read "20 runs, 2 refused".
  for (const std::string& message : table_.Columns.back().Texts) refused += !message.empty();
  LblStatus.Caption = std::to_string(table_.Rows) + " runs" +
                      (refused ? ", " + std::to_string(refused) + " refused" : std::string()) +
                      (table_.Cancelled ? " (cancelled)" : "");
  ProgressDone = ProgressTotal = int(table_.Rows);
  CmdCopyEnabled = CmdExportEnabled = CmdShowEnabled = table_.Rows > 0;
}

void FrmSweepValues::CmdCancelClick() {
  if (Running) cancel_ = true;
}

std::vector<std::vector<std::string>> FrmSweepValues::Cells() const {
  std::vector<std::vector<std::string>> cells;
  if (table_.Columns.empty()) return cells;
  cells.emplace_back();
  for (const SweepColumn& c : table_.Columns) cells.back().push_back(c.Name);
  for (size_t r = 0; r < table_.Rows; ++r) {
    cells.emplace_back();
    for (const SweepColumn& c : table_.Columns) cells.back().push_back(CellText(c, r));
  }
  return cells;
}

std::vector<std::string> FrmSweepValues::RowLabels() const {
  std::vector<std::string> labels(table_.Rows);
  for (const SweepColumn& c : table_.Columns) {
    if (!c.IsText || c.Name == "message") continue;
    for (size_t r = 0; r < table_.Rows; ++r)
      labels[r] += (labels[r].empty() ? "" : " ") + c.Name + "=" + c.Texts[r];
  }
  return labels;
}

void FrmSweepValues::CmdCopyClick() {
  std::string text;
  for (const auto& row : Cells()) {
    for (size_t k = 0; k < row.size(); ++k) text += (k ? "\t" : "") + row[k];
    text += "\r\n";
  }
  HostRef.SetClipboardText(text);
}

void FrmSweepValues::CmdExportClick() {
  FileDialogRequest ask;
  ask.Save = true;
  ask.Title = "Export Sweep Table";
  ask.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  ask.DefaultExt = "csv";
  ask.StartFolder = CircuitFolder(M);
  ask.FileName = "sweep.csv";
  const std::optional<std::string> path = HostRef.FileDialog(ask);
  if (!path) return;
  std::string error;
  if (WriteFileSafely(*path, table_.Csv(), error)) {
    LblStatus.Caption = "Table written to " + *path;
    return;
  }
  HostRef.MessageBox(error.empty() ? "Cannot write " + *path : error, "Export Sweep Table",
                     MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmSweepValues::DrawTraceFamily(Surface& screen) const {
  const std::vector<std::string> labels = RowLabels();
  const double top = 0, bottom = screen.ScaleHeight(), right = screen.ScaleWidth();
  // A channel that every run draws alike (the source, say) gets no labels: they would stand on
  // top of each other.
  auto varies = [&](size_t c) {
    // The first run with samples of the channel is the yardstick, compared sample by sample. With
    // a single run nothing differs, so it gets no label.
    const TracePass* first = nullptr;
    for (const TracePass& pass : table_.Traces) {
      if (c >= pass.Channels.size() || pass.Channels[c].Value.empty()) continue;
      if (!first)
        first = &pass;
      else if (pass.Channels[c].Value != first->Channels[c].Value)
        return true;
    }
    return false;
  };
  std::vector<double> labelY;  // where labels stand already, to keep the next clear of them
  for (size_t r = 0; r < table_.Traces.size(); ++r) {
    // Traces has one entry per row, so r also picks the label; a refused run's entry has no
    // channels and draws nothing.
    const TracePass& pass = table_.Traces[r];
    for (size_t c = 0; c < pass.Channels.size(); ++c) {
      const TraceChannel& ch = pass.Channels[c];
      if (!ch.Drawn || ch.Value.empty()) continue;
      const uint32_t colour = M.TraceColour[size_t(std::clamp(ch.Probe, 0, 9))];
      auto yOf = [&](double v) {
        // y grows downwards: baseline 2000, value 3 and sensitivity 100 give 1700. Values off the
        // screen lie along its edge.
        return std::clamp(ch.Baseline - v * ch.Sensitivity, top, bottom);
      };
      double lastX = pass.BeamX[0], lastY = yOf(ch.Value[0]);
      for (size_t i = 1; i < ch.Value.size() && i < pass.BeamX.size(); ++i) {
        const double x = pass.BeamX[i], y = yOf(ch.Value[i]);
        screen.Line(lastX, lastY, x, y, colour);
        lastX = x;
        lastY = y;
      }
      if (!varies(c)) continue;
      // The value at the end of the trace, inside the screen, clear of the labels before it.
      double y = std::clamp(lastY - 120, top, bottom - 240);
      // A label within 200 of a used one goes 210 below it, or above when that would pass the
      // bottom: with one at 1000, a label wanted at 1100 lands at 1210. The limit of 20 rounds
      // ends the search when labels push it back and forth.
      for (int tries = 0, moved = 1; moved && tries < 20; ++tries) {
        moved = 0;
        for (double used : labelY)
          if (std::fabs(used - y) < 200) {
            y = used + 210 > bottom - 240 ? used - 210 : used + 210;
            moved = 1;
          }
        if (y < top) break;
      }
      labelY.push_back(y);
      screen.ForeColour = colour;
      screen.CurrentX = std::min(lastX - screen.TextWidth(labels[r]) - 60,
                                 right - screen.TextWidth(labels[r]) - 30);
      screen.CurrentY = y;
      screen.Print(labels[r]);
    }
  }
  screen.ForeColour = kBlack;
}

void FrmSweepValues::DrawCurveFamily(FreqState& window, Surface& plot) const {
  const std::vector<std::string> labels = RowLabels();
  const ElementRef* ref = nullptr;
  for (const ElementRef& r : Refs)
    if (!table_.Columns.empty() && r.Name == table_.Columns[0].Name) ref = &r;
  // Also covers the time before the first result, when base_ is still null.
  if (!ref) return;
  SweepHost host(M.ProgramFolder);
  bool first = true;
  for (size_t r = 0; r < table_.Rows && r < kMostKeptTraces; ++r) {
    if (!table_.Columns.back().Texts[r].empty()) continue;  // refused: nothing to draw
    // Starts from the circuit as it was when the sweep began, so later edits in M do not mix with
    // the table's values.
    auto copy = std::make_unique<Model>(*base_);
    SetRefValue(*copy, *ref, table_.Columns[0].Texts[r]);
    RunAnalysisChain(*copy);
    if (copy->StatusCode != 0) continue;
    copy->NewAnalysis = true;
    FindCoefficients(*copy, window, host);
    if (copy->StatusCode != 0) continue;
    copy->NewAnalysis = first;  // the first clears the plot, the others draw over it
    // Cleared here, past the refusals, so that the plot is wiped by the first run that is really
    // drawn.
    first = false;
    FrequencySweep(*copy, window, plot, host);
    if (window.YScale < 2) {
      plot.ForeColour = copy->TraceColour[1];
      plot.CurrentX = 7350 - plot.TextWidth(labels[r]);
      plot.CurrentY = std::clamp<double>(window.PrevGainY[1] - 240, 0, 3200);
      plot.Print(labels[r]);
    }
  }
  plot.ForeColour = kBlack;
}

}  // namespace cirvo
