// What several generator kinds share: the copy helper, text tests and the list reader.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "model/notation.h"
#include "sources/generator_kind.h"

namespace cirvo::kinds {

constexpr double kTwoPi = 6.283185308;

// Clone() for a kind class D with the number `Number` in the generator data file (the
// registry files it under that number).
template <typename D, int Number>
class Kind : public GeneratorKind {
 public:
  static_assert(Number >= 1 && Number <= kGenKindsMatched, "a kind's number names a kind to match");
  static constexpr int kNumber = Number;
  std::unique_ptr<GeneratorKind> Clone() const override {
    return std::make_unique<D>(static_cast<const D&>(*this));
  }
};

inline bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// 1-based position of the first occurrence, 0 when absent.
inline int Position(const std::string& text, const char* part) {
  size_t at = text.find(part);
  return at == std::string::npos ? 0 : int(at) + 1;
}

// The fractional part x - floor(x), in [0, 1).
inline double Fraction(double x) {
  return x - std::floor(x);
}

inline double Sign(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// Walks a list of lines ended by CR LF, or by a line feed or carriage return alone (a list
// edited on Linux).
class LineReader {
 public:
  explicit LineReader(const std::string& list) : text_(list + "\r") {}
  bool Next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) return false;
    line = text_.substr(pos_, end - pos_);
    pos_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    return true;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
};

// The output that drives input n (0 = none).
inline int DriverOf(const GenSweep& g, int n) {
  return g.M().Generators[size_t(n)].DriverOutput;
}

}  // namespace cirvo::kinds
