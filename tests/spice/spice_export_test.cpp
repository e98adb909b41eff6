// "Export SPICE Netlist...": the dialog's choice (transient or AC, held or not, the passes) and
// the file it proposes (the circuit's own name and folder), with a scripted host.
#include "spice/spice_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "files/circuit_file.h"
#include "files/startup.h"
#include "spice/frm_spice_export.h"
#include "support/fake_host.h"

namespace cirvo::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rc low-pass of the examples, saved as "my filter.ckt" in a folder of its own.
struct Saved {
  std::filesystem::path dir = std::filesystem::path(CIRVO_BINARY_DIR) / "spice_export_test" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::unique_ptr<Model> m = std::make_unique<Model>();
  FakeHost host;
  Saved() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(*m);
    m->CircuitPath = CIRVO_SOURCE_DIR "/data/examples/rc_lowpass.ckt";
    EXPECT_TRUE(LoadCircuit(*m));
    m->CircuitPath = (dir / "my filter.ckt").string();
    SaveCircuit(*m);
  }
  ~Saved() { std::filesystem::remove_all(dir); }
};

TEST(SpiceExportDialog, ProposesTheLastSweepAndTakesPassesOnlyForATransientDeck) {
  FakeHost host;
  Model m;
  FrmSpiceExport f;
  m.AnalysisMode = 2;  // the frequency window was used last
  f.Load(m);
  EXPECT_TRUE(f.OptAc.Value);
  EXPECT_FALSE(f.OptTransient.Value);
  EXPECT_FALSE(f.TransientChoicesEnabled());
  EXPECT_FALSE(f.TxtPasses.Enabled);
  f.ChkHeld.Value = true;
  f.TxtPasses.Text = "abc";  // not read for an AC deck
  EXPECT_TRUE(f.CmdOKClick(host));
  EXPECT_EQ(f.Analysis(), SpiceAnalysis::Ac);
  EXPECT_FALSE(f.Held());
  EXPECT_TRUE(host.MessageBoxes.empty());

  m.AnalysisMode = 1;
  f.Load(m);
  EXPECT_TRUE(f.OptTransient.Value);
  EXPECT_TRUE(f.TxtPasses.Enabled);
  EXPECT_EQ(f.Analysis(), SpiceAnalysis::Transient);
  EXPECT_TRUE(f.Held());
  for (const char* wrong : {"0", "abc", "100001", "2.5", "-3", ""}) {
    SCOPED_TRACE(wrong);
    f.TxtPasses.Text = wrong;
    host.MessageBoxes.clear();
    EXPECT_FALSE(f.CmdOKClick(host));
    EXPECT_FALSE(f.Accepted);
    ASSERT_EQ(host.MessageBoxes.size(), 1u);
    EXPECT_EQ(host.MessageBoxes[0].Text, "Passes: a whole number from 1 to 100000");
    EXPECT_TRUE(f.TxtPasses.FocusRequested);
  }
  f.TxtPasses.Text = " 100000 ";
  EXPECT_TRUE(f.CmdOKClick(host));
  EXPECT_TRUE(f.Accepted);
  EXPECT_EQ(f.Passes(), 100000);
}

TEST(SpiceExport, WritesTheChosenDeckUnderTheCircuitsOwnName) {
  Saved s;
  const std::string written = (s.dir / "deck.cir").string();
  s.host.AnswerFile(written);
  int asked = 0;
  const std::string path = ExportSpiceNetlist(*s.m, s.host, "CIRVO test", [&](FrmSpiceExport& f) {
    ++asked;
    EXPECT_TRUE(f.OptTransient.Value);  // no sweep window used yet: the time sweep
    f.ChkHeld.Value = true;
    f.TxtPasses.Text = "2";
    return f.CmdOKClick(s.host);
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(path, written);
  ASSERT_EQ(s.host.FileDialogs.size(), 1u);
  EXPECT_EQ(s.host.FileDialogs[0].FileName, "my filter.cir");
  EXPECT_EQ(s.host.FileDialogs[0].StartFolder, s.dir.string());
  EXPECT_TRUE(s.host.FileDialogs[0].Save);
  const std::string deck = Read(written);
  EXPECT_TRUE(Has(deck, "* every input and every switch follows one pass")) << deck;
  // Two passes of 0.1 s (10 ms/div).
  EXPECT_TRUE(Has(deck, ".tran 0.00010416666433836023 0.19999999552965164 ")) << deck;

  // AC, chosen although the time sweep was proposed.
  s.host.AnswerFile(written);
  ExportSpiceNetlist(*s.m, s.host, "CIRVO test", [&](FrmSpiceExport& f) {
    f.OptAnalysisClick(1);
    return f.CmdOKClick(s.host);
  });
  EXPECT_TRUE(Has(Read(written), "\n.ac dec ")) << Read(written);
  EXPECT_TRUE(s.host.MessageBoxes.empty());
}

TEST(SpiceExport, CancellingTheChoiceAsksForNoFile) {
  Saved s;
  const std::string path = ExportSpiceNetlist(*s.m, s.host, "CIRVO test", [&](FrmSpiceExport& f) {
    f.CmdCancelClick();
    return false;
  });
  EXPECT_EQ(path, "");
  EXPECT_TRUE(s.host.FileDialogs.empty());
  // Cancelling the file dialog writes nothing either.
  s.host.AnswerCancel();
  EXPECT_EQ(ExportSpiceNetlist(*s.m, s.host, "CIRVO test",
                               [&](FrmSpiceExport& f) { return f.CmdOKClick(s.host); }),
            "");
  EXPECT_EQ(s.host.FileDialogs.size(), 1u);
}

TEST(SpiceExport, AnUnsavedCircuitProposesItsOwnNameToo) {
  Model m;
  m.ProgramFolder = "/opt/cirvo";
  m.CircuitPath = "/home/user/circuits/Untitled.ckt";  // a new circuit, not saved yet
  FileDialogRequest r = SpiceFileRequest(m);
  EXPECT_EQ(r.FileName, "Untitled.cir");
  EXPECT_EQ(r.StartFolder, "/home/user/circuits");
  EXPECT_EQ(r.DefaultExt, "cir");
  m.CircuitPath = "/home/user/circuits/Filter.CKT";
  EXPECT_EQ(SpiceFileRequest(m).FileName, "Filter.cir");
  m.CircuitPath = "";
  EXPECT_EQ(SpiceFileRequest(m).FileName, "Untitled.cir");
}

}  // namespace
}  // namespace cirvo::test
