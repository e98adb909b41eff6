/*
 * Turns the model's tables into lines of text, one builder per listing, without changing the
 * model. ListingLines picks the builder by mode number, and only the state listing uses the vector
 * passed along with it. The sorted and state listings read the row order and the group ends that
 * FindStateEq leaves behind, so they have meaning only after it has run.
 */
#include "analysis/listings.h"

#include "model/notation.h"

namespace cirvo {

namespace {

std::string Num(double x) {
  return NumberText(x);
}

// The same digits without the blank that stands for the sign.
std::string Plain(double x) {
  std::string t = NumberText(x);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

std::string PlainSingle(float x) {
  std::string t = NumberText(x);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

std::string KindLetter(int kind) {
  // The letter for kind 1 stands first, hence the kind - 1 below. Kind 26 gives "1", in line with
  // CtoC2, where a row of kind 25 + s is an instance of subcircuit s. A kind outside the string
  // gives no letter.
  static const std::string kLetters = "-RCLDVIvin=$?efgeghijkl#$123456";
  if (kind < 1 || kind > static_cast<int>(kLetters.size())) return "";
  return kLetters.substr(kind - 1, 1);
}

}  // namespace

std::vector<std::string> NetListLines(const Model& m) {
  std::vector<std::string> lines = {"--- Netlist ----", "Lbl,Ty,Nodes = Value "};
  // Part p owns the rows PartEnd[p] + 1 to PartEnd[p + 1]. A CurrentSub outside 0..6 falls back to
  // the main circuit, which keeps both indexes inside the table.
  int part = m.CurrentSub >= 0 && m.CurrentSub <= 6 ? m.CurrentSub : 0;
  for (int i = m.PartEnd[part] + 1; i <= m.PartEnd[part + 1] && i <= kMaxRows; ++i) {
    const ElementRow& e = m.Elements[i];
    if (e.Kind == 0) {
      lines.push_back("Type=0 parasiet");
    } else if ((e.Kind >= 2 && e.Kind <= 9) || e.Kind > 23) {
      lines.push_back(Num(e.Label) + "  " + KindLetter(e.Kind) + " (" + Num(e.Node1) + "-" +
                      Num(e.Node2) + ") = " + m.ElementText[i]);
    }
  }
  lines.push_back(" ");
  return lines;
}

std::vector<std::string> SortedListLines(const Model& m) {
  std::vector<std::string> lines = {"Sorted list, Size=" + Num(m.NetCount)};
  for (int f = 1; f <= m.NetCount && f <= kNetRowsTotal; ++f) {
    const NetRow& row = m.NetList[f];
    std::string value =
        row.Value.find("var") != std::string::npos ? PlainSingle(m.ElemValue[f]) : row.Value;
    lines.push_back(Num(row.Inst) + Num(row.Ty) + Num(row.Lbl) + " (" + Num(row.Node1) + "-" +
                    Num(row.Node2) + ") = " + value);
    // With TreeCount 3 the dashes follow the third row; with 0 none are drawn.
    if (f == m.TreeCount) lines.push_back("----------------------");
  }
  lines.push_back(" ");
  return lines;
}

std::vector<std::string> StateLines(const Model& m, std::span<const double> simVector) {
  auto sim = [&](int j) {
    return j >= 0 && j < static_cast<int>(simVector.size()) ? simVector[j] : 0.0;
  };
  std::vector<std::string> lines = {" Actual State"};
  // j runs on through both state groups and must not restart: with 2 inputs and 3 capacitors, the
  // inputs read entries 1 and 2, the capacitors 3 to 5 and the inductors from 6. FindStateEq
  // numbers the states in the same order, by walking the sorted rows.
  int j = 1;
  for (; j <= m.InputCount && j <= kMaxInputs; ++j)
    lines.push_back("U(" + m.Generators[j].SourceName + ")=  " + FormatValue(sim(j)));
  auto states = [&](int from, int to, const char* letter, const char* unit) {
    for (int k = from; k <= to && k <= kNetRowsTotal; ++k, ++j) {
      const NetRow& row = m.NetList[k];
      lines.push_back(letter + Num(row.Node1) + "-" + Num(row.Node2) + " " + FormatValue(sim(j)) +
                      unit);
    }
  };
  states(m.GroupEnd[2] + 1, m.GroupEnd[3], "C", "V");
  states(m.GroupEnd[7] + 1, m.GroupEnd[8], "L", "A");
  lines.push_back(" ");
  return lines;
}

std::vector<std::string> DebugLines(const Model& m) {
  std::vector<std::string> lines = {" Settings(gen,item)"};
  for (int g = 1; g <= 4; ++g) {
    const auto& s = m.Generators[g].Setting;
    lines.push_back(s[0] + ", " + s[1] + ", " + s[2] + ", " + s[3] + ", " + s[4]);
  }
  lines.push_back("Subsizes :");
  for (int k = 1; k <= 6; ++k) lines.push_back("   " + Num(k) + " = " + Num(m.SubSize[k]));
  lines.push_back("CP indexen 0-7 :");
  for (int p = 0; p <= 7; ++p) lines.push_back("   " + Num(p) + " = " + Num(m.PartEnd[p]));
  lines.push_back(" ");
  return lines;
}

std::vector<std::string> SwitchLines(const Model& m) {
  std::vector<std::string> lines = {" Switches ", "#  N  T Dr Pu Dio Zoff  Ratio Sat1"};
  for (int s = 1; s <= m.SwitchCount && s <= kMaxSwitches; ++s) {
    const SwitchEntry& e = m.SwitchTable[s];
    lines.push_back(Plain(s) + ", " + Plain(e.N) + ", " + Plain(e.T) + ", " + Plain(e.Dr) + ", " +
                    Plain(e.Pu) + ", " + Plain(e.Dio) + ", " + FormatValue(e.Zoff) + ", " +
                    FormatValue(e.Ratio) + ", " + Plain(e.Sat1));
  }
  lines.push_back(" ");
  return lines;
}

std::vector<std::string> ListingLines(const Model& m, int listMode,
                                      std::span<const double> simVector) {
  switch (listMode) {
    case 1:
      return NetListLines(m);
    case 2:
      return SortedListLines(m);
    case 3:
      return StateLines(m, simVector);
    case 4:
      return DebugLines(m);
    case 5:
      return SwitchLines(m);
    default:
      return {};
  }
}

}  // namespace cirvo
