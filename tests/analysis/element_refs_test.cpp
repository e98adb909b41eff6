/*
 * Checks the naming layer that gives circuit elements and generator settings short text
 * references, such as R2, X1.C1 or SINE1.S3. Each test draws a small circuit through the builder
 * or loads an example, lists its references or finds one by name, then reads or writes the text
 * behind it. References are computed from the rows as they stand, so a name can move to another
 * element after a deletion. Writing through a reference changes the model itself, while listing
 * must leave it as it was.
 */
#include "analysis/element_refs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/circuit_file.h"
#include "files/startup.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

std::vector<std::string> Names(const std::vector<ElementRef>& refs) {
  std::vector<std::string> names;
  for (const ElementRef& r : refs) names.push_back(r.Name);
  return names;
}

class ElementRefsTest : public ::testing::Test {
 protected:
  // Every slot is named "*" first, so only slots that a test fills with Generator() can match the
  // name of a source it draws.
  ElementRefsTest() : b(m) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    for (auto& g : m.Generators) g.Setting[0] = "*";
  }
  Model m;
  CircuitBuilder b;
};

// Each prefix has its own counter, so E2 follows E1 even with H1, G1 and F1 between them. For
// controlled sources the sign after the comma picks the prefix: "2,1" gives E1, "3,-1" gives H1.
// Cases with a null name must get no reference and use up no number.
TEST_F(ElementRefsTest, EveryKindHasItsPrefixAndItsNumberInRowOrder) {
  struct Case {
    int kind;
    const char* text;
    const char* name;
    const char* kindText;
  } cases[] = {
      {kResistor, "1k", "R1", "resistor"},
      {kWire, "", nullptr, nullptr},
      {kCapacitor, "10u,5", "C1", "capacitor"},
      {kResistor, "2k", "R2", "resistor"},
      {kInductor, "1m", "L1", "inductor"},
      {kDiode, "0.1,1ST", "D1", "diode or switch"},
      {kGround, "", nullptr, nullptr},
      {kVoltageSource, "Sine1", "VS1", "voltage source"},
      {kCurrentSource, "Const1", "IS1", "current source"},
      {kControlledVoltage, "2,1", "E1", "voltage-controlled voltage source"},
      {kControlledVoltage, "3,-1", "H1", "current-controlled voltage source"},
      {kControlledCurrent, "1m,2", "G1", "voltage-controlled current source"},
      {kControlledCurrent, "4,-2", "F1", "current-controlled current source"},
      {kControlledVoltage, "5,2", "E2", "voltage-controlled voltage source"},
      {kLabelLink, "a", nullptr, nullptr},
      {kText, "note", nullptr, nullptr},
      {kVoltageSource, "Step1", "VS2", "voltage source"},
      {kDiode, "1", "D2", "diode or switch"},
  };
  int col = 1;
  std::vector<std::string> want;
  for (const Case& c : cases) {
    b.Add(c.kind, b.H(col++, 1), c.text);
    if (c.name) want.push_back(c.name);
  }
  const std::vector<ElementRef> refs = ElementRefs(m);
  ASSERT_EQ(Names(refs), want);
  // The index moves only on named cases, to stay in step with refs; the assertion on the names
  // above guarantees that refs has an entry for each of them.
  size_t i = 0;
  for (const Case& c : cases) {
    if (!c.name) continue;
    EXPECT_EQ(refs[i].Kind, c.kindText) << c.name;
    EXPECT_EQ(RefText(m, refs[i]), c.text) << c.name;
    ++i;
  }
}

TEST_F(ElementRefsTest, NoReferenceLooksLikeAProbeName) {
  b.V(b.Ve(1, 1), "Sine1");
  b.I(b.Ve(2, 1), "Const1");
  for (const ElementRef& r : ElementRefs(m)) {
    ASSERT_GE(r.Name.size(), 2u);
    const bool probeLike = (r.Name[0] == 'V' || r.Name[0] == 'I') && std::isdigit(r.Name[1]);
    EXPECT_FALSE(probeLike) << r.Name;
  }
}

TEST_F(ElementRefsTest, DeletingAnElementRenumbersTheLaterOnesOfItsKind) {
  b.R(b.H(1, 1), "1k");
  const int second = b.R(b.H(2, 1), "2k");
  b.C(b.H(3, 1), "1u");
  b.R(b.H(4, 1), "3k");
  // Rows count from 1 over all kinds, so the third resistor is in row 4, after the capacitor.
  // Removing row 2 turns R3 into R2, while C1 keeps its name.
  ASSERT_EQ(FindRef(m, "R3")->Row, 4);
  RemoveRows(m, second);
  EXPECT_EQ(Names(ElementRefs(m)), (std::vector<std::string>{"R1", "C1", "R2"}));
  EXPECT_EQ(RefText(m, *FindRef(m, "R2")), "3k");
  EXPECT_FALSE(FindRef(m, "R3"));
}

// Instances are numbered in one sequence whatever subcircuit they use, so X2 is the first instance
// of subcircuit 2. The contents follow their instance in the list, and element numbers start again
// at 1 inside each.
TEST_F(ElementRefsTest, SubcircuitContentsAreNamedThroughEachInstance) {
  b.DefineSubcircuit(1, 1);
  b.DefineSubcircuit(2, 1);
  b.InPart(1);
  b.R(b.H(1, 1), "@");
  b.C(b.H(2, 1), "1u");
  b.InPart(2);
  b.R(b.H(1, 1), "10");
  b.InPart(0);
  b.R(b.H(1, 1), "1k");
  b.Instance(1, b.H(2, 1), "4k7");
  b.Instance(2, b.H(3, 1), "x");
  b.Instance(1, b.H(4, 1), "1k");
  b.C(b.H(5, 1), "1u");
  const std::vector<ElementRef> refs = ElementRefs(m);
  EXPECT_EQ(Names(refs), (std::vector<std::string>{"R1", "X1", "X1.R1", "X1.C1", "X2", "X2.R1",
                                                   "X3", "X3.R1", "X3.C1", "C1"}));
  EXPECT_EQ(FindRef(m, "X1")->Kind, "subcircuit 1");
  EXPECT_EQ(FindRef(m, "X2")->Kind, "subcircuit 2");
  // Both instances of subcircuit 1 lead to the same stored row, so its text "@" is shared and not
  // copied for each instance.
  EXPECT_EQ(FindRef(m, "X1.R1")->Row, FindRef(m, "X3.R1")->Row);
  const int inner = FindRef(m, "X3.R1")->Row;
  // The rows of subcircuit 1 lie after PartEnd[1] and up to PartEnd[2]; those of subcircuit 2 come
  // after PartEnd[2].
  EXPECT_GT(inner, m.PartEnd[1]);
  EXPECT_LE(inner, m.PartEnd[2]);
  EXPECT_EQ(m.ElementText[size_t(inner)], "@");
  EXPECT_EQ(RefText(m, *FindRef(m, "X2.R1")), "10");
  EXPECT_GT(FindRef(m, "X2.R1")->Row, m.PartEnd[2]);
  EXPECT_EQ(RefValue(m, *FindRef(m, "X3")), "1k");
}

// Slots are matched to sources without regard to case: "const" uses the slot CONST. Settings run
// from S1 to S4; index 0 holds the slot's name and has no reference.
TEST_F(ElementRefsTest, GeneratorSettingsOfTheSlotsThatASourceUses) {
  b.V(b.Ve(1, 1), "Sine1");
  b.I(b.Ve(2, 1), "const");
  b.Generator(1, "SINE1", "50", "0", "1", "0");
  b.Generator(2, "OLD", "1", "2", "3", "4");  // no source of that name any more
  b.Generator(3, "CONST", "2m", "", "", "");
  std::vector<std::string> names = Names(ElementRefs(m));
  EXPECT_EQ(names,
            (std::vector<std::string>{"VS1", "IS1", "SINE1.S1", "SINE1.S2", "SINE1.S3", "SINE1.S4",
                                      "CONST.S1", "CONST.S2", "CONST.S3", "CONST.S4"}));
  const ElementRef amp = *FindRef(m, "sine1.s3");
  EXPECT_EQ(amp.Slot, 1);
  EXPECT_EQ(amp.Setting, 3);
  EXPECT_EQ(RefValue(m, amp), "1");
  SetRefValue(m, amp, "2.5");
  EXPECT_EQ(m.Generators[1].Setting[3], "2.5");
  EXPECT_FALSE(FindRef(m, "OLD.S1"));
  EXPECT_FALSE(FindRef(m, "SINE1.S5"));
  EXPECT_FALSE(FindRef(m, "SINE1.S0"));

  // The listing names settings with the dialog's words and leaves out the ones it hides.
  std::vector<std::string> lines;
  // The amplitude reads 2.5 because of the write above. CONST has four references, but only S1 is
  // listed.
  for (const ElementRef& r : ListedRefs(m)) lines.push_back(RefLine(m, r));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "VS1\tvoltage source\tSine1", "IS1\tcurrent source\tconst",
                "SINE1.S1\tSine generator: Frequency\t50", "SINE1.S2\tSine generator: Phase\t0",
                "SINE1.S3\tSine generator: Amplitude\t2.5", "SINE1.S4\tSine generator: Offset\t0",
                "CONST.S1\tConstant source: Value\t2m"}));
}

TEST_F(ElementRefsTest, ListSettingsShowTheirLineBreaks) {
  b.V(b.Ve(1, 1), "Step1");
  b.Generator(1, "STEP1", "1m", "0", "1", "0\r\n1,4\r\n0,5");
  // Each CR LF pair must come out as a backslash and an "n", which keeps the listing at one line
  // per reference. If the reference were not listed, this would stay empty and the comparison
  // would fail.
  std::string line;
  for (const ElementRef& r : ListedRefs(m))
    if (r.Name == "STEP1.S4") line = RefLine(m, r);
  EXPECT_EQ(line, "STEP1.S4\tSteps generator: Steps <-\t0\\n1,4\\n0,5");
}

// The value ends at the first "," or "'", and a new value replaces only that part: "10u,5'filter"
// set to "22u" becomes "22u,5'filter".
TEST_F(ElementRefsTest, SettingAValueKeepsTheOptionsAndTheComment) {
  struct Case {
    const char* before;
    const char* value;  // what RefValue reads
    const char* set;
    const char* after;
  } cases[] = {
      {"10u", "10u", "22u", "22u"},
      {"10u,5", "10u", "22u", "22u,5"},
      {"10u,5'filter", "10u", "22u", "22u,5'filter"},
      {"1k'load", "1k", "2k2", "2k2'load"},
      {"0.1,1ST", "0.1", "10m", "10m,1ST"},
      {"10u,5", "10u", "1u,2", "1u,2"},  // a text with "," is the whole new text
      {"", "", "1k", "1k"},
  };
  for (const Case& c : cases) {
    // A new model for each case keeps the element named C1; in a shared model the next one would
    // be C2.
    Model fresh;
    CircuitBuilder(fresh).C(CircuitBuilder::H(1, 1), c.before);
    const ElementRef ref = *FindRef(fresh, "C1");
    EXPECT_EQ(RefValue(fresh, ref), c.value) << c.before;
    SetRefValue(fresh, ref, c.set);
    EXPECT_EQ(fresh.ElementText[size_t(ref.Row)], c.after) << c.before;
    EXPECT_TRUE(fresh.Unsaved);
    EXPECT_TRUE(fresh.NeedsAnalysis);
  }
}

TEST_F(ElementRefsTest, ListingLeavesTheSavedFileAsItWas) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cirvo_refs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto save = [&](Model& mm, const std::string& name) {
    // SaveCircuit writes to CircuitPath, so the path is moved to the temporary folder first;
    // otherwise the example file would be overwritten.
    mm.CircuitPath = (dir / name).string();
    SaveCircuit(mm);
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Model m;
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(m);
  m.CircuitPath = CIRVO_SOURCE_DIR "/data/examples/subcircuit_ladder.ckt";
  ASSERT_TRUE(LoadCircuit(m));
  // The baseline is a save made before listing, not the example file, so differences between that
  // file and the writer's own format do not matter.
  const std::string before = save(m, "a.ckt");
  ASSERT_FALSE(ListedRefs(m).empty());
  EXPECT_EQ(save(m, "b.ckt"), before);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cirvo
