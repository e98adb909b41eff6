/*
 * Builds small circuits and compares the text listings made from them with exact lines, spacing
 * included. The netlist and debug listings are taken from the drawing itself, while the sorted,
 * state and switch listings need the analysis chain to have ended with status 0, because they show
 * its tables. The expected lists close with a line holding one space. A last test saves a circuit
 * and checks that the command line program prints the same sorted lines.
 */
#include "analysis/listings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "analysis/state_equations.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using Lines = std::vector<std::string>;
using test::CircuitBuilder;

class Listings : public ::testing::Test {
 protected:
  // The builder draws straight into m, so a test can read or change the model between builder
  // calls.
  Listings() : b(m) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    for (auto& g : m.Generators) g.Setting[0] = "*";
  }

  // Sine1 source, 1k in series, 1u to ground with voltage probe 1.
  void RcLowPass() {
    b.V(b.Ve(1, 1), "Sine1");
    b.R(b.H(1, 1), "1k");
    b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
    b.Ground(1, 2);
    b.Ground(2, 2);
    b.Generator(1, "Sine1", "50", "0", "1", "0");
  }

  // Must stay above b: members are constructed in order of declaration, and b is built from m.
  Model m;
  CircuitBuilder b;
};

TEST_F(Listings, NetListShowsTheDrawingsComponents) {
  RcLowPass();
  b.DefineSubcircuit(2, 2);
  b.Instance(2, b.Ve(5, 1), "Amp");
  b.Wire(b.H(3, 3));
  ReNumber(m, 0);
  // Row 8 is the wire, after five rows for the low pass and two for the four-terminal instance.
  // The "#" line with nodes 5 and 6 is the instance's second row; the wire gives the "Type=0"
  // line.
  m.Elements[8].Kind = 0;  // the wire row made kind 0
  Lines expected = {"--- Netlist ----",    "Lbl,Ty,Nodes = Value ", " 0  V ( 1- 0) = Sine1",
                    " 0  R ( 1- 2) = 1k",  " 1  C ( 2- 0) = 1u",    " 0  2 ( 3- 4) = Amp",
                    " 0  # ( 5- 6) = :-)", "Type=0 parasiet",       " "};
  EXPECT_EQ(NetListLines(m), expected);
  EXPECT_EQ(ListingLines(m, 1), expected);
}

TEST_F(Listings, NetListOfTheSubcircuitBeingEdited) {
  RcLowPass();
  b.DefineSubcircuit(1, 1);
  b.InPart(1).R(b.H(1, 1), "@", 2);
  b.InPart(1).Wire(b.H(2, 1));
  ReNumber(m, 1);
  // CurrentSub selects the part that is listed. Terminals take nodes 1 and 2 in this one-row
  // subcircuit, so the resistor's inner end is node 3; the wire is not listed.
  m.CurrentSub = 1;
  Lines expected = {"--- Netlist ----", "Lbl,Ty,Nodes = Value ", " 2  R ( 1- 3) = @", " "};
  EXPECT_EQ(NetListLines(m), expected);
}

TEST_F(Listings, SortedListMarksTheTree) {
  RcLowPass();
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0);
  // The source and the capacitor form the tree above the dashes and the resistor is the only link.
  // The capacitor has kind 2 here, not the 8 it has in the unsorted netlist.
  Lines expected = {"Sorted list, Size= 3",   " 0 1 0 ( 1- 0) = Sine1", " 0 2 1 ( 2- 0) = 1u",
                    "----------------------", " 0 7 0 ( 1- 2) = 1k",    " "};
  EXPECT_EQ(SortedListLines(m), expected);
}

TEST_F(Listings, SortedListShowsTheValueOfAVariableComponent) {
  b.V(b.Ve(1, 1), "Var1");
  b.Ground(1, 2);
  b.Generator(1, "Var1", "2", "0.5");
  b.R(b.Ve(2, 1), "1kvar");
  b.Wire(b.H(1, 1));
  b.Ground(2, 2);
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0);
  Lines lines = SortedListLines(m);
  // Header, source, dashes, resistor and closing line; the size is asserted first because lines[3]
  // is read next. The value shown, 1002, is the written 1k plus the 2 set for Var1.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], " 0 7 0 ( 1- 0) = 1002");
}

TEST_F(Listings, StateShowsInputsThenCapacitorsThenInductors) {
  RcLowPass();
  b.L(b.H(2, 1), "1m");
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0);
  // Values count from index 1: 0.5 is the input, 2 the capacitor voltage and -0.0047 the inductor
  // current. Index 0 is not shown.
  std::vector<double> sim = {0, 0.5, 2, -0.0047};
  Lines expected = {" Actual State", "U(SINE1)=   500 m", "C 2- 0  2 V", "L 2- 3 -4.7 mA", " "};
  EXPECT_EQ(StateLines(m, sim), expected);
  // A short vector reads as zeros.
  Lines zeros = {" Actual State", "U(SINE1)=     0", "C 2- 0    0V", "L 2- 3    0A", " "};
  EXPECT_EQ(StateLines(m, {}), zeros);
}

TEST_F(Listings, DebugShowsSlotsSizesAndPartEnds) {
  RcLowPass();
  b.DefineSubcircuit(3, 2);
  // The low pass takes five rows, so part 0 ends at 5. Subcircuit 3 has a size but no elements, so
  // the later ends stay at 5 too.
  Lines expected = {" Settings(gen,item)", "SINE1, 50, 0, 1, 0",
                    "*, , , , ",           "*, , , , ",
                    "*, , , , ",           "Subsizes :",
                    "    1 =  0",          "    2 =  0",
                    "    3 =  2",          "    4 =  0",
                    "    5 =  0",          "    6 =  0",
                    "CP indexen 0-7 :",    "    0 =  0",
                    "    1 =  5",          "    2 =  5",
                    "    3 =  5",          "    4 =  5",
                    "    5 =  5",          "    6 =  5",
                    "    7 =  5",          " "};
  EXPECT_EQ(DebugLines(m), expected);
}

TEST_F(Listings, SwitchTable) {
  b.V(b.Ve(1, 1), "Sine1");
  b.Ground(1, 2);
  b.Generator(1, "Sine1", "50", "0", "1", "0");
  // This diode has no separate driver, while the second one below names probe 1, so the table
  // shows both ways of driving a switch.
  b.D(b.H(1, 1), "10,1ST");
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.Ground(2, 2);
  b.D(b.H(2, 1), "10,1P,2");
  b.R(b.Ve(3, 1), "1k");
  b.Ground(3, 2);
  RunAnalysisChain(m);
  ASSERT_EQ(m.StatusCode, 0);
  // Sorted: V, the two tree resistors, then the link diodes in swapped order (the sort is
  // not stable), so the P switch is entry 1; its driver is probe 1, the timer switch's its own
  // current (output 3).
  Lines expected = {" Switches ", "#  N  T Dr Pu Dio Zoff  Ratio Sat1",
                    "1, 4, 1, 1, 0, 0,  1 M,  100 k, 2", "2, 5, 10, 3, 1, 0,  1 M,  100 k, 0", " "};
  EXPECT_EQ(SwitchLines(m), expected);
  EXPECT_EQ(ListingLines(m, 5), expected);
  // The modes run from 1 to 5; another number gives no lines rather than an error.
  EXPECT_TRUE(ListingLines(m, 6).empty());
}

TEST_F(Listings, CommandLinePrintsTheListing) {
  RcLowPass();
  namespace fs = std::filesystem;
  // The process number keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("cirvo_list_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  m.CircuitPath = (dir / "rc.ckt").string();
  SaveCircuit(m);
  ASSERT_EQ(m.StatusCode, 0);
  std::string out = (dir / "out.txt").string();
  std::string cmd =
      std::string(CIRVO_BINARY_DIR "/cirvo-cli list ") + m.CircuitPath + " sorted > " + out;
  // A zero result means the program ran and reported success, so the output file is worth reading.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "Sorted list, Size= 3\n 0 1 0 ( 1- 0) = Sine1\n 0 2 1 ( 2- 0) = 1u\n"
            "----------------------\n 0 7 0 ( 1- 2) = 1k\n \n");
  // An unknown listing name must give a failing exit code. Its message goes to the file to keep it
  // out of the test output.
  cmd = std::string(CIRVO_BINARY_DIR "/cirvo-cli list ") + m.CircuitPath + " bogus 2> " + out;
  EXPECT_NE(std::system(cmd.c_str()), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cirvo
