// Damaged circuit files: thousands of mutations of real files and random bytes. Every one must
// end as a circuit (code 0), "not a circuit file" (30) or a read error (34) with the circuit in
// memory unchanged; whatever is accepted must save and read back to the same file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/netlist.h"
#include "files/circuit_file.h"
#include "files/files_test_util.h"

namespace cirvo {
namespace {

using testing::FixturePath;
using testing::ReadAll;
using testing::StartModel;

std::string Mutate(const std::string& base, std::mt19937& rng) {
  std::string s = base;
  auto pick = [&](size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
  };
  static const char kInteresting[] = "\",\r\n-0123456789 \tCRV'";
  int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t at = pick(s.size());
    switch (pick(7)) {
      case 0:  // any byte
        s[at] = static_cast<char>(pick(256));
        break;
      case 1:  // a byte that means something to the reader
        s[at] = kInteresting[pick(sizeof(kInteresting) - 1)];
        break;
      case 2:  // cut a piece out
        s.erase(at, 1 + pick(40));
        break;
      case 3:  // repeat a piece
        s.insert(at, s.substr(at, 1 + pick(60)));
        break;
      case 4:  // cut the file short
        s.resize(at);
        break;
      case 5: {  // a number at its limits
        static const char* kNumbers[] = {"32767", "-32768", "32768", "200",
                                         "201",   "-1",     "0",     "99999999999999999999",
                                         "1e4",   "3.5",    "597",   "598"};
        s.insert(at, kNumbers[pick(12)]);
        break;
      }
      default:  // a quote somewhere
        s.insert(at, 1, '"');
        break;
    }
  }
  return s;
}

std::string TextOf(Model& m) {
  std::string text, error;
  EXPECT_TRUE(CircuitFileText(m, text, error)) << error;
  return text;
}

// The parts of a load that follow the read: renumbering what was read.
void Renumber(Model& m, const CircuitReadResult& result) {
  for (int k = 1; k <= 6; ++k)
    if (result.Subcircuit[k]) ReNumber(m, k);
  ReNumber(m, 0);
}

void CheckOne(const Model& start, const std::string& startText, const std::string& data,
              int& accepted) {
  Model m = start;
  CircuitReadResult result = ReadCircuitText(m, data, "fuzz.ckt");
  ASSERT_TRUE(result.Code == 0 || result.Code == 30 || result.Code == 34) << result.Code;
  if (result.Code != 0) {
    ASSERT_EQ(TextOf(m), startText) << "a failed read changed the circuit: " << result.Error;
    if (result.Code == 34) {
      ASSERT_EQ(result.Error.rfind("fuzz.ckt, line ", 0), 0u);
    }
    return;
  }
  ++accepted;
  for (int p = 1; p <= 7; ++p) {
    ASSERT_GE(m.PartEnd[p], m.PartEnd[p - 1]);
    ASSERT_LE(m.PartEnd[p], kMaxRows);
  }
  for (int k = 1; k <= 6; ++k) ASSERT_TRUE(m.SubSize[k] >= 0 && m.SubSize[k] <= 3);
  Renumber(m, result);
  std::string saved = TextOf(m);
  Model again = start;
  CircuitReadResult back = ReadCircuitText(again, saved, "saved.ckt");
  ASSERT_EQ(back.Code, 0) << back.Error;
  ASSERT_EQ(TextOf(again), saved);
}

TEST(CircuitFileFuzz, MutatedRealFilesNeverCrashAndNeverHalfLoad) {
  std::vector<std::string> bases;
  for (const char* name : {"circuit_v3.ckt", "circuit_v4.ckt", "circuit_v5.ckt",
                           "circuit_old20.ckt", "circuit_old23.ckt"})
    bases.push_back(ReadAll(FixturePath(name)));
  for (auto& b : bases) ASSERT_GT(b.size(), 100u);

  Model start = StartModel();
  // Something in memory that a failed read must not disturb.
  InsertElement(start, 0, 18, kResistor, 1, "1k");
  start.ProbeKind[1] = 2;
  start.CircuitInfo = "in memory";
  const std::string startText = TextOf(start);

  std::mt19937 rng(20261221);
  int accepted = 0;
  const int kMutations = 4000;
  for (int i = 0; i < kMutations; ++i) {
    const std::string& base = bases[i % bases.size()];
    std::string data = Mutate(base, rng);
    CheckOne(start, startText, data, accepted);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "mutation " << i << " of base " << i % bases.size();
      return;
    }
  }
  // The mutations exercise both outcomes.
  EXPECT_GT(accepted, kMutations / 20);
  EXPECT_LT(accepted, kMutations - kMutations / 20);
}

TEST(CircuitFileFuzz, RandomBytesAfterTheMagic) {
  Model start = StartModel();
  const std::string startText = TextOf(start);
  std::mt19937 rng(7);
  int accepted = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string data = i % 2 ? "\"CRV\"," : "";
    int length = std::uniform_int_distribution<int>(0, 3000)(rng);
    for (int j = 0; j < length; ++j) {
      // Mostly digits, separators and line ends, so that the reader gets far.
      static const char kBytes[] = "0123456789,,,\r\n\"-";
      int which = std::uniform_int_distribution<int>(0, 40)(rng);
      data += which < 18 ? kBytes[which]
                         : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    }
    CheckOne(start, startText, data, accepted);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "random file " << i;
      return;
    }
  }
}

}  // namespace
}  // namespace cirvo
