/*
 * Turns the model's netlist into SPICE element lines, runs ngspice on a deck through the shell and
 * reads back the numbers it wrote. SpiceNetlist goes through the model in three steps: it picks
 * the rows that need a sense source, writes the lines of each row, then builds one output
 * expression per probe, which relies on the sense sources chosen at the start. The caller
 * assembles the full deck, and its control block must write to the same NgspiceFile name that
 * RunNgspice reads afterwards. Failures come back as an empty result with a text in why.
 */
#include "support/ngspice.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace cirvo::test {
namespace {

// Netlist kinds (NetRow::Ty) that have a SPICE element here; the tree choice turns R, C, L
// into their tree kinds 4, 2, 3.
constexpr int kTyControlledVoltage = 0, kTyVoltageSource = 1, kTyTreeCapacitor = 2,
              kTyTreeInductor = 3, kTyTreeResistor = 4, kTyTreeDiode = 5, kTyDiode = 6,
              kTyResistor = 7, kTyCapacitor = 8, kTyInductor = 9, kTyCurrentSource = 10,
              kTyControlledCurrent = 11;

std::string Node(int n) {
  return n == 0 ? "0" : "n" + std::to_string(n);
}

// The netlist row that carries probe label p in the main circuit (the last one, as the
// analysis finds labels).
int ProbedRow(const Model& m, int label) {
  // Rows count from 1, which leaves 0 free to mean that no row carries the label.
  for (int r = m.NetCount; r >= 1; --r)
    if (m.NetList[size_t(r)].Lbl == label && m.NetList[size_t(r)].Inst == 0) return r;
  return 0;
}

}  // namespace

bool NgspiceInstalled() {
  return std::system("ngspice -v > /dev/null 2>&1") == 0;
}

std::string SpiceNumber(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

std::string SpiceNetlist(const Model& m, const std::vector<std::string>& sourceSpec,
                         std::vector<std::string>& probeVectors, std::string& why) {
  probeVectors.clear();
  // Rows whose current is probed or controls a source get a 0 V sense source in series.
  std::set<int> sensed;
  for (int o = 1; o <= m.ProbeCount; ++o) {
    const int label = m.OutputProbe[size_t(o)];
    const int row = ProbedRow(m, label);
    // Stopping here lets the last loop index NetList with ProbedRow's result unchecked.
    if (row == 0) {
      why = "probe " + std::to_string(label) + " is on no element";
      return "";
    }
    if (IsCurrentProbe(m, label)) sensed.insert(row);
  }
  // A negative RowRef means control by the current of row -RowRef. The set merges duplicates, so a
  // row that is both probed and controlling still gets a single VS source.
  for (int k = 1; k <= m.NetCount; ++k) {
    const int ty = m.NetList[size_t(k)].Ty;
    if ((ty == kTyControlledVoltage || ty == kTyControlledCurrent) && m.RowRef[size_t(k)] < 0)
      sensed.insert(-m.RowRef[size_t(k)]);
  }

  std::ostringstream out;
  for (int k = 1; k <= m.NetCount; ++k) {
    const NetRow& row = m.NetList[size_t(k)];
    const std::string id = std::to_string(k);
    std::string a = Node(row.Node1);
    const std::string b = Node(row.Node2);
    // The element is moved to start at the extra node s<id>, so its whole current passes through
    // VS. A 100 ohm resistor in row 5 from node 2 to ground becomes "VS5 n2 s5 DC 0" and "R5 s5 0
    // 100". SPICE counts current through a voltage source from its first node to its second, hence
    // i(VS5) is positive from Node1 to Node2.
    if (sensed.count(k) != 0) {
      out << "VS" << id << ' ' << a << " s" << id << " DC 0\n";
      a = "s" + id;
    }
    const std::string value = SpiceNumber(double(m.ElemValue[size_t(k)]));
    switch (row.Ty) {
      case kTyResistor:
      case kTyTreeResistor:
      case kTyTreeDiode:  // a diode or switch: the resistor it is in the present configuration
      case kTyDiode:
        out << 'R' << id << ' ' << a << ' ' << b << ' ' << value << '\n';
        break;
      case kTyCapacitor:
      case kTyTreeCapacitor:
        out << 'C' << id << ' ' << a << ' ' << b << ' ' << value << '\n';
        break;
      case kTyInductor:
      case kTyTreeInductor:
        out << 'L' << id << ' ' << a << ' ' << b << ' ' << value << '\n';
        break;
      case kTyVoltageSource:
      case kTyCurrentSource: {
        int input = 0;
        // SourceRow maps input to row; this searches it the other way, and input stays 0 when no
        // input drives row k.
        for (int i = 1; i <= m.InputCount; ++i)
          if (m.SourceRow[size_t(i)] == k) input = i;
        if (input == 0 || input > int(sourceSpec.size())) {
          why = "source row " + id + " has no input or no waveform";
          return "";
        }
        out << (row.Ty == kTyVoltageSource ? 'V' : 'I') << id << ' ' << a << ' ' << b << ' '
            << sourceSpec[size_t(input - 1)] << '\n';
        break;
      }
      case kTyControlledVoltage:
      case kTyControlledCurrent: {
        const bool voltageOut = row.Ty == kTyControlledVoltage;
        const int ref = m.RowRef[size_t(k)];
        // The sign of ref selects the control: positive takes the voltage across row ref (E or G),
        // negative the current through the sense source of row -ref (H or F), which the first step
        // has put into sensed.
        if (ref > 0) {
          const NetRow& ctrl = m.NetList[size_t(ref)];
          out << (voltageOut ? 'E' : 'G') << id << ' ' << a << ' ' << b << ' ' << Node(ctrl.Node1)
              << ' ' << Node(ctrl.Node2) << ' ' << value << '\n';
        } else if (ref < 0) {
          out << (voltageOut ? 'H' : 'F') << id << ' ' << a << ' ' << b << " VS" << -ref << ' '
              << value << '\n';
        } else {
          why = "controlled source row " + id + " has no controlling element";
          return "";
        }
        break;
      }
      default:
        why = "netlist row " + id + " (kind " + std::to_string(row.Ty) + ") has no SPICE form here";
        return "";
    }
  }
  for (int o = 1; o <= m.ProbeCount; ++o) {
    const int label = m.OutputProbe[size_t(o)];
    const int row = ProbedRow(m, label);
    const NetRow& r = m.NetList[size_t(row)];
    if (IsCurrentProbe(m, label)) {
      probeVectors.push_back("i(VS" + std::to_string(row) + ")");
    } else {
      // Ground is left out of the v() terms: nodes 2 and 3 give "v(n2)-v(n3)", nodes 0 and 3 give
      // "0-v(n3)".
      std::string v = r.Node1 == 0 ? "0" : "v(" + Node(r.Node1) + ")";
      if (r.Node2 != 0) v += "-v(" + Node(r.Node2) + ")";
      probeVectors.push_back(v);
    }
  }
  return out.str();
}

std::string NgspiceFile(const std::string& name, const std::string& extension) {
  return std::string(CIRVO_BINARY_DIR) + "/ngspice_" + name + "." + extension;
}

std::vector<std::vector<double>> RunNgspice(const std::string& name, const std::string& deck,
                                            std::string& why) {
  const std::string cir = NgspiceFile(name, "cir"), data = NgspiceFile(name, "txt"),
                    log = NgspiceFile(name, "log");
  // Without this, a run that fails would return the rows left by an earlier run of the same name.
  std::remove(data.c_str());
  // The temporary stream closes at the end of this statement, so the deck is completely on disk
  // before ngspice opens it.
  std::ofstream(cir) << deck;
  // Batch mode exits non-zero when the deck prints nothing itself; the data file tells.
  const std::string command = "ngspice -b " + cir + " > " + log + " 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());
  std::vector<std::vector<double>> rows;
  std::ifstream in(data);
  std::string line;
  // Reading a line stops at its first field that is not a number; a line that starts with text
  // gives an empty row and is dropped.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double x;
    while (fields >> x) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  if (rows.empty()) why = "ngspice wrote no data; see " + log;
  return rows;
}

}  // namespace cirvo::test
