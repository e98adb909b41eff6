// The registry of generator kinds and the built-in kinds. A new kind: its own file under
// sources/kinds/ (with its number), its include and one line below, and its entry in
// data/Gendata.txt.
#include <cstdlib>
#include <memory>

#include "sources/generator_kind.h"
#include "sources/kinds/agc.h"
#include "sources/kinds/battery.h"
#include "sources/kinds/clip.h"
#include "sources/kinds/comparator.h"
#include "sources/kinds/constant.h"
#include "sources/kinds/delayed_copy.h"
#include "sources/kinds/divider.h"
#include "sources/kinds/multiplier.h"
#include "sources/kinds/noise.h"
#include "sources/kinds/polynomial.h"
#include "sources/kinds/quantiser.h"
#include "sources/kinds/rectifier.h"
#include "sources/kinds/sine.h"
#include "sources/kinds/sliding_mode.h"
#include "sources/kinds/steps.h"
#include "sources/kinds/variable_dc.h"
#include "sources/kinds/wave_file.h"

namespace cirvo {
namespace {

using Prototypes = std::array<std::unique_ptr<GeneratorKind>, kGenKindsRead + 1>;

// Files kind K under its own number; two kinds with one number are a fault of the program.
template <typename K>
void Add(Prototypes& p) {
  auto& slot = p[size_t(K::kNumber)];
  if (slot) std::abort();
  slot = std::make_unique<K>();
}

Prototypes& Registry() {
  static Prototypes prototypes = [] {
    using namespace kinds;
    Prototypes p;
    Add<StepsKind>(p);
    Add<VariableDcKind>(p);
    Add<RectifierKind>(p);
    Add<DelayedCopyKind>(p);
    Add<WaveFileKind>(p);
    Add<PwmFileKind>(p);
    Add<SineKind>(p);
    Add<ClipKind>(p);
    Add<NoiseKind>(p);
    Add<ComparatorKind>(p);
    Add<QuantiserKind>(p);
    Add<ConstantKind>(p);
    Add<MultiplierKind>(p);
    Add<PolynomialKind>(p);
    Add<DividerKind>(p);
    Add<SlidingModeKind>(p);
    Add<AgcKind>(p);
    Add<BatteryKind>(p);
    return p;
  }();
  return prototypes;
}

}  // namespace

const GeneratorKind* FindGeneratorKind(int k) {
  if (k < 1 || k > kGenKindsRead) return nullptr;
  return Registry()[size_t(k)].get();
}

// The swap hands the old prototype to the caller, so pointers from FindGeneratorKind live only as
// long as that returned object. An out-of-range number gives the argument straight back.
std::unique_ptr<GeneratorKind> RegisterGeneratorKind(int k, std::unique_ptr<GeneratorKind> kind) {
  if (k < 1 || k > kGenKindsRead) return kind;
  std::swap(Registry()[size_t(k)], kind);
  return kind;
}

GeneratorSet& GeneratorSet::operator=(const GeneratorSet& other) {
  // Without this check each copy would be replaced by its own clone, leaving pointers obtained
  // from Get dangling.
  if (this == &other) return *this;
  for (size_t k = 0; k < kinds_.size(); ++k)
    kinds_[k] = other.kinds_[k] ? other.kinds_[k]->Clone() : nullptr;
  return *this;
}

GeneratorKind* GeneratorSet::Make(int k) {
  if (k < 1 || k > kGenKindsRead) return nullptr;
  auto& mine = kinds_[size_t(k)];
  if (!mine) {
    const GeneratorKind* prototype = FindGeneratorKind(k);
    if (prototype) mine = prototype->Clone();
  }
  return mine.get();
}

}  // namespace cirvo
