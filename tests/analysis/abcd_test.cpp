// State-space assembly on hand-made analysis tables, checked against closed forms.
#include "analysis/abcd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <queue>
#include <sstream>
#include <vector>

#include "files/circuit_file.h"
#include "model/model.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

// One row of a classified netlist, given in the sorted order the state-equation derivation
// leaves: tree kinds 0..5 first, then links 6..11.
struct HandRow {
  int ty;
  int node1, node2;
  float value;
};

// Fills the analysis tables from a sorted row list: groups from the kinds, the fundamental
// loop matrix from a path search in the tree (independent of the derivation's own walk), the
// output references and the time scale.
void FillTables(Model& m, const std::vector<HandRow>& rows, const std::vector<int>& outputRefs,
                double timeScale) {
  const int n = static_cast<int>(rows.size());
  m.NetCount = static_cast<int16_t>(n);
  int tree = 0;
  for (const HandRow& r : rows) tree += r.ty <= 5 ? 1 : 0;
  m.TreeCount = static_cast<int16_t>(tree);
  // Group g holds kinds: 1:{0} 2:{1} 3:{2} 4:{3} 5:{4,5} 6:{6,7} 7:{8} 8:{9} 9:{10} 10:{11}.
  const int groupOfTy[12] = {1, 2, 3, 4, 5, 5, 6, 6, 7, 8, 9, 10};
  std::array<int, 13> count{};
  m.StateCount = m.InputCount = 0;
  for (int k = 1; k <= n; ++k) {
    const HandRow& r = rows[k - 1];
    ++count[groupOfTy[r.ty]];
    m.NetList[k].Ty = static_cast<int16_t>(r.ty);
    m.NetList[k].Node1 = static_cast<int16_t>(r.node1);
    m.NetList[k].Node2 = static_cast<int16_t>(r.node2);
    m.ElemValue[k] = r.value;
    if (r.ty == 2 || r.ty == 9) ++m.StateCount;
    if (r.ty == 1 || r.ty == 10) ++m.InputCount;
  }
  m.GroupEnd.fill(0);
  for (int g = 1; g <= 10; ++g) m.GroupEnd[g] = static_cast<int16_t>(m.GroupEnd[g - 1] + count[g]);
  m.OutputCount = static_cast<int16_t>(outputRefs.size());
  m.GroupEnd[11] = static_cast<int16_t>(n + m.OutputCount);
  m.GroupEnd[12] = static_cast<int16_t>(n);
  for (size_t o = 0; o < outputRefs.size(); ++o)
    m.RowRef[n + 1 + o] = static_cast<int16_t>(outputRefs[o]);
  m.TimeScale = timeScale;

  for (auto& row : m.LoopMatrix) row.fill(0);
  for (int f = tree + 1; f <= n; ++f) {
    // Breadth-first search in the tree from Node2 of the link to its Node1.
    const int from = rows[f - 1].node2, to = rows[f - 1].node1;
    std::vector<int> viaBranch(64, 0), prevNode(64, -1);
    std::vector<bool> seen(64, false);
    std::queue<int> q;
    q.push(from);
    seen[from] = true;
    while (!q.empty()) {
      const int c = q.front();
      q.pop();
      for (int b = 1; b <= tree; ++b) {
        const int a1 = rows[b - 1].node1, a2 = rows[b - 1].node2;
        const int next = a1 == c ? a2 : (a2 == c ? a1 : -1);
        if (next < 0 || seen[next]) continue;
        seen[next] = true;
        prevNode[next] = c;
        viaBranch[next] = b;
        q.push(next);
      }
    }
    ASSERT_TRUE(seen[to]) << "link " << f << " not closed by the tree";
    for (int c = to; c != from; c = prevNode[c]) {
      const int b = viaBranch[c];
      // Traversed from Node1 to Node2 when the walk (from -> to) arrives at Node2.
      const bool forward = rows[b - 1].node2 == c;
      m.LoopMatrix[f - tree][b] = static_cast<int16_t>(forward ? -1 : 1);
    }
  }
}

double A(const Model& m, int i, int j) {
  return m.ABCD[i][j];
}

TEST(BuildAbcd, RcLowPassMatchesClosedForm) {
  Model m;
  const float r = 1000, c = 1e-6f;
  // V 1-0, C 2-0 in the tree; R 1-2 a link; probe: voltage of the capacitor (row 2).
  FillTables(m, {{1, 1, 0, 0}, {2, 2, 0, c}, {7, 1, 2, r}}, {2}, 1.0 / c);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.MatRows, 2);
  EXPECT_EQ(m.MatCols, 2);
  EXPECT_EQ(m.NetTotal, 3);
  EXPECT_EQ(m.StateVCount, 2);
  const double a = -1.0 / (r * double(c) * m.TimeScale);
  EXPECT_NEAR(A(m, 1, 1), a, 1e-15);
  EXPECT_NEAR(A(m, 1, 2), -a, 1e-15);
  EXPECT_DOUBLE_EQ(A(m, 2, 1), 1.0);
  EXPECT_DOUBLE_EQ(A(m, 2, 2), 0.0);
  // Per second the pole is at -1/(R C).
  EXPECT_NEAR(A(m, 1, 1) * m.TimeScale, -1.0 / (r * double(c)), 1e-9);
}

TEST(BuildAbcd, ParallelCapacitorIsRemovedAndAddsToTheFirst) {
  Model m;
  const float r = 2200, c1 = 1e-6f, c2 = 4.7e-6f;
  // The second capacitor closes a loop with the first: an excess link capacitor.
  FillTables(m, {{1, 1, 0, 0}, {2, 2, 0, c1}, {7, 1, 2, r}, {8, 2, 0, c2}}, {2}, 1.0 / c1);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.MatRows, 2);
  EXPECT_EQ(m.MatCols, 2);
  EXPECT_EQ(m.StateVCount, 2);
  const double a = -1.0 / (r * (double(c1) + double(c2)) * m.TimeScale);
  EXPECT_NEAR(A(m, 1, 1), a, 1e-14);
  EXPECT_NEAR(A(m, 1, 2), -a, 1e-14);
  EXPECT_DOUBLE_EQ(A(m, 2, 1), 1.0);
}

TEST(BuildAbcd, SeriesRlWithCurrentProbe) {
  Model m;
  const float r = 47, l = 2e-3f;
  // V 1-0 and R 1-2 in the tree, L 2-0 a link state; probe: current of L (row 3).
  FillTables(m, {{1, 1, 0, 0}, {4, 1, 2, r}, {9, 2, 0, l}}, {-3}, 1.0 / l);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_NEAR(A(m, 1, 1) * m.TimeScale, -double(r) / double(l), 1e-9);
  EXPECT_NEAR(A(m, 1, 2) * m.TimeScale, 1.0 / double(l), 1e-9);
  EXPECT_DOUBLE_EQ(A(m, 2, 1), 1.0);
  EXPECT_DOUBLE_EQ(A(m, 2, 2), 0.0);
}

TEST(BuildAbcd, CircuitWithoutStatesGivesOnlyOutputs) {
  Model m;
  const float r1 = 1000, r2 = 3000;
  // V 1-0, R1 1-2 in the tree; R2 2-0 a link. Outputs: voltage of R2 (a link, read through its
  // loop) and current of R1 (a tree branch, read through its cut set).
  FillTables(m, {{1, 1, 0, 0}, {4, 1, 2, r1}, {7, 2, 0, r2}}, {3, -2}, 1.0);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.MatRows, 2);
  EXPECT_EQ(m.MatCols, 1);
  EXPECT_EQ(m.StateVCount, 1);
  EXPECT_NEAR(A(m, 1, 1), r2 / (r1 + r2), 1e-15);
  EXPECT_NEAR(A(m, 2, 1), 1.0 / (r1 + r2), 1e-18);
}

TEST(BuildAbcd, ControlledVoltageSourceAmplifies) {
  Model m;
  // E 2-0 = 5 * v(R2) with R2 = 3-0 fed by V 1-0 through R1 1-3 (a divider); load R3 2-0.
  // Tree: E, V, R1. Links: R2, R3. Output: voltage of R3.
  // Rows: 1 E (ty 0), 2 V, 3 R1 (ty 4), 4 R2 (ty 7), 5 R3 (ty 7).
  FillTables(m, {{0, 2, 0, 5}, {1, 1, 0, 0}, {4, 1, 3, 1000}, {7, 3, 0, 1000}, {7, 2, 0, 500}}, {5},
             1.0);
  m.RowRef[1] = 4;
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_NEAR(A(m, 1, 1), 2.5, 1e-14);
}

TEST(BuildAbcd, CapacitorAcrossVoltageSourceIsAConflict) {
  Model m;
  // V 1-0 in the tree; R 1-0 and C 1-0 are links: the capacitor's loop holds the source.
  FillTables(m, {{1, 1, 0, 0}, {7, 1, 0, 1000}, {8, 1, 0, 1e-6f}}, {}, 1.0);
  m.ABCD[1][1] = 42;
  m.MatRows = 7;
  BuildABCD(m);
  EXPECT_EQ(m.StatusCode, kStatusSourceConflict);
  EXPECT_EQ(m.ABCD[1][1], 42);  // previous contents kept
  EXPECT_EQ(m.MatRows, 7);
}

TEST(BuildAbcd, InductorCutSetWithCurrentSourceIsAConflict) {
  Model m;
  // I 0-1 is a link; L 1-2 (tree) and R 2-0 (tree): the inductor's cut set holds the source.
  FillTables(m, {{3, 1, 2, 1e-3f}, {4, 2, 0, 100}, {10, 0, 1, 0}}, {}, 1.0);
  BuildABCD(m);
  EXPECT_EQ(m.StatusCode, kStatusSourceConflict);
}

TEST(BuildAbcd, SeriesInductorsShareOneState) {
  Model m;
  const float r = 10, l1 = 1e-3f, l2 = 3e-3f;
  // V 1-0, R 1-2 tree; L1 2-3 tree (excess, its cut set holds only L2), L2 3-0 link state.
  FillTables(m, {{1, 1, 0, 0}, {3, 2, 3, l1}, {4, 1, 2, r}, {9, 3, 0, l2}}, {-2}, 1.0 / l2);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  EXPECT_EQ(m.MatRows, 2);
  EXPECT_NEAR(A(m, 1, 1) * m.TimeScale, -double(r) / (double(l1) + double(l2)), 1e-9);
  // The output reads the excess inductor's current, which equals the state.
  EXPECT_NEAR(A(m, 2, 1), 1.0, 1e-15);
}

TEST(BuildAbcd, ControlledSourceLoopWithUnitGainIsSingular) {
  Model m;
  // E 2-0 = 1 * v(R2) where R2 lies across E itself: v = v has no unique solution.
  FillTables(m, {{0, 2, 0, 1}, {1, 1, 0, 0}, {7, 1, 2, 1000}, {7, 2, 0, 1000}}, {}, 1.0);
  m.RowRef[1] = 4;
  m.ABCD[1][1] = 5;
  m.MatCols = 3;
  BuildABCD(m);
  EXPECT_EQ(m.StatusCode, kStatusTimeConstants);
  EXPECT_EQ(m.ABCD[1][1], 5);  // previous contents kept
  EXPECT_EQ(m.MatCols, 3);
}

TEST(BuildAbcd, TooManyTableauRowsIsRefused) {
  Model m;
  m.GroupEnd.fill(0);
  m.GroupEnd[11] = 101;  // 101 output rows alone exceed the 100 tableau rows
  m.ABCD[1][1] = 7;
  BuildABCD(m);
  EXPECT_EQ(m.StatusCode, kStatusTooManyElements);
  EXPECT_EQ(m.ABCD[1][1], 7);
}

TEST(BuildAbcd, StateInductorInTheTreeIsRefused) {
  Model m;
  FillTables(m, {{1, 1, 0, 0}, {4, 1, 2, 10}, {9, 2, 0, 1e-3f}}, {}, 1.0);
  m.TreeCount = 3;  // the inductor row counted as a tree branch: inconsistent tables
  BuildABCD(m);
  EXPECT_EQ(m.StatusCode, kStatusSourceConflict);
}

TEST(BuildAbcd, ReusedTableauGivesTheSameResult) {
  Model m;
  FillTables(m, {{1, 1, 0, 0}, {2, 2, 0, 1e-6f}, {7, 1, 2, 1000}, {8, 2, 0, 1e-6f}}, {2}, 1e6);
  static AbcdTableau work;  // big; kept off the test's stack
  BuildABCD(m, work);
  const auto first = m.ABCD;
  BuildABCD(m, work);
  EXPECT_EQ(m.ABCD, first);
  BuildABCD(m);
  EXPECT_EQ(m.ABCD, first);
}

TEST(SolveWorkMat, RcLowPassGivesInverseTimesInput) {
  Model m;
  FillTables(m, {{1, 1, 0, 0}, {2, 2, 0, 1e-6f}, {7, 1, 2, 1000}}, {2}, 1e6);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  m.WorkMat = m.ABCD;
  const double det = SolveWorkMat(m);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_NEAR(det, std::fabs(m.ABCD[1][1]), 1e-15);
  EXPECT_NEAR(m.WorkMat[1][2], -1.0, 1e-12);  // A^-1 B: the capacitor settles at the input
}

TEST(SolveWorkMat, TwoStatesMatchDirectInverse) {
  Model m;
  m.StateCount = 2;
  m.MatCols = 3;
  // A = [1 2; 3 4] (det -2), B = [5; 6]; A^-1 B = [-4; 4.5]. Pivoting takes row 2 first.
  m.WorkMat[1][1] = 1, m.WorkMat[1][2] = 2, m.WorkMat[1][3] = 5;
  m.WorkMat[2][1] = 3, m.WorkMat[2][2] = 4, m.WorkMat[2][3] = 6;
  const double det = SolveWorkMat(m);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_NEAR(det, 2.0, 1e-14);
  EXPECT_NEAR(m.WorkMat[1][3], -4.0, 1e-14);
  EXPECT_NEAR(m.WorkMat[2][3], 4.5, 1e-14);
}

TEST(SolveWorkMat, InductorLoopWithoutResistanceIsDcFloating) {
  Model m;
  // V 1-0, R 1-2 tree; L1 and L2 both 2-0: the loop L1-L2 has no resistance.
  FillTables(m, {{1, 1, 0, 0}, {4, 1, 2, 100}, {9, 2, 0, 1e-3f}, {9, 2, 0, 1e-3f}}, {}, 1e3);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  m.WorkMat = m.ABCD;
  const double det = SolveWorkMat(m);
  EXPECT_EQ(m.StatusCode, kStatusDcFloating);
  EXPECT_EQ(det, 0.0);
}

TEST(SolveWorkMat, InductorAcrossSourceIsDcFloating) {
  Model m;
  // V 1-0 in the tree, L 1-0 a link and R 1-0 a link: A = 0.
  FillTables(m, {{1, 1, 0, 0}, {7, 1, 0, 100}, {9, 1, 0, 1e-3f}}, {}, 1e3);
  BuildABCD(m);
  ASSERT_EQ(m.StatusCode, 0);
  m.WorkMat = m.ABCD;
  EXPECT_EQ(SolveWorkMat(m), 0.0);
  EXPECT_EQ(m.StatusCode, kStatusDcFloating);
}

// cirvo-cli abcd on a saved RC low-pass: the printed matrices are the closed form; a circuit
// the assembly refuses gives the status line on stderr and exit code 1.
class AbcdCommand : public ::testing::Test {
 protected:
  AbcdCommand() : b(m) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    for (auto& g : m.Generators) g.Setting[0] = "*";
    dir = std::filesystem::temp_directory_path() / ("cirvo_abcd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~AbcdCommand() override { std::filesystem::remove_all(dir); }

  // Saves the circuit and runs the command; returns its exit status, stdout and stderr.
  int Run(std::string& out, std::string& err) {
    m.CircuitPath = (dir / "c.ckt").string();
    SaveCircuit(m);
    EXPECT_EQ(m.StatusCode, 0) << StatusLine(m);
    const std::string outFile = (dir / "out.txt").string(), errFile = (dir / "err.txt").string();
    const std::string cmd = std::string(CIRVO_BINARY_DIR "/cirvo-cli abcd ") + m.CircuitPath +
                            " > " + outFile + " 2> " + errFile;
    const int status = std::system(cmd.c_str());
    out = ReadAll(outFile);
    err = ReadAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Model m;
  test::CircuitBuilder b;
  std::filesystem::path dir;
};

TEST_F(AbcdCommand, PrintsTheRcLowPass) {
  b.V(b.Ve(1, 1), "Sine1");
  b.R(b.H(1, 1), "2.2k");
  b.C(b.Ve(2, 1), "4.7u", b.VoltageProbe(1));
  b.Ground(1, 2);
  b.Ground(2, 2);
  b.Generator(1, "Sine1", "50", "0", "1", "0");
  std::string out, err;
  ASSERT_EQ(Run(out, err), 0) << err;
  std::istringstream in(out);
  std::string word, name;
  double timeScale = 0;
  int states = 0, inputs = 0, outputs = 0, rows = 0, cols = 0, index = 0;
  in >> word >> timeScale;
  EXPECT_EQ(word, "TimeScale");
  in >> word >> states;
  EXPECT_EQ(word, "StateCount");
  in >> word >> inputs;
  EXPECT_EQ(word, "InputCount");
  in >> word >> outputs;
  EXPECT_EQ(word, "OutputCount");
  in >> word >> index;
  std::getline(in, name);
  EXPECT_EQ(word, "Output");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(name, " Probe V  1");
  in >> word >> rows >> cols;
  EXPECT_EQ(word, "ABCD");
  ASSERT_EQ(states, 1);
  ASSERT_EQ(inputs, 1);
  ASSERT_EQ(outputs, 1);
  ASSERT_EQ(rows, 2);
  ASSERT_EQ(cols, 2);
  double abcd[2][2];
  in >> abcd[0][0] >> abcd[0][1] >> abcd[1][0] >> abcd[1][1];
  ASSERT_FALSE(in.fail()) << out;
  const double r = ParseValue("2.2k"), c = ParseValue("4.7u");
  EXPECT_NEAR(timeScale * c, 1.0, 1e-8);
  const double a = -1.0 / (r * c * timeScale);
  EXPECT_NEAR(abcd[0][0], a, 1e-8 * std::fabs(a));
  EXPECT_NEAR(abcd[0][1], -a, 1e-8 * std::fabs(a));
  EXPECT_EQ(abcd[1][0], 1.0);
  EXPECT_EQ(abcd[1][1], 0.0);
  EXPECT_EQ(out.find("-0 "), std::string::npos);
  EXPECT_TRUE(err.empty()) << err;
}

TEST_F(AbcdCommand, RefusedCircuitGivesTheStatusLine) {
  b.V(b.Ve(1, 1), "Sine1");
  b.C(b.Ve(2, 1), "1u");
  b.R(b.Ve(3, 1), "1k");
  b.WireRun(1, 1, 3, 1);
  b.Ground(1, 2);
  b.Ground(2, 2);
  b.Ground(3, 2);
  b.Generator(1, "Sine1", "50", "0", "1", "0");
  std::string out, err;
  EXPECT_EQ(Run(out, err), 1);
  EXPECT_NE(err.find("Source load conflict/ Floating ckt part"), std::string::npos) << err;
  EXPECT_TRUE(out.empty()) << out;
}

}  // namespace
}  // namespace cirvo
